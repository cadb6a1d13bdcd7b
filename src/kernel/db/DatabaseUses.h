// What still uses a connection: each query and each cursor while it lives, each data set's
// way to run its statement again. When a database ends before them, a statement left
// behind stops a run built to find faults (a debug or sanitizer build) at once, with its
// text; in any other run every use left behind is told that the database is gone: its
// next access throws DbError instead of reaching a connection that no longer exists.
#pragma once

#include <QString>

class Database;

namespace DatabaseUses {

enum Kind {
    Statement,   // holds a statement of the connection: its end must come first
    Rerun,       // runs a statement again only when asked to (a data set's refresh)
};

// Set in builds made to find faults (debug, sanitizers); tests may change it.
extern bool StopOnStatementLeftBehind;

// `user` (any address that stays its own while it lives) starts and ends using `db`.
void Enter(const void *user, Database &db, const QString &sql, Kind kind);
void Leave(const void *user);
// The statement text told when the run stops.
void Describe(const void *user, const QString &sql);
// The database `user` entered with, or DbError when that database has ended.
Database &Reach(const void *user);
bool Alive(const void *user);

// Called by the database as it ends: first the check (the run may stop there), then, once
// it is disconnected, every use left is told it is gone.
void CheckLeftBehind(const Database &db);
void DatabaseEnded(const Database &db);

// The message of a use whose database has ended.
QString GoneMessage();

} // namespace DatabaseUses
