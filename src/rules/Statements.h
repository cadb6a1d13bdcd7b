// A partner's account statement over a period, one rule for customers and suppliers: the
// balance on the day before the period, then the partner's invoices, credit notes and
// payments of the period in time order, each with the balance after it, and the period's
// totals.
//
//   const PartnerStatement s = AccountStatement(db, PartnerSide::Client, 12, from, to, exerciseYear);
//   for (const StatementRow &r : s.rows) ... r.debit, r.credit, r.balance
#pragma once

#include "kernel/Amount.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

class Database;

enum class PartnerSide { Client, Supplier };

// One row of a statement.
struct StatementRow {
    int id = -1;        // the invoice's key; -1 for the opening balance and a payment
    int num = 0;        // the order it was made in, which settles ties
    // Unique in a statement, whatever was added to the period since: "F" and the
    // invoice's key, "V" and the payment's; empty for the opening balance.
    QString key;
    QDate date;         // null for the opening balance
    QTime time;         // a customer payment's is shifted (ShiftedPaymentTime)
    QString kind;       // "" the opening balance, "F" an invoice or credit note, "V" a payment
    QString label;
    Amount debit, credit;
    Amount balance;     // the running balance once the row is counted
    // The rows' order, one for the running balance, the grid and the print: the opening
    // row (no date) first, then by date, time of day (none first) and kind ("F" before
    // "V"), rows that tie in the order they were made.
    static bool before(const StatementRow &a, const StatementRow &b);
};

struct PartnerStatement {
    std::vector<StatementRow> rows;  // in StatementRow::before's order
    Amount opening;                  // the balance at the end of the day before the period
    Amount debit, credit;            // the rows' sums, the opening row's among them
    Amount closing;                  // the opening balance plus invoices less payments
};

// A payment's time in a customer statement: 1/680 of a day later, so that it follows an
// invoice made at about the same time; never past the day's end.
QTime ShiftedPaymentTime(const QTime &t);

// The statement of the partner (FCL.ID_CLIENT or FFR.ID_FOUR) from `from` to `to`, both
// days included. An opening balance of zero makes no row. `exerciseYear`: the year the
// caller works in (Accounts).
PartnerStatement AccountStatement(Database &db, PartnerSide side, int partnerId, const QDate &from, const QDate &to,
                                  int exerciseYear);
