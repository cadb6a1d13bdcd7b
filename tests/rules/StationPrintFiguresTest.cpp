// The figures the station's prints and the payments page show, as the rules make them: a
// meter's day and the meters by fuel, the consumption of meters over a period, the day's
// recap by group and by family, the day's money, the groups' takings against their
// readings, each fuel's litres and amount over a period, and the totals under the payment
// grids. Every expected figure is worked out by hand from the fixture.
#include "rules/PaymentsRegister.h"
#include "rules/StationDay.h"
#include "StationRulesData.h"

#include <gtest/gtest.h>

using namespace test;

namespace {

Amount money(const char16_t *text)
{
    return Amount::fromText(text);
}

// ---- Values only

TEST(StationPrintFigures, AMetersConsumptionAndTheTotalsOfMeters)
{
    // Meter A: shift 1 read on two days at two prices (100 litres at 30.50, then 50 at
    // 31.00), shift 2 not typed yet (new reading 0). Meter B: shift 2 40 litres at 20.00,
    // shift 3 below its old reading (a roll-over typed wrong) gives none.
    const MeterConsumption a = MeterConsumptionOf(
        {QVector<ShiftRead>{{1000, 1100, money(u"30.50")}, {1100, 1150, money(u"31.00")}},
         QVector<ShiftRead>{{500, 0, money(u"31.00")}}, QVector<ShiftRead>{}});
    EXPECT_EQ(a.litres, (std::array<qint64, 3>{150, 0, 0}));
    EXPECT_EQ(a.total, 150);
    EXPECT_EQ(a.amount, money(u"4600.00"));  // 3 050.00 + 1 550.00
    EXPECT_EQ(a.price, money(u"31.00"));     // the last reading read
    const MeterConsumption b = MeterConsumptionOf(
        {QVector<ShiftRead>{}, QVector<ShiftRead>{{2000, 2040, money(u"20.00")}}, QVector<ShiftRead>{{9990, 10, money(u"20.00")}}});
    EXPECT_EQ(b.litres, (std::array<qint64, 3>{0, 40, 0}));
    EXPECT_EQ(b.total, 40);
    EXPECT_EQ(b.amount, money(u"800.00"));
    EXPECT_EQ(b.price, money(u"20.00"));
    const MeterConsumption none = MeterConsumptionOf({});
    EXPECT_EQ(none.total, 0);
    EXPECT_EQ(none.price, Amount());

    // Two shifts and two fuels together: shift by shift, and the last meter's price.
    const MeterConsumption ab = ConsumptionTotalOf({a, b});
    EXPECT_EQ(ab.litres, (std::array<qint64, 3>{150, 40, 0}));
    EXPECT_EQ(ab.total, 190);
    EXPECT_EQ(ab.amount, money(u"5400.00"));
    EXPECT_EQ(ab.price, money(u"20.00"));
    // A last meter without reading shows no price.
    const MeterConsumption withNone = ConsumptionTotalOf({a, none});
    EXPECT_EQ(withNone.total, 150);
    EXPECT_EQ(withNone.amount, money(u"4600.00"));
    EXPECT_EQ(withNone.price, Amount());
    EXPECT_EQ(ConsumptionTotalOf({}).amount, Amount());
}

TEST(StationPrintFigures, TheTotalsUnderThePaymentGrids)
{
    auto payment = [](int kind, const char16_t *amount, qint64 count = 0, bool particulars = false) {
        GroupPayment p;
        p.kind = kind;
        p.amount = money(amount);
        p.count = count;
        p.particulars = particulars;
        return p;
    };
    // Cash 10.00 and 0.05; vouchers: 3 handed in for 1 000.00, and 1 500.00 whose
    // particulars are missing (its vouchers are not counted); a cheque of 700.00; a kind
    // beyond the five, nowhere.
    const auto totals = StationDay::PaymentTotals({payment(pkCash, u"10.00"), payment(pkVoucher, u"1000.00", 3, true),
                                                   payment(pkCash, u"0.05"), payment(pkVoucher, u"1500.00", 4, false),
                                                   payment(pkCheque, u"700.00"), payment(7, u"5.00")});
    const struct {
        int kind;
        const char16_t *total;
        qint64 count;
    } expected[] = {{pkCash, u"10.05", 2}, {pkVoucher, u"2500.00", 3}, {pkDeferred, u"0", 0}, {pkCheque, u"700.00", 1},
                    {pkCard, u"0", 0}};
    for (const auto &e : expected) {
        EXPECT_EQ(totals[e.kind].total, money(e.total)) << e.kind;
        EXPECT_EQ(totals[e.kind].count, e.count) << e.kind;
    }
}

// ---- On the database

class StationPrintFiguresDay : public StationRulesData {
protected:
    void SetUp() override
    {
        StationRulesData::SetUp();
        for (const char *table : {"F_VCR_P_INFOS", "VCR_P", "FVCR", "FCL", "FDEP"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        station();
        family(1, "ESSENCE");
        family(2, "GASOIL");
        exec("UPDATE T_CARB SET ID_FAM=2 WHERE ID_CARB=2");
        meter(14, 40, "POMPE 4", 6);  // super, never read
        exec("INSERT INTO T_POMPISTE (ID_POMPISTE, NOM) VALUES (1, 'ALI')");
        exec("INSERT INTO T_POMPISTE (ID_POMPISTE, NOM) VALUES (2, 'OMAR')");
        exec("INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2, NO_GRP) VALUES (4, 1, 2, 10)");
        exec("INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2, NO_GRP) VALUES (5, 2, -1, 20)");
        exec("INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2, NO_GRP) VALUES (6, 1, -1, 30)");
        // The day: gasoil meter 11 sells 100 litres (group 4) then 60 (group 5), its third
        // shift not read; gasoil meter 12 40 litres (group 4); super meter 13 25 litres at
        // 20.00 (group 5). Meter 11 sells 100 litres the day before and 10 the day after.
        shift(1, 11, day, 1, 1000, 1100, 100, "30.50", 4);
        shift(2, 11, day, 2, 1100, 1160, 60, "30.50", 5);
        shift(3, 11, day, 3, 1160, 0, 0, "30.50", -1);
        shift(4, 12, day, 1, 500, 540, 40, "30.50", 4);
        shift(5, 13, day, 1, 200, 225, 25, "20.00", 5);
        shift(6, 11, day.addDays(-1), 1, 900, 1000, 100, "30.50", 4);
        shift(7, 11, day.addDays(1), 1, 1160, 1170, 10, "30.50", 4);
        // Hand-ins of the day: group 4 3 000.00 cash, 1 000.00 vouchers, 500.00 by card;
        // group 5 2 000.00 cash; group 6, which sold nothing, 150.00 cash; 999.00 the day
        // before.
        payment(1, 4, 0, day, "3000.00");
        payment(2, 4, 1, day, "1000.00");
        payment(3, 4, 4, day, "500.00");
        payment(4, 5, 0, day, "2000.00");
        payment(5, 6, 0, day, "150.00");
        payment(6, 5, 0, day.addDays(-1), "999.00");
        exec("INSERT INTO FCL (ID_CLIENT, NOM) VALUES (1, 'SARL ALPHA')");
        exec("INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, MONTANT, CHQ) VALUES (1, 1, -1, '2026-03-10', 1500.25, 0)");
        exec("INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, MONTANT, CHQ) VALUES (2, 1, -1, '2026-03-09', 80, 0)");
        exec("INSERT INTO FDEP (ID_DEP, DATE_DEP, MONTANT, LIBELLE) VALUES (1, '2026-03-10', 300, 'Eau')");
    }
    static void shift(int id, int meter, const QDate &date, int team, int oldReading, int newReading, int litres,
                      const char *price, int group)
    {
        exec(QStringLiteral("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, P_UNIT, DATE_IDX, "
                            "TIME_IDX, NO_TEAM, ID_GRP_POMPISTE) VALUES (%1, %1, %2, %3, %4, %5, %6, %7, '08:00:00', %8, %9)")
                 .arg(id).arg(meter).arg(oldReading).arg(newReading).arg(litres)
                 .arg(QLatin1String(price), sqlDate(date)).arg(team).arg(group));
    }
    static void payment(int id, int group, int kind, const QDate &date, const char *amount)
    {
        exec(QStringLiteral("INSERT INTO VCR_P (ID_VCR, NUM_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_GRP_POMPISTE) "
                            "VALUES (%1, %1, %2, %3, %4, %5)")
                 .arg(id).arg(kind).arg(sqlDate(date), QLatin1String(amount)).arg(group));
    }
    static QStringList lines(const QVector<RecapGroupLine> &lines)
    {
        QStringList out;
        for (const RecapGroupLine &l : lines)
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(l.group)
                       .arg(l.label, l.sold.toFixed(2), l.cash.toFixed(2), l.handedIn.toFixed(2), l.difference().toFixed(2));
        return out;
    }

    const QDate day{2026, 3, 10};
};

TEST_F(StationPrintFiguresDay, AMetersDayAndTheMetersByFuel)
{
    // Meter 11: opens on shift 1's old reading, closes on shift 2's new one (shift 3 is not
    // read), 100 + 60 litres.
    const MeterDay m = MeterDayOf(db(), 11, day);
    EXPECT_TRUE(m.read);
    EXPECT_EQ(m.opening, 1000);
    EXPECT_EQ(m.closing, 1160);
    EXPECT_EQ(m.litres, 160);
    EXPECT_FALSE(MeterDayOf(db(), 14, day).read);
    EXPECT_EQ(LastReadingUpTo(db(), 11, day), 1160);
    EXPECT_EQ(LastReadingUpTo(db(), 11, day.addDays(1)), 1170);
    EXPECT_EQ(LastReadingUpTo(db(), 12, day.addDays(-1)), 0);

    // Super (meters 13 and 14) then gasoil (11 and 12); the last meter of each fuel
    // carries the fuel's litres: 25 + 0, and 160 + 40.
    const QVector<PumpDay> pumps = PumpsDayOf(db(), day);
    QStringList shown;
    for (const PumpDay &p : pumps)
        shown << QStringLiteral("%1 %2 %3 %4")
                     .arg(p.meter)
                     .arg(p.litres())
                     .arg(p.fuelLitres ? QString::number(*p.fuelLitres) : QStringLiteral("-"))
                     .arg(p.fuelPumps);
    EXPECT_EQ(shown, (QStringList{"13 25 - 0", "14 0 25 2", "11 160 - 0", "12 40 200 2"}));
}

TEST_F(StationPrintFiguresDay, TheDaysRecapByGroupAndByFamily)
{
    // By label: ALI (group 6), ALI - OMAR (4), OMAR (5). Group 4 sold (100 + 40) x 30.50,
    // group 5 60 x 30.50 + 25 x 20.00; the difference is what was handed in beyond the sales.
    EXPECT_EQ(lines(RecapGroupsOf(db(), day)), (QStringList{"6 ALI 0.00 150.00 150.00 150.00",
                                                           "4 ALI - OMAR 4270.00 3000.00 4500.00 230.00",
                                                           "5 OMAR 2330.00 2000.00 2000.00 -330.00"}));
    const QVector<std::pair<qint64, QString>> families = FamiliesSoldOn(db(), day);
    ASSERT_EQ(families.size(), 2);
    EXPECT_EQ(families[0].first, 1);
    EXPECT_EQ(families[0].second.trimmed(), QStringLiteral("ESSENCE"));
    EXPECT_EQ(families[1].first, 2);
    EXPECT_EQ(lines(FamilySoldOn(db(), day, 2)),
              (QStringList{"4 ALI - OMAR 4270.00 0.00 0.00 -4270.00", "5 OMAR 1830.00 0.00 0.00 -1830.00"}));
    EXPECT_EQ(lines(FamilySoldOn(db(), day, 1)), (QStringList{"5 OMAR 500.00 0.00 0.00 -500.00"}));

    // The day's money: the readings 200 x 30.50 + 25 x 20.00; cash 3 000 + 2 000 + 150,
    // the rest 1 500; net cash 5 150.00 + 1 500.25 - 300.00.
    const DayMoney dayMoney = DayMoneyOf(db(), day);
    EXPECT_EQ(dayMoney.gross, Amount::fromText(u"6600.00"));
    EXPECT_EQ(dayMoney.cash, Amount::fromText(u"5150.00"));
    EXPECT_EQ(dayMoney.others, Amount::fromText(u"1500.00"));
    EXPECT_EQ(dayMoney.customers, Amount::fromText(u"1500.25"));
    EXPECT_EQ(dayMoney.expenses, Amount::fromText(u"300.00"));
    EXPECT_EQ(dayMoney.net(), Amount::fromText(u"6350.25"));
}

TEST_F(StationPrintFiguresDay, TheGroupsTakingsAgainstTheirReadings)
{
    // Over the day and the next, by group number: group 4 sold 150 x 30.50 and handed in
    // 4 500.00; group 5 2 330.00 against 2 000.00; group 6 only handed in 150.00. The day
    // before counts nowhere.
    const PeriodTakings t = TakingsOf(db(), day, day.addDays(1));
    QStringList shown;
    for (const GroupTakings &g : t.groups)
        shown << QStringLiteral("%1 %2 %3 %4")
                     .arg(g.group)
                     .arg(g.figures.sales.toFixed(2), g.figures.payments.toFixed(2), g.figures.difference().toFixed(2));
    EXPECT_EQ(shown, (QStringList{"4 4575.00 4500.00 75.00", "5 2330.00 2000.00 330.00", "6 0.00 150.00 -150.00"}));
    EXPECT_EQ(t.total.sales, Amount::fromText(u"6905.00"));
    EXPECT_EQ(t.total.payments, Amount::fromText(u"6650.00"));
    EXPECT_EQ(t.total.difference(), Amount::fromText(u"255.00"));
    EXPECT_TRUE(TakingsOf(db(), day.addDays(5), day.addDays(6)).groups.isEmpty());
}

TEST_F(StationPrintFiguresDay, EachFuelsLitresAndAmountOverAPeriod)
{
    const QHash<qint64, qint64> litres = FuelLitresOfDay(db(), day);
    EXPECT_EQ(litres.value(1), 25);
    EXPECT_EQ(litres.value(2), 200);
    // Over the day and the next: super 25 x 20.00; gasoil (200 + 10) x 30.50; a fuel not
    // sold none; the general total of the fuels given, and only of them.
    const PeriodFuelSales sales =
        FuelSalesOf(db(), {{1, Amount::fromText(u"20.00")}, {2, Amount::fromText(u"30.50")}, {3, Amount(99)}}, day, day.addDays(1));
    ASSERT_EQ(sales.fuels.size(), 3);
    EXPECT_EQ(sales.fuels[0].litres, 25);
    EXPECT_EQ(sales.fuels[0].amount, Amount::fromText(u"500.00"));
    EXPECT_EQ(sales.fuels[1].litres, 210);
    EXPECT_EQ(sales.fuels[1].amount, Amount::fromText(u"6405.00"));
    EXPECT_EQ(sales.fuels[2].litres, 0);
    EXPECT_EQ(sales.general, Amount::fromText(u"6905.00"));
    EXPECT_EQ(FuelSalesOf(db(), {{2, Amount::fromText(u"30.50")}}, day, day).general, Amount::fromText(u"6100.00"));
}

} // namespace
