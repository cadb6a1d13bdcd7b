// Entry point of the test programs of the floors that draw nothing: a plain core
// application, with the program's formats and its clock on the tests' day. Nothing here can
// show a window: the floor that draws is not linked.
#include "kernel/Clock.h"
#include "kernel/Format.h"
#include "support/SharedDatabase.h"
#include "support/TestDay.h"

#include <QCoreApplication>
#include <QTime>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

bool HoldsAUnit()
{
    if (!test::sharedDatabaseMade())
        return false;
    const Database &db = test::sharedDatabase();
    return db.inTransaction() || db.unitRunning();
}

// After each test, the shared connection holds no writing transaction: a test that leaves
// one hides the next test's holds and the rules'.
class NoUnitLeftOpen : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo &info) override
    {
        if (!HoldsAUnit())
            return;
        ++failures;
        fprintf(stderr, "[  HELD    ] %s.%s left the shared connection with a writing transaction open\n",
                info.test_suite_name(), info.name());
        test::sharedDatabase().rollback();
    }
    int failures = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetFrenchFormats();
    // Every test starts on one fixed day, whatever the machine's date: a test that needs
    // another day sets the clock itself.
    SetClock(QDateTime(test::testDay(), QTime(10, 0)));
    ::testing::InitGoogleTest(&argc, argv);
    auto *held = new NoUnitLeftOpen;
    ::testing::UnitTest::GetInstance()->listeners().Append(held);  // owned by the listeners
    const int result = RUN_ALL_TESTS();
    return result != 0 ? result : held->failures != 0 ? 1 : 0;
}
