/*
 * Builds the data module on demand: the first call fills the globals, then creates and opens it,
 * and later calls only point DM back at the same object. A registered gtest environment frees the
 * module and its folder when the run ends.
 */
#include "support/DataModuleDatabase.h"

#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "kernel/schema/Schema.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test {

namespace {

QTemporaryDir *folder = nullptr;
TDM *module = nullptr;

// Closes the module while the application still runs, after the last test.
class SharedDataModuleEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        // The module goes first, since its database file lies in the folder.
        delete module;
        module = nullptr;
        delete folder;
        folder = nullptr;
    }
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new SharedDataModuleEnvironment);

} // namespace

TDM *sharedDataModule()
{
    if (!module) {
        folder = new QTemporaryDir;
        ResetGlobals();
        Schema::CreationPauseMs = 0;
        DbPath = folder->path() + QStringLiteral("/Tarvik_DB.DAT");
        DbUser = QStringLiteral("SYSDBA");
        DbPassword = QStringLiteral("masterkey");
        module = new TDM;
        module->OpenDatabase();
    }
    DM = module;
    return module;
}

} // namespace test
