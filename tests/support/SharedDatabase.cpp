#include "support/SharedDatabase.h"

#include "kernel/Globals.h"
#include "kernel/schema/Schema.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace test {

namespace {

std::unique_ptr<QTemporaryDir> folder;
std::unique_ptr<Database> database;

// Closes the database after the last test, while the application still runs.
class SharedDatabaseEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        database.reset();
        folder.reset();
    }
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new SharedDatabaseEnvironment);

} // namespace

Database &sharedDatabase()
{
    if (!database) {
        folder = std::make_unique<QTemporaryDir>();
        ResetGlobals();
        Schema::CreationPauseMs = 0;
        DbPath = folder->path() + QStringLiteral("/Tarvik_DB.DAT");
        DbUser = QStringLiteral("SYSDBA");
        DbPassword = QStringLiteral("masterkey");
        database = std::make_unique<Database>();
        database->setPath(DbPath);
        database->setUser(DbUser);
        database->setPassword(DbPassword);
        Schema::CreateDatabase(*database, DbPath);
        database->connect();
        // A step the server refuses would leave the rules on a layout the program never has.
        for (const Schema::RefusedStep &step : Schema::UpgradeSchema(*database))
            ADD_FAILURE() << "upgrade step refused: " << step.statement.toStdString() << ": " << step.message.toStdString();
        Schema::SeedDefaults(*database);
    }
    return *database;
}

bool sharedDatabaseMade()
{
    return database != nullptr;
}

SecondConnection::SecondConnection(const Database &other)
{
    db.setPath(other.path());
    db.setUser(other.user());
    db.setPassword(DbPassword);
    db.connect();
}

SecondConnection::~SecondConnection()
{
    db.rollback();
    db.disconnect();
}

SavesAtOnce SaveAtOnce(Database &here, Database &there, const std::function<void()> &mine,
                       const std::function<void()> &theirs)
{
    SavesAtOnce saves;
    here.setWriteObserver([&] {
        if (std::exchange(saves.theirsRan, true))
            return;
        saves.theirs = RunUnit(there, theirs);
    });
    try {
        saves.mine = RunUnit(here, mine);
    } catch (...) {
        here.setWriteObserver({});
        throw;
    }
    here.setWriteObserver({});
    return saves;
}

} // namespace test
