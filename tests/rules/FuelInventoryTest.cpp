// A fuel's stock over a period, as the rules count it: the general inventory's line and the
// stock card's rows with their running balance from the stock before the period, on a small
// station whose movements sit on both sides of the period's bounds; the hectolitres of the
// purchase lines made litres as the stock triggers make them; a tank's room; the stock
// sheet's days and a supplier's deliveries over the period, with their sums.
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

TEST_F(FuelInventory, TheStockSheetsDaysAndThePeriodsDeliveries)
{
    // Super gets two purchases of 0.005 hl on the 20th: 1 litre for the day, the day's sum
    // cut once (each line cut alone would give 0); gasoil 1 hl the day after the period.
    purchase(5, "000050", 3, day(3, 20), "09:00:00", 1, 6, "0.005");
    purchase(6, "000051", 3, day(3, 20), "10:00:00", 1, 6, "0.005");
    purchase(7, "000060", 3, lastDay.addDays(1), "09:00:00", 2, 5, "1");
    // Gasoil first, then super.
    const FuelStockSheet sheet(db(), {2, 1}, firstDay, lastDay);
    const auto day_ = [&](int fuel, const QDate &d) {
        const FuelSheetDay s = sheet.at(fuel, d);
        return QString("%1 %2 %3").arg(s.before).arg(s.in).arg(s.total());
    };
    // Gasoil. The 1st: 500 before it, 2.345 hl in (234 whole litres).
    EXPECT_EQ(day_(0, firstDay), QStringLiteral("500 234 734"));
    // The 2nd: 400 - 20.25 adjusted (380 rounded as a whole) + 3.845 hl bought (384) - 150 sold.
    EXPECT_EQ(day_(0, day(3, 2)), QStringLiteral("614 0 614"));
    // The 31st: 614 before it, a credit note of 0.5 hl takes 50 litres back.
    EXPECT_EQ(day_(0, lastDay), QStringLiteral("614 -50 564"));
    // Super: 3 hl on the 15th with 77 sold that day; 0.01 hl on the 20th.
    EXPECT_EQ(day_(1, day(3, 15)), QStringLiteral("0 300 300"));
    EXPECT_EQ(day_(1, day(3, 16)), QStringLiteral("223 0 223"));
    EXPECT_EQ(day_(1, day(3, 20)), QStringLiteral("223 1 224"));
    EXPECT_EQ(day_(1, day(3, 21)), QStringLiteral("224 0 224"));
    // The period's deliveries: the days' whole litres, neither the day before nor the day after.
    EXPECT_EQ(sheet.periodIn(0), 234 - 50);
    EXPECT_EQ(sheet.periodIn(1), 300 + 1);

    // A period that ends before it starts has no day.
    const FuelStockSheet none(db(), {2, 1}, lastDay, firstDay);
    EXPECT_EQ(none.periodIn(0), 0);
    EXPECT_EQ(none.at(0, firstDay).total(), 0);
}

TEST_F(FuelInventory, ASuppliersDeliveriesCountEachInvoiceOnceArticlePurchasesIncluded)
{
    // The invoices' amounts; 000040 gets a second, gasoil line of 1.005 hl (100 litres cut);
    // an invoice without a fuel line on the 20th; an article purchase of the period shows
    // with no litres and counts; another supplier's invoice does not.
    exec("UPDATE FENT_H SET MTHT=1000, MTTVA=190, MTTMB=10 WHERE ID_FACT=2");
    exec("UPDATE FENT_H SET MTHT=2000, MTTVA=380 WHERE ID_FACT=4");
    exec("UPDATE FENT_H SET MTHT=-100 WHERE ID_FACT=3");
    exec("UPDATE FENT_H SET MTHT=777 WHERE ID_FACT=1");
    exec("INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, P_UNIT, TVA, AVOIR, CTL) "
         "VALUES (4, 2, 2, 0, 5, 1.005, 3000, 19, 0, '1')");
    exec("INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, ID_FOUR, MP, IS_CARB, AVOIR, MTHT, CHQ, NB) "
         "VALUES (8, '000050', '" + day(3, 20).toString(Qt::ISODate) + "', 3, 0, 1, 1, 50, 'CHQ 9 ', ' Sans ligne')");
    supplier(4, "STAR");
    purchase(9, "000070", 4, day(3, 10), "09:00:00", 2, 5, "9");
    exec("INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, ID_FOUR, MP, IS_CARB, AVOIR, MTHT) "
         "VALUES (10, '000080', '" + day(3, 11).toString(Qt::ISODate) + "', 3, 0, 0, 1, 5000)");

    const FuelDeliveries d = FuelDeliveriesOf(db(), 3, firstDay, lastDay);
    QStringList lines;
    for (const FuelDeliveryLine &l : d.lines)
        lines << QString("%1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(l.date.toString(Qt::ISODate), l.number)
                     .arg(l.fuelId)
                     .arg(l.litres)
                     .arg(l.firstOfInvoice ? l.invoiceTotal.toFixed(2) : QStringLiteral("-"), l.cheque, l.notes)
                     .arg(l.invoiceId);
    const QString y = QString::number(ExerciseYear);
    EXPECT_EQ(lines, (QStringList{
                         y + "-03-01 000020 2 234 1200.00   2",
                         y + "-03-11 000080 -1 0 5000.00   10",
                         y + "-03-15 000040 1 300 2380.00   4",
                         y + "-03-15 000040 2 100 -   4",
                         y + "-03-20 000050 -1 0 50.00 CHQ 9 Sans ligne 8",
                         y + "-03-31 000030 2 -50 -100.00   3",
                     }));
    // Gasoil 234 + 100 - 50, super 300; 1 200 + 5 000 + 2 380 + 50 - 100.
    EXPECT_EQ(d.litresOf(2), 284);
    EXPECT_EQ(d.litresOf(1), 300);
    EXPECT_EQ(d.litresOf(99), 0);
    EXPECT_EQ(d.invoices, Amount(8530));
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
