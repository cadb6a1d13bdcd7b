// The attendant groups' money counts: a save replaces the group's counts of the day and
// nothing else, and they are read back by denomination.
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "rules/MoneyCounts.h"
#include "RulesFixture.h"
#include "support/SharedDatabase.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

class MoneyCountsTest : public test::RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        Query(db(), "DELETE FROM F_MONEY").exec();
        db().commit();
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

// Two stations save the group's first count of the day at the same moment: the other
// station's save commits while this one's runs, after this one found no count stored (its
// first write, the delete of the stored rows). One count is stored, whole; the other is
// refused in French and writes nothing.
TEST_F(MoneyCountsTest, OfTwoFirstCountsOfAGroupsDaySavedAtOnceOneIsStoredAndTheOtherRefused)
{
    test::SecondConnection other(db());
    bool otherSaved = false, otherRan = false;
    db().setWriteObserver([&] {
        if (std::exchange(otherRan, true))
            return;
        otherSaved = RunUnit(other.db, [&] { SaveMoneyCounts(other.db, 1, day, {}, {{2, 4}, {5, 1}}); }).kind == UnitOutcome::Stored;
    });
    const UnitOutcome mine = RunUnit(db(), [&] { SaveMoneyCounts(db(), 1, day, {}, {{2, 9}, {7, 2}}); });
    db().setWriteObserver({});
    ASSERT_TRUE(otherRan);
    EXPECT_TRUE(otherSaved);
    EXPECT_EQ(mine.kind, UnitOutcome::NotStored);
    EXPECT_EQ(mine.message, RowChangedElsewhereMessage);
    EXPECT_TRUE(mine.showStored);
    EXPECT_FALSE(db().inTransaction());
    Query rows(db(), "SELECT COUNT(*) FROM F_MONEY WHERE ID_GRP=1");
    EXPECT_EQ(rows.open().field(0).asInteger(), 2);
    EXPECT_EQ(MoneyCounts(db(), 1, day), (QHash<qint64, qint64>{{2, 4}, {5, 1}}));
}

} // namespace
