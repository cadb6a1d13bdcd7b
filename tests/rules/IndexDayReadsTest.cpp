// The index window's reads of one day on a long history: their plans find the day's rows
// through the date (or the meter and date) and sort those few, instead of walking a whole
// index in key order across the years; and they still read the day's figures.
#include "kernel/db/Query.h"
#include "kernel/db/QueryPlan.h"
#include "rules/IndexDaySql.h"
#include "support/SharedDatabase.h"

#include <gtest/gtest.h>

namespace {

class IndexDayReads : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Database &db = test::sharedDatabase();
        Query(db, "DELETE FROM F_INDEX").exec();
        Query(db, "DELETE FROM VCR_P").exec();
        // Two years of three shifts on six meters, and four payments a day.
        Query reading(db, "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX, NO_TEAM, "
                          "ID_GRP_POMPISTE) VALUES (:ID, :ID, :CPT, 0, :Q, :Q, :DAY, :TEAM, :GRP)");
        Query payment(db, "INSERT INTO VCR_P (ID_VCR, NUM_VCR, DATE_VCR, ID_GRP_POMPISTE, TYPE_VCR, MONTANT) "
                          "VALUES (:ID, :ID, :DAY, :GRP, 0, 100)");
        const QDate first(2024, 1, 1);
        int id = 0, paid = 0;
        for (int day = 0; day < 730; ++day) {
            for (int meter = 1; meter <= 6; ++meter)
                for (int team = 1; team <= 3; ++team) {
                    reading.setParam("ID", ++id);
                    reading.setParam("CPT", meter);
                    reading.setParam("Q", meter * 10 + team);
                    reading.setParam("DAY", first.addDays(day));
                    reading.setParam("TEAM", team);
                    reading.setParam("GRP", team);
                    reading.exec();
                }
            for (int k = 0; k < 4; ++k) {
                payment.setParam("ID", ++paid);
                payment.setParam("DAY", first.addDays(day));
                payment.setParam("GRP", 1 + k % 3);
                payment.exec();
            }
        }
        db.commit();
        // The optimizer weighs the indexes by their selectivity, as on a station's database.
        for (const char *index : {"IDX_F_INDEX_ID", "IDX_F_INDEX_DATE", "IDX_F_INDEX_CPT", "IDX_F_INDEX_CPT_DESC",
                                  "IDX_VCR_P_DATE", "IDX_VCR_P_GRP"})
            Query(db, QStringLiteral("SET STATISTICS INDEX ") + QLatin1String(index)).exec();
        db.commit();
    }
    static void TearDownTestSuite()
    {
        Query(db(), "DELETE FROM F_INDEX").exec();
        Query(db(), "DELETE FROM VCR_P").exec();
        db().commit();
    }
    static Database &db() { return test::sharedDatabase(); }
};

TEST_F(IndexDayReads, PlansFindTheDayAndSortItsFewRows)
{
    const struct {
        const QString &sql;
        const char *index;
        const char *orIndex;  // an index on the same columns, which serves as well
    } cases[] = {
        // The meter's shift of a day: the unique key's index where it exists.
        {IndexDaySql::TeamRow, "IDX_F_INDEX_CPT", "UNQ_F_INDEX_TEAM"},
        {IndexDaySql::DayLitres, "IDX_F_INDEX_DATE", nullptr},
        {IndexDaySql::DayPaymentCounts, "IDX_VCR_P_DATE", nullptr},
    };
    for (const auto &c : cases) {
        const QString plan = QueryPlan(db(), c.sql);
        SCOPED_TRACE(c.sql.toStdString() + "\n" + plan.toStdString());
        EXPECT_TRUE(plan.contains(QLatin1String(c.index)) || (c.orIndex && plan.contains(QLatin1String(c.orIndex))));
        EXPECT_TRUE(plan.startsWith(QLatin1String("PLAN SORT")));
        // Neither a walk of an index in key order nor a read of the whole table.
        EXPECT_FALSE(plan.contains(QLatin1String("ORDER")));
        EXPECT_FALSE(plan.contains(QLatin1String("NATURAL")));
    }
}

TEST_F(IndexDayReads, ThePaymentsParticularsAreReachedThroughTheGroupsDay)
{
    const QString plan = QueryPlan(db(), IndexDaySql::PaymentInfos);
    EXPECT_TRUE(plan.contains(QLatin1String("IDX_VCR_P_GRP"))) << plan.toStdString();
    EXPECT_TRUE(plan.contains(QLatin1String("IDX_F_VCR_P_INFOS_VCR"))) << plan.toStdString();
    EXPECT_FALSE(plan.contains(QLatin1String("NATURAL"))) << plan.toStdString();
}

TEST_F(IndexDayReads, TheLastReadingBeforeADayWalksTheMetersReadingsBackwards)
{
    const QString plan = QueryPlan(db(), IndexDaySql::LastReading);
    // Read from the day backwards until the first typed reading: no sort of the years before.
    EXPECT_TRUE(plan.contains(QLatin1String("ORDER IDX_F_INDEX_CPT_DESC"))) << plan.toStdString();
    EXPECT_FALSE(plan.contains(QLatin1String("SORT"))) << plan.toStdString();
    Query q(db(), IndexDaySql::LastReading);
    q.setParam("ID_CPT", 4);
    q.setParam("DATE_IDX", QDate(2025, 6, 15));
    EXPECT_EQ(q.open().field("NEW_INDEX").asInteger(), 43);   // the 14th's third shift
    Query(db(), "UPDATE F_INDEX SET NEW_INDEX=0 WHERE ID_CPT=4 AND DATE_IDX='2025-06-14' AND NO_TEAM=3").exec();
    EXPECT_EQ(q.open().field("NEW_INDEX").asInteger(), 42);   // a shift left at 0 is no reading
    db().rollback();
}

TEST_F(IndexDayReads, TheDayFiguresStayTheSame)
{
    const QDate day(2025, 6, 15);
    Query litres(db(), IndexDaySql::DayLitres);
    litres.setParam("DATE_IDX", day);
    DataSet l = litres.open();
    ASSERT_EQ(l.recordCount(), 6);
    for (l.first(); !l.eof(); l.next()) {
        const qint64 meter = l.field("ID_CPT").asInteger();
        EXPECT_EQ(l.field("T_QTE").asInteger(), meter * 30 + 6) << meter;
    }
    Query counts(db(), IndexDaySql::DayPaymentCounts);
    counts.setParam("DATE_VCR", day);
    DataSet c = counts.open();
    ASSERT_EQ(c.recordCount(), 3);
    EXPECT_TRUE(c.locate("ID_GRP_POMPISTE", 1));
    EXPECT_EQ(c.field("NB_VRS").asInteger(), 2);
    // A shift row made a second time (two stations making the meter's day) is refused: the
    // meter's day keeps one row per shift. (An older database's rows made twice are read
    // oldest first: the schema's tests.)
    EXPECT_THROW(Query(db(), "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX, NO_TEAM) "
                             "VALUES (1, 99999, 2, 0, 0, 0, '2024-01-01', 3)").exec(), DbError);
    db().rollback();
}

} // namespace
