// Private to the schema's modules: the statements of the upgrades, run on the connection
// they are given.
#pragma once

#include <QString>

class Database;

namespace Schema::Statements {

// Runs a statement whose ":" are no parameters (PSQL bodies, scripts).
void exec(Database &db, const QString &sql);
bool hasRow(Database &db, const QString &sql);
// Rolls back; a lost connection has nothing pending any more.
void rollbackQuietly(Database &db);

} // namespace Schema::Statements
