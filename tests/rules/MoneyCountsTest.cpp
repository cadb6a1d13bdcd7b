// The attendant groups' money counts: a save replaces the group's counts of the day and
// nothing else, and they are read back by denomination.
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "rules/MoneyCounts.h"
#include "RulesFixture.h"
#include "support/SharedDatabase.h"
#include "support/ShortWaits.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

class MoneyCountsTest : public test::RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        Query(db(), "DELETE FROM F_MONEY").exec();
        // The counts are of groups that exist: a save holds its group's row.
        Query(db(), "DELETE FROM T_GRP_POMPISTE WHERE ID_GRP IN (1, 2)").exec();
        Query(db(), "INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2, NO_GRP) VALUES (1, 1, 0, 10)").exec();
        Query(db(), "INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2, NO_GRP) VALUES (2, 2, 0, 20)").exec();
        db().commit();
    }
    void TearDown() override
    {
        db().rollback();
        Query(db(), "DELETE FROM T_GRP_POMPISTE WHERE ID_GRP IN (1, 2)").exec();
        Query(db(), "DELETE FROM F_MONEY").exec();
        db().commit();
        RulesTest::TearDown();
    }
    const QDate day = QDate(2026, 7, 15);
};

TEST_F(MoneyCountsTest, ASaveReplacesTheGroupsCountsOfTheDayOnly)
{
    ASSERT_TRUE(RunUnit(db(), [&] { SaveMoneyCounts(db(), 1, day, {}, {{2, 9}, {5, 3}}); }));
    ASSERT_TRUE(RunUnit(db(), [&] { SaveMoneyCounts(db(), 2, day, {}, {{2, 4}}); }));
    ASSERT_TRUE(RunUnit(db(), [&] { SaveMoneyCounts(db(), 1, day.addDays(-1), {}, {{7, 1}}); }));
    EXPECT_EQ(MoneyCounts(db(), 1, day), (QHash<qint64, qint64>{{2, 9}, {5, 3}}));
    // Counted again: the denominations left out are gone.
    ASSERT_TRUE(RunUnit(db(), [&] { SaveMoneyCounts(db(), 1, day, {{2, 9}, {5, 3}}, {{5, 6}}); }));
    EXPECT_EQ(MoneyCounts(db(), 1, day), (QHash<qint64, qint64>{{5, 6}}));
    EXPECT_EQ(MoneyCounts(db(), 2, day), (QHash<qint64, qint64>{{2, 4}}));
    EXPECT_EQ(MoneyCounts(db(), 1, day.addDays(-1)), (QHash<qint64, qint64>{{7, 1}}));
    // Nothing counted: nothing stored.
    ASSERT_TRUE(RunUnit(db(), [&] { SaveMoneyCounts(db(), 2, day, {{2, 4}}, {}); }));
    EXPECT_TRUE(MoneyCounts(db(), 2, day).isEmpty());
}

TEST_F(MoneyCountsTest, ACountNoLongerAsReadIsRefusedAndWritesNothing)
{
    ASSERT_TRUE(RunUnit(db(), [&] { SaveMoneyCounts(db(), 1, day, {}, {{2, 9}}); }));
    // Read as 9 notes, changed to 8 elsewhere; read as nothing, counted elsewhere; read as
    // 9 notes, a denomination added elsewhere.
    for (const QHash<qint64, qint64> &read :
         {QHash<qint64, qint64>{{2, 8}}, QHash<qint64, qint64>{}, QHash<qint64, qint64>{{2, 9}, {5, 1}}}) {
        // The rule answers; no box can show here.
        const UnitOutcome saved = RunUnit(db(), [&] { SaveMoneyCounts(db(), 1, day, read, {{5, 3}}); });
        EXPECT_EQ(saved.kind, UnitOutcome::NotStored);
        EXPECT_EQ(saved.message, RowChangedElsewhereMessage);
        EXPECT_TRUE(saved.showStored);
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(MoneyCounts(db(), 1, day), (QHash<qint64, qint64>{{2, 9}}));
    }
}

// A group deleted on another station since the window showed it: its count is refused
// and nothing of it is stored.
TEST_F(MoneyCountsTest, ACountOfAGroupDeletedElsewhereIsRefusedAndWritesNothing)
{
    exec("DELETE FROM T_GRP_POMPISTE WHERE ID_GRP=2");
    const UnitOutcome saved = RunUnit(db(), [&] { SaveMoneyCounts(db(), 2, day, {}, {{2, 4}}); });
    EXPECT_EQ(saved.kind, UnitOutcome::NotStored);
    EXPECT_EQ(saved.message, RowChangedElsewhereMessage);
    EXPECT_TRUE(MoneyCounts(db(), 2, day).isEmpty());
}

// Two stations save the group's first count of the day at the same moment: the other
// station's save runs while this one's is under way, after this one found no count stored
// (its first write, the delete of the stored rows), whether the two counts share a
// denomination or not. One count is stored, whole; the other is refused in French, and
// nothing of it is stored: never the two mixed.
TEST_F(MoneyCountsTest, OfTwoFirstCountsOfAGroupsDaySavedAtOnceOneIsStoredAndTheOtherRefused)
{
    struct Case {
        const char *name;
        QList<QPair<qint64, qint64>> other;
    };
    const QList<QPair<qint64, qint64>> mineCounted = {{2, 9}, {7, 2}};
    const Case cases[] = {
        {"sharing a denomination", {{2, 4}, {5, 1}}},
        {"with no denomination in common", {{4, 6}, {5, 1}}},
    };
    // The other station waits for this one's save to end; a test on one thread cannot end
    // it meanwhile, so the wait is the shortest the server keeps.
    const test::ShortWaits shortLock(Database::AnswerWaitMs, Database::ProbeTimeoutS, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM F_MONEY");
        test::SecondConnection other(db());
        const auto [mine, theirs, otherRan] =
            test::SaveAtOnce(db(), other.db, [&] { SaveMoneyCounts(db(), 1, day, {}, mineCounted); },
                             [&] { SaveMoneyCounts(other.db, 1, day, {}, c.other); });
        ASSERT_TRUE(otherRan);
        EXPECT_TRUE(mine.stored());
        EXPECT_EQ(theirs.kind, UnitOutcome::NotStored);
        EXPECT_EQ(theirs.message, Database::lockConflictMessage());
        EXPECT_FALSE(other.db.inTransaction());
        EXPECT_FALSE(db().inTransaction());
        Query rows(db(), "SELECT COUNT(*) FROM F_MONEY WHERE ID_GRP=1");
        EXPECT_EQ(rows.open().field(0).asInteger(), 2);
        EXPECT_EQ(MoneyCounts(db(), 1, day), (QHash<qint64, qint64>{{2, 9}, {7, 2}}));
        // Told, the other station reads the count again and sees this one's.
        EXPECT_EQ(MoneyCounts(other.db, 1, day), (QHash<qint64, qint64>{{2, 9}, {7, 2}}));
    }
}

} // namespace
