// The sales invoices counted and totalled by day, kept by a trigger on FENT on a long
// history: a list that opens on every invoice shows their count and the total of a period
// from a few thousand rows instead of reading every invoice.
//
// The trigger only adds rows (one per change of an invoice's day or total), so stations
// saving invoices together never wait on one another; the opening of the database checks
// the rows against the invoices and folds each day's changes into one row.
#pragma once

class Database;

namespace Schema {

inline constexpr const char *InvoiceDayTotalsTable = "FENT_JOUR";

// Below this many invoices the lists read the invoices themselves, which then costs less
// than keeping the totals; such a database keeps the layout the program creates. Tests
// set it to 0.
inline int InvoiceDayTotalsFrom = 5000;
// Seconds a change of the totals waits for other stations' saves of invoices before it
// gives up until the next start (the lists then read the invoices).
inline int InvoiceDayTotalsLockTimeout = 3;

// At each opening of the database: makes the totals once the invoices are many and no
// other program is connected, checks them against the invoices and makes them again when
// they differ (invoices written with the trigger switched off), and folds each day's rows
// into one. Returns whether the lists may read the totals. Never throws; what failed is
// rolled back.
bool KeepInvoiceDayTotals(Database &db);

} // namespace Schema
