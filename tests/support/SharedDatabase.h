// The database of a test program that draws nothing: made on first use in a temporary
// folder as the program makes a new one (the schema's creation script, its upgrades, the
// rows every database needs), reached through a plain connection, shared by every suite
// of the program and closed after the last test. Suites roll back or remove what they
// write. The programs that draw have the data module's own (DataModuleDatabase.h).
#pragma once

#include "kernel/db/Database.h"
#include "kernel/db/Unit.h"

#include <functional>

namespace test {

// Sets the start-up values (DbPath in the temporary folder, SYSDBA) and makes the database
// the first time.
Database &sharedDatabase();
// Whether sharedDatabase() has been made.
bool sharedDatabaseMade();

// Another station on the same database as `db`: a connection of its own, rolled back and
// closed when the object goes.
class SecondConnection {
public:
    explicit SecondConnection(const Database &db);
    ~SecondConnection();
    SecondConnection(const SecondConnection &) = delete;
    SecondConnection &operator=(const SecondConnection &) = delete;
    Database db;
};

// Two stations saving at the same moment: `mine` runs as a unit on `here`, and `theirs`
// as a unit on `there` right after this station's first write, before it commits.
struct SavesAtOnce {
    UnitOutcome mine, theirs;
    bool theirsRan = false;
};
SavesAtOnce SaveAtOnce(Database &here, Database &there, const std::function<void()> &mine,
                       const std::function<void()> &theirs);

} // namespace test
