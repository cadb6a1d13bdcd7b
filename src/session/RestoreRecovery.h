// A restore replaces the database in two renames: the database becomes "<db>.old", then the
// restored copy "<db>.restore" becomes the database. The restore tool writes into
// "<db>.restoring" and only a complete copy is renamed to "<db>.restore". A crash between the
// renames leaves no database file; at the next start the swap is finished or undone here,
// before anything could create an empty database in its place.
#pragma once

#include <QString>

namespace RestoreRecovery {

QString PreviousName(const QString &dbPath);   // "<db>.old"
QString RestoredName(const QString &dbPath);   // "<db>.restore", a complete restore
QString RestoringName(const QString &dbPath);  // "<db>.restoring", a restore under way

// Called when `dbPath` is missing and a database would be created there. Finishes the swap
// when a complete restore stands beside it, else puts the previous database back, and tells
// the user which. When neither can be done but one of the files stands there, asks before a
// new, empty database is created. True when the caller may go on (the database is back, or
// a new one may be created); false when nothing must be created.
bool RecoverMissingDatabase(const QString &dbPath);

} // namespace RestoreRecovery
