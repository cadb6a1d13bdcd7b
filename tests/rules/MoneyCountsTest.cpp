// The attendant groups' money counts: a save replaces the group's counts of the day and
// nothing else, and they are read back by denomination.
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "rules/MoneyCounts.h"
#include "RulesFixture.h"

#include <gtest/gtest.h>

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
    ASSERT_TRUE(SaveMoneyCounts(db(), 1, day, {}, {{2, 9}, {5, 3}}));
    ASSERT_TRUE(SaveMoneyCounts(db(), 2, day, {}, {{2, 4}}));
    ASSERT_TRUE(SaveMoneyCounts(db(), 1, day.addDays(-1), {}, {{7, 1}}));
    EXPECT_EQ(MoneyCounts(db(), 1, day), (QHash<qint64, qint64>{{2, 9}, {5, 3}}));
    // Counted again: the denominations left out are gone.
    ASSERT_TRUE(SaveMoneyCounts(db(), 1, day, {{2, 9}, {5, 3}}, {{5, 6}}));
    EXPECT_EQ(MoneyCounts(db(), 1, day), (QHash<qint64, qint64>{{5, 6}}));
    EXPECT_EQ(MoneyCounts(db(), 2, day), (QHash<qint64, qint64>{{2, 4}}));
    EXPECT_EQ(MoneyCounts(db(), 1, day.addDays(-1)), (QHash<qint64, qint64>{{7, 1}}));
    // Nothing counted: nothing stored.
    ASSERT_TRUE(SaveMoneyCounts(db(), 2, day, {{2, 4}}, {}));
    EXPECT_TRUE(MoneyCounts(db(), 2, day).isEmpty());
}

TEST_F(MoneyCountsTest, ACountNoLongerAsReadIsRefusedAndWritesNothing)
{
    ASSERT_TRUE(SaveMoneyCounts(db(), 1, day, {}, {{2, 9}}));
    // Read as 9 notes, changed to 8 elsewhere; read as nothing, counted elsewhere; read as
    // 9 notes, a denomination added elsewhere.
    for (const QHash<qint64, qint64> &read :
         {QHash<qint64, qint64>{{2, 8}}, QHash<qint64, qint64>{}, QHash<qint64, qint64>{{2, 9}, {5, 1}}}) {
        // The rule answers; no box can show here.
        const UnitOutcome saved = SaveMoneyCounts(db(), 1, day, read, {{5, 3}});
        EXPECT_EQ(saved.kind, UnitOutcome::NotStored);
        EXPECT_EQ(saved.message, RowChangedElsewhereMessage);
        EXPECT_TRUE(saved.showStored);
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(MoneyCounts(db(), 1, day), (QHash<qint64, qint64>{{2, 9}}));
    }
}

} // namespace
