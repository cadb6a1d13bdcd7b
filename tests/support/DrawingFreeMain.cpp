// Entry point of the test programs of the floors that draw nothing: a plain core
// application, with the program's formats and its clock on the tests' day. Nothing here can
// show a window: the floor that draws is not linked.
#include "kernel/db/ProgrammingError.h"
#include "kernel/Clock.h"
#include "kernel/Format.h"
#include "support/NoUnitLeftOpen.h"
#include "support/SkippedTests.h"
#include "support/TestEngine.h"
#include "support/SharedDatabase.h"
#include "support/TestDay.h"

#include <QCoreApplication>
#include <QTime>
#include <gtest/gtest.h>

namespace {

bool HoldsAUnit()
{
    if (!test::sharedDatabaseMade())
        return false;
    const Database &db = test::sharedDatabase();
    return db.inTransaction() || db.unitRunning();
}

} // namespace

int main(int argc, char **argv)
{
    test::UsePrivateEngine();
    QCoreApplication app(argc, argv);
    SetFrenchFormats();
    // Every test starts on one fixed day, whatever the machine's date: a test that needs
    // another day sets the clock itself.
    SetClock(QDateTime(test::testDay(), QTime(10, 0)));
    // A column list naming a column its statement does not read stops the run where it is.
    StopAtProgrammingErrors = true;
    ::testing::InitGoogleTest(&argc, argv);
    auto *held = new test::NoUnitLeftOpen("the shared connection", HoldsAUnit, [] { test::sharedDatabase().rollback(); });
    ::testing::UnitTest::GetInstance()->listeners().Append(held);  // owned by the listeners
    const int result = RUN_ALL_TESTS();
    return test::WithSkipsTold(result != 0 ? result : held->failures != 0 ? 1 : 0);
}
