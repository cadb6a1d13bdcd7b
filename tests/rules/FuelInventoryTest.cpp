// A fuel's stock over a period, as the rules count it: the general inventory's line and the
// stock card's rows with their running balance from the stock before the period, on a small
// station whose movements sit on both sides of the period's bounds; the hectolitres of the
// purchase lines made litres as the stock triggers make them; a tank's room.
#include "rules/FuelInventory.h"
#include "rules/Hectolitres.h"
#include "rules/Stock.h"
#include "StationRulesData.h"

#include <gtest/gtest.h>

using namespace test;

namespace {

class FuelInventory : public StationRulesData {
protected:
    void SetUp() override
    {
        StationRulesData::SetUp();
        station();
        firstDay = day(3, 1);
        lastDay = day(3, 31);
        exec("INSERT INTO T_POMPISTE (ID_POMPISTE, NOM) VALUES (1, 'ALI')");
        exec("INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2, NO_GRP) VALUES (4, 1, -1, 10)");
        // Gasoil (fuel 2: tanks 5 and 7, meters 11 and 12) around March. The day before the
        // period: 400 adjusted in, 1.5 hl bought (150 l), 50 sold: 500 litres.
        adjustment(1, 5, firstDay.addDays(-1), "400");
        purchase(1, "000010", 3, firstDay.addDays(-1), "23:00:00", 2, 5, "1.5");
        readingOn(1, 11, firstDay.addDays(-1), "22:00:00", 50, 4);
        // The first day: 100 sold at 07:00, 2.345 hl bought at 08:00 (234.5 l), 20.25 lost
        // (an adjustment, at the time of the build).
        readingOn(2, 12, firstDay, "07:00:00", 100, 4);
        purchase(2, "000020", 3, firstDay, "08:00:00", 2, 7, "2.345");
        adjustment(2, 7, firstDay, "-20.25", "EVAPORATION");
        // The last day: 0.5 hl given back by a credit note at 12:00 (50 l), 80 sold at 18:00.
        purchase(3, "000030", 3, lastDay, "12:00:00", 2, 5, "-0.5", 1);
        readingOn(3, 11, lastDay, "18:00:00", 80, 4);
        // After the period, and another fuel's.
        adjustment(3, 5, lastDay.addDays(1), "999");
        readingOn(4, 13, day(3, 15), "12:00:00", 77);
        purchase(4, "000040", 3, day(3, 15), "11:00:00", 1, 6, "3");
    }
    QDate firstDay, lastDay;
    const QTime builtAt = QTime(10, 0, 0);
};

TEST_F(FuelInventory, TheStockCardRunsItsBalanceFromTheStockBeforeThePeriod)
{
    const Amount opening(Stock(db()).FuelStockAt(2, firstDay.addDays(-1), firstDay.year()));
    ASSERT_EQ(opening, Amount(500));
    QStringList told;
    const FuelStockCard card = ReadFuelStockCard(db(), 2, firstDay, lastDay, opening, builtAt,
                                                 {[&](StockCardGroup g, int count) { told << QString("group %1: %2").arg(int(g)).arg(count); },
                                                  [&] { told << "step"; }});
    EXPECT_EQ(told, (QStringList{"group 0: 1", "step", "group 1: 2", "step", "step", "group 2: 2", "step", "step"}));

    QStringList rows;
    for (const StockCardRow &r : card.rows)
        rows << QStringList{r.date.toString("dd/MM"), r.time.toString("HH:mm"), r.piece, r.label, r.in.toString(),
                            r.out.toString(), r.moneyOut.toString(), r.balance.toString()}
                    .join(" | ");
    const QString before = firstDay.addDays(-1).toString("dd/MM");
    EXPECT_EQ(rows, (QStringList{
                        before + " | 10:00 |  | Stock au " + firstDay.addDays(-1).toString("dd/MM/yyyy") + " | 500 | 0 | 0 | 500",
                        "01/03 | 07:00 | V2 | POMPE 2 - ALI | 0 | 100 | 100 | 400",
                        "01/03 | 08:00 | H000020 | NAFTAL | 234.5 | 0 | 0 | 634.5",
                        "01/03 | 10:00 | S2 | EVAPORATION | 0 | 20.25 | 0 | 614.25",
                        "31/03 | 12:00 | H000030 | NAFTAL | 0 | 50 | 0 | 564.25",
                        "31/03 | 18:00 | V3 | POMPE 1 - ALI | 0 | 80 | 80 | 484.25",
                    }));
    // 500 + 234.5 in; 100 + 20.25 + 50 + 80 out.
    EXPECT_EQ(card.totals.in, Amount::fromText(u"734.5"));
    EXPECT_EQ(card.totals.out, Amount::fromText(u"250.25"));
    EXPECT_EQ(card.totals.closing(), Amount::fromText(u"484.25"));

    // A stock below zero before the period goes out.
    const FuelStockCard owing = ReadFuelStockCard(db(), 2, lastDay.addDays(1), lastDay.addDays(1), Amount(-30), builtAt);
    ASSERT_EQ(owing.rows.size(), 2);
    EXPECT_EQ(owing.rows[0].out, Amount(30));
    EXPECT_EQ(owing.rows[0].balance, Amount(-30));
    EXPECT_EQ(owing.rows[1].balance, Amount(969));
    // No stock before the period: no row for it.
    EXPECT_TRUE(ReadFuelStockCard(db(), 1, firstDay, firstDay, Amount(), builtAt).rows.isEmpty());
}

TEST_F(FuelInventory, RowsOfADayRunByTimeThoseWithoutOneFirstThenAsMade)
{
    const QDate d = day(5, 2);
    const auto row = [&](qint64 id, const QDate &date, const QTime &time, int in, int out) {
        StockCardRow r;
        r.id = id;
        r.date = date;
        r.time = time;
        r.in = Amount(in);
        r.out = Amount(out);
        return r;
    };
    const FuelStockCard card = RunStockCard({row(3, d, QTime(9, 0), 0, 5), row(1, d, QTime(9, 0), 40, 0),
                                             row(7, d, QTime(), 0, 10), row(9, d.addDays(-1), QTime(23, 0), 100, 0),
                                             row(2, d, QTime(8, 59), 0, 1)});
    QStringList order;
    for (const StockCardRow &r : card.rows)
        order << QString("%1:%2").arg(r.id).arg(r.balance.toString());
    // 100, -10, -1, +40, -5.
    EXPECT_EQ(order, (QStringList{"9:100", "7:90", "2:89", "1:129", "3:124"}));
    EXPECT_EQ(card.totals.closing(), Amount(124));
}

TEST_F(FuelInventory, TheGeneralInventorysLineOfAPeriod)
{
    // In: 2.345 - 0.5 hl bought (184.5 l), no adjustment added; out: 20.25 lost, 180 sold.
    const FuelPeriodLine line = FuelPeriod(db(), 2, firstDay, lastDay, Amount(500));
    EXPECT_EQ(line.opening, Amount(500));
    EXPECT_EQ(line.in, Amount::fromText(u"184.5"));
    EXPECT_EQ(line.out, Amount::fromText(u"200.25"));
    EXPECT_EQ(line.closing(), Amount::fromText(u"484.25"));
    // The day before the period alone: 400 + 150 in, 50 out.
    const FuelPeriodLine before = FuelPeriod(db(), 2, firstDay.addDays(-1), firstDay.addDays(-1), Amount());
    EXPECT_EQ(before.in, Amount(550));
    EXPECT_EQ(before.out, Amount(50));
    // Super: 3 hl bought, 77 sold.
    const FuelPeriodLine super = FuelPeriod(db(), 1, firstDay, lastDay, Amount(10));
    EXPECT_EQ(super.in, Amount(300));
    EXPECT_EQ(super.out, Amount(77));
    EXPECT_EQ(super.closing(), Amount(233));

    exec("INSERT INTO T_STK_INIT (ID_ART, TYPE_ART, QTE, ID_CUVE) VALUES (2, 0, 1234.5, 5)");
    EXPECT_EQ(FuelOpeningRow(db(), 2), Amount::fromText(u"1234.5"));
    EXPECT_EQ(FuelOpeningRow(db(), 1), Amount());
}

TEST_F(FuelInventory, HectolitresAreLitresAsTheStockTriggersCountThem)
{
    EXPECT_EQ(LitresOfHectolitres(Amount::fromText(u"2.345")), Amount::fromText(u"234.5"));
    EXPECT_EQ(LitresOfHectolitres(Amount::fromText(u"-0.0001")), Amount::fromText(u"-0.01"));
    // A line of 0.37 hl moves the tank's and the fuel's stocks through the triggers by as
    // many litres.
    const Amount tank = exactStockOf("T_CUVE", "ID_CUVE", 6);
    const Amount fuel = exactStockOf("T_CARB", "ID_CARB", 1);
    purchase(5, "000050", 3, day(3, 20), "09:00:00", 1, 6, "0.37");
    EXPECT_EQ(exactStockOf("T_CUVE", "ID_CUVE", 6) - tank, LitresOfHectolitres(Amount::fromText(u"0.37")));
    EXPECT_EQ(exactStockOf("T_CARB", "ID_CARB", 1) - fuel, Amount(37));
}

TEST_F(FuelInventory, ATankOverflowsBeyondItsVolume)
{
    const struct {
        const char *volume, *stock, *before, *after;
        bool overflows;
    } cases[] = {
        {"1000", "900", "0", "100", false},       // full to the brim
        {"1000", "900", "0", "100.01", true},     // a fraction over
        {"1000", "1000", "100", "100", false},    // a line saved again unchanged
        {"1000", "1000", "100", "150", true},     // a line that grows
        {"1000", "1200", "300", "50", false},     // already over, a line that shrinks
        {"1000", "900", "0", "-200", false},      // a credit note takes out
    };
    for (const auto &c : cases)
        EXPECT_EQ(OverfillsTank(Amount::fromText(QString::fromLatin1(c.volume)), Amount::fromText(QString::fromLatin1(c.stock)),
                                Amount::fromText(QString::fromLatin1(c.before)), Amount::fromText(QString::fromLatin1(c.after))),
                  c.overflows)
            << c.volume << " " << c.stock << " " << c.before << " " << c.after;
}

} // namespace
