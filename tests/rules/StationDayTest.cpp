// The station's day without a window: shift litres and the reading each shift starts from,
// across shifts and across days; the fuel's price with tax; the refusals of a posting and of
// a payment; the three shifts posted as one unit; the payments written with their
// particulars; the figures of the day and of each group, and the line below the money
// count. Every figure is worked out by hand from the readings and payments written here.
#include "RulesFixture.h"
#include "kernel/Clock.h"
#include "kernel/Globals.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "rules/StationDay.h"
#include "support/SharedDatabase.h"
#include "support/ShortWaits.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

class StationDayTest : public test::RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        for (const char *table : {"F_INDEX", "VCR_P", "F_VCR_P_INFOS", "T_CPT", "T_CUVE", "T_CARB"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        // Fuel 1 at 20.00 + 10 % = 22.00 a litre; fuel 2 at 41.97 + 19 % = 49.9443, kept as
        // 49.94 in the readings' price column.
        exec("INSERT INTO T_CARB (ID_CARB, NO_ORD, LIBELLE, QT_ST, TVA, P_VENTE) VALUES (1, 10, 'GASOIL', 50000, 10, 20)");
        exec("INSERT INTO T_CARB (ID_CARB, NO_ORD, LIBELLE, QT_ST, TVA, P_VENTE) VALUES (2, 20, 'SUPER', 50000, 19, 41.97)");
        exec("INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST, NO_ORD) VALUES (1, 1, 'CUVE GASOIL', 30000, 10000, 10)");
        exec("INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST, NO_ORD) VALUES (2, 2, 'CUVE SUPER', 30000, 10000, 20)");
        exec("INSERT INTO T_CPT (ID_CPT, ID_CUVE, NO_ORD, LIBELLE) VALUES (11, 1, 10, 'POMPE 1')");
        exec("INSERT INTO T_CPT (ID_CPT, ID_CUVE, NO_ORD, LIBELLE) VALUES (12, 2, 20, 'POMPE 2')");
    }
    // A shift row written by hand, its litres from its readings.
    static void reading(int id, int meter, const QDate &day, int shift, int oldReading, int newReading, int group,
                        const char *price = "22.00")
    {
        exec(QStringLiteral("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, DATE_IDX, NO_TEAM, OLD_INDEX, NEW_INDEX, QTE, "
                            "ID_GRP_POMPISTE, P_UNIT) VALUES (%1, %1, %2, '%3', %4, %5, %6, %7, %8, %9)")
                 .arg(id + 900000)
                 .arg(meter)
                 .arg(day.toString(Qt::ISODate))
                 .arg(shift)
                 .arg(oldReading)
                 .arg(newReading)
                 .arg(std::max(0, newReading - oldReading))
                 .arg(group)
                 .arg(QString::fromLatin1(price)));
    }
    static void payment(int id, int group, const QDate &day, const char *amount, int kind = pkCash)
    {
        exec(QStringLiteral("INSERT INTO VCR_P (ID_VCR, NUM_VCR, DATE_VCR, ID_GRP_POMPISTE, TYPE_VCR, MONTANT) "
                            "VALUES (%1, %2, '%3', %4, %5, %6)")
                 .arg(id + 900000)
                 .arg(id)
                 .arg(day.toString(Qt::ISODate))
                 .arg(group)
                 .arg(kind)
                 .arg(QString::fromLatin1(amount)));
    }
    static qint64 scalar(const QString &sql)
    {
        DataSet ds = Query(db(), sql).open();
        ds.first();
        return ds.field(0).asInteger();
    }
    static Amount money(const char *text) { return Amount::fromText(QString::fromLatin1(text)); }
    // The meter's day as the readings page opens it: its missing rows made first, in a unit.
    static MeterReadings begun(StationDay &day, int meter)
    {
        MeterReadings readings = day.LoadMeter(meter);
        if (readings.shiftsMissing) {
            EXPECT_TRUE(test::unitStored(RunUnit(db(), [&] { day.MakeMissingShifts(test::programStamp(), meter); })));
            readings = day.LoadMeter(meter);
        }
        EXPECT_FALSE(readings.shiftsMissing);
        return readings;
    }

    const QDate day = QDate(2026, 7, 15);
};

TEST_F(StationDayTest, ShiftLitresCountOnlyATypedReadingAboveTheOldOne)
{
    const struct {
        qint64 oldReading, newReading, litres;
    } cases[] = {
        {0, 0, 0},          // nothing read
        {500, 0, 0},        // the new reading not typed yet
        {500, 700, 200},
        {700, 700, 0},      // a pump that stood still
        {900, 800, 0},      // below the old reading: no litres (the posting refuses it)
        {0, 1, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StationDay::ShiftLitres(c.oldReading, c.newReading), c.litres) << c.oldReading << " " << c.newReading;
}

TEST_F(StationDayTest, AShiftStartsFromTheLastReadingBeforeItThatDayOrTheDayBefore)
{
    // The day before: 500 -> 700 -> 900, and its third shift left unread.
    const QDate yesterday = day.addDays(-1);
    reading(1, 11, yesterday, 1, 500, 700, 1);
    reading(2, 11, yesterday, 2, 700, 900, 2);
    reading(3, 11, yesterday, 3, 900, 0, 3);
    // Meter 12 was last read three days before.
    reading(4, 12, day.addDays(-3), 1, 40, 75, 1, "49.94");
    StationDay today(db(), day);
    const auto shifts = [](qint64 old1, qint64 new1, qint64 new2) {
        std::array<ShiftReading, 3> s;
        s[0].oldReading = old1;
        s[0].newReading = new1;
        s[1].newReading = new2;
        return s;
    };
    const struct {
        const char *what;
        int meter;
        std::array<ShiftReading, 3> typed;
        int shift;
        qint64 expected;
    } cases[] = {
        {"the first shift from the day before's last typed reading", 11, shifts(0, 0, 0), 0, 900},
        {"the first shift from its own typed old reading", 11, shifts(880, 0, 0), 0, 880},
        {"the second shift from the first's new reading", 11, shifts(900, 1000, 0), 1, 1000},
        {"the third shift past an unread second shift", 11, shifts(900, 1000, 0), 2, 1000},
        {"the third shift from the second's new reading", 11, shifts(900, 1000, 1150), 2, 1150},
        {"shifts all unread: the first shift's old reading", 11, shifts(900, 0, 0), 2, 900},
        {"a meter last read days before", 12, shifts(0, 0, 0), 0, 75},
        {"a meter never read", 13, shifts(0, 0, 0), 0, 0},
        {"no meter", -1, shifts(0, 0, 0), 1, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(today.ReadingBefore(c.meter, c.typed, c.shift), c.expected) << c.what;
    // The day before, seen from its own day, starts from nothing.
    EXPECT_EQ(StationDay(db(), yesterday).PreviousReading(11), 0);
    EXPECT_EQ(StationDay(db(), day.addDays(-2)).PreviousReading(12), 75);
}

// Two stations open the same meter's day at the same moment: the other station begins the
// day while this one is making its rows (after its first row is written, not committed).
// The day keeps three rows, one per shift, which both stations then read; the other
// station, which waited for this one, makes none (told of the wait that ran out here,
// where one thread cannot end this station's unit meanwhile).
TEST_F(StationDayTest, TwoStationsOpeningAMetersDayAtOnceStoreItsThreeShiftRowsOnce)
{
    const test::ShortWaits shortLock(Database::AnswerWaitMs, Database::ProbeTimeoutS, 1);
    test::SecondConnection other(db());
    StationDay here(db(), day);
    const auto [mine, theirs, otherRan] =
        test::SaveAtOnce(db(), other.db, [&] { here.MakeMissingShifts(test::programStamp(), 11); },
                         [&] { StationDay(other.db, day).MakeMissingShifts(test::programStamp(), 11); });
    ASSERT_TRUE(otherRan);
    EXPECT_TRUE(mine.stored());
    EXPECT_FALSE(theirs.stored());
    EXPECT_FALSE(other.db.inTransaction());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM F_INDEX WHERE ID_CPT=11"), 3);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT NO_TEAM) FROM F_INDEX WHERE ID_CPT=11 AND DATE_IDX='2026-07-15'"), 3);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT NO_INDEX) FROM F_INDEX WHERE ID_CPT=11"), 3);
    // The other station, beginning the day again, finds the rows and makes none.
    StationDay there(other.db, day);
    EXPECT_FALSE(there.LoadMeter(11).shiftsMissing);
    EXPECT_TRUE(test::unitStored(RunUnit(other.db, [&] { there.MakeMissingShifts(test::programStamp(), 11); })));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM F_INDEX WHERE ID_CPT=11"), 3);
    const MeterReadings seenHere = here.LoadMeter(11), seenThere = there.LoadMeter(11);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(seenHere.shifts[k].id, seenThere.shifts[k].id) << k + 1;
}

TEST_F(StationDayTest, ThePriceWithTaxIsRoundedToFourDecimalsHalvesToEven)
{
    exec("INSERT INTO T_CARB (ID_CARB, NO_ORD, LIBELLE, QT_ST, TVA, P_VENTE) VALUES (3, 30, 'GPL', 0, 12.5, 10.01)");
    exec("INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST, NO_ORD) VALUES (3, 3, 'CUVE GPL', 1000, 0, 30)");
    exec("INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST, NO_ORD) VALUES (4, 99, 'CUVE VIDE', 1000, 0, 40)");
    StationDay today(db(), day);
    // 20 x 10 / 100 = 2: 22.
    EXPECT_EQ(today.FuelPriceWithTax(1), money("22"));
    // 41.97 x 19 / 100 = 7.9743: 49.9443.
    EXPECT_EQ(today.FuelPriceWithTax(2), money("49.9443"));
    // 10.01 x 12.5 / 100 = 1.25125, half to even: 1.2512, so 11.2612.
    EXPECT_EQ(today.FuelPriceWithTax(3), money("11.2612"));
    // A tank whose fuel is missing, and a missing tank, give 0.
    EXPECT_EQ(today.FuelPriceWithTax(4), Amount());
    EXPECT_EQ(today.FuelPriceWithTax(77), Amount());
}

TEST_F(StationDayTest, APostingThatBreaksARuleIsRefusedAndWritesNothing)
{
    StationDay today(db(), day);
    MeterReadings meter = begun(today, 11);
    ASSERT_GE(meter.shifts[2].id, 0);
    const auto typed = [&](std::array<qint64, 3> olds, std::array<qint64, 3> news, std::array<qint64, 3> groups) {
        std::array<ShiftReading, 3> s = meter.shifts;
        for (int k = 0; k < 3; ++k) {
            s[k].oldReading = olds[k];
            s[k].newReading = news[k];
            s[k].group = groups[k];
        }
        return s;
    };
    const struct {
        const char *what;
        std::array<ShiftReading, 3> shifts;
        QString message;
        DayRefusal::Box box;
        int shift;
    } cases[] = {
        {"a negative old reading", typed({-500, 0, 0}, {100, 0, 0}, {1, 2, -1}),
         "L'index -500 est négatif : il ne peut pas être inférieur à 0 !", DayRefusal::OldReading, 0},
        {"a new reading the column cannot hold", typed({0, 100, 0}, {100, 2147483648LL, 0}, {1, 2, -1}),
         "L'index 2 147 483 648 est trop grand : il ne peut pas dépasser 2 147 483 647 !", DayRefusal::NewReading, 1},
        {"litres without their group", typed({0, 100, 250}, {100, 250, 0}, {1, -1, -1}),
         "Les pompistes de la 2ème équipe sont manquants !", DayRefusal::Group, 1},
        {"the same group on the three shifts", typed({0, 100, 250}, {100, 250, 300}, {2, 2, 2}),
         "Vous avez choisi les mêmes pompistes pour les 3 équipes !", DayRefusal::Group, 0},
        {"no group on any of the three shifts", typed({0, 0, 0}, {0, 0, 0}, {-1, -1, -1}),
         "Vous avez choisi les mêmes pompistes pour les 3 équipes !", DayRefusal::Group, 0},
        {"a meter running backwards", typed({0, 100, 250}, {100, 250, 200}, {1, 2, 3}),
         "Le nouvel index doit être  > ou = à l'ancien index !", DayRefusal::NewReading, 2},
    };
    const qint64 stock = scalar("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=1");
    for (const auto &c : cases) {
        std::array<ShiftReading, 3> shifts = c.shifts;
        try {
            today.PostMeter(test::programStamp(), 11, shifts, money("22"));
            ADD_FAILURE() << c.what << ": posted";
        } catch (const DayRefusal &refusal) {
            EXPECT_EQ(refusal.message, c.message) << c.what;
            EXPECT_EQ(refusal.box, c.box) << c.what;
            EXPECT_EQ(refusal.shift, c.shift) << c.what;
        }
        EXPECT_EQ(scalar("SELECT SUM(NEW_INDEX) FROM F_INDEX"), 0) << c.what;
    }
    EXPECT_EQ(scalar("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=1"), stock);
    // Two shifts sharing a group, the third with none and no litres: posted.
    std::array<ShiftReading, 3> shared = typed({0, 100, 0}, {100, 250, 0}, {2, 2, -1});
    ASSERT_TRUE(RunUnit(db(), [&] { today.PostMeter(test::programStamp(), 11, shared, money("22")); }));
    EXPECT_EQ(scalar("SELECT SUM(QTE) FROM F_INDEX"), 250);
}

TEST_F(StationDayTest, ADayPostedAndPaidGivesItsFiguresAndTheGroupsMoneyLine)
{
    StationDay today(db(), day);
    // A meter's first day: its three rows are made at the fuel's price with tax.
    MeterReadings m11 = begun(today, 11);
    MeterReadings m12 = begun(today, 12);
    EXPECT_EQ(m11.price, money("22"));
    EXPECT_EQ(m12.price, money("49.94"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM F_INDEX WHERE DATE_IDX='%1'").arg(day.toString(Qt::ISODate))), 6);
    // Meter 11: 500 -> 700 (group 1), 700 -> 900 (group 2), 900 -> 1000 (group 3).
    std::array<ShiftReading, 3> s = m11.shifts;
    s[0].oldReading = 500, s[0].newReading = 700, s[0].group = 1;
    s[1].oldReading = 700, s[1].newReading = 900, s[1].group = 2;
    s[2].oldReading = 900, s[2].newReading = 1000, s[2].group = 3;
    ASSERT_TRUE(RunUnit(db(), [&] { today.PostMeter(test::programStamp(), 11, s, m11.price); }));
    EXPECT_EQ(s[0].litres, 200);
    EXPECT_EQ(s[2].litres, 100);
    // Meter 12: 1000 -> 1010 (group 1), the other shifts unread.
    std::array<ShiftReading, 3> t = m12.shifts;
    t[0].oldReading = 1000, t[0].newReading = 1010, t[0].group = 1;
    ASSERT_TRUE(RunUnit(db(), [&] { today.PostMeter(test::programStamp(), 12, t, m12.price); }));
    // Read back: 500 litres at 22.00 = 11 000.00; 10 litres at 49.94 = 499.40.
    m11 = today.LoadMeter(11);
    EXPECT_EQ(m11.litres(), 500);
    EXPECT_EQ(m11.amount(), money("11000"));
    EXPECT_EQ(today.LoadMeter(12).amount(), money("499.40"));
    EXPECT_EQ(today.LitresByMeter(), (QHash<int, qint64>{{11, 500}, {12, 10}}));
    // The fuel's stock follows the posted litres.
    EXPECT_EQ(scalar("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=1"), 10000 - 500);

    // Group 1: 4 000.00 cash and a 500.00 cheque; group 2: 4 400.00; group 3: 2 300.00;
    // a payment of the day before counts for no one today.
    payment(1, 1, day, "4000");
    payment(2, 1, day, "500", pkCheque);
    payment(3, 2, day, "4400");
    payment(4, 3, day, "2300", pkCard);
    payment(5, 1, day.addDays(-1), "999");
    // Group 1 sold 200 x 22 + 10 x 49.94 = 4 899.40 and paid 4 500.00.
    const DayFigures g1 = today.GroupFigures(1);
    EXPECT_EQ(g1.sales, money("4899.40"));
    EXPECT_EQ(g1.payments, money("4500"));
    EXPECT_EQ(g1.difference(), money("399.40"));
    EXPECT_FALSE(g1.covered());
    // Group 2 sold 200 x 22 = 4 400.00 and paid as much.
    const DayFigures g2 = today.GroupFigures(2);
    EXPECT_EQ(g2.difference(), Amount());
    EXPECT_TRUE(g2.covered());
    // Group 3 sold 100 x 22 = 2 200.00 and paid 100.00 more.
    const DayFigures g3 = today.GroupFigures(3);
    EXPECT_EQ(g3.difference(), money("-100"));
    EXPECT_TRUE(g3.covered());
    // The day: 11 499.40 sold, 11 200.00 paid.
    const DayFigures all = today.Figures();
    EXPECT_EQ(all.sales, money("11499.40"));
    EXPECT_EQ(all.payments, money("11200"));
    EXPECT_EQ(all.difference(), money("299.40"));
    // The money line: 400.00 counted against 399.40 owed leaves 0.60; a group that paid
    // 100.00 more than it sold has its 100.00 taken from the 50.00 it counted.
    EXPECT_EQ(StationDay::MoneyLeft(money("400"), g1), money("0.60"));
    EXPECT_EQ(StationDay::MoneyLeft(money("50"), g3), money("-50"));
    EXPECT_EQ(StationDay::MoneyLeft(Amount(), g1), money("-399.40"));
}

TEST_F(StationDayTest, APaymentThatBreaksARuleIsRefused)
{
    const auto make = [](int kind, const char *amount, qint64 count = 0, qint64 account = 7, const char *cheque = "C1",
                         const char *bank = "BNA") {
        GroupPayment p;
        p.kind = kind;
        p.amount = Amount::fromText(QString::fromLatin1(amount));
        p.amountShown = *amount && QLatin1String(amount) != QLatin1String("0");
        p.count = count;
        p.account = account;
        p.chequeNumber = QString::fromLatin1(cheque);
        p.bank = QString::fromLatin1(bank);
        return p;
    };
    const struct {
        const char *what;
        GroupPayment payment;
        bool whole;
        QString message;   // empty: accepted
        DayRefusal::Box box;
    } cases[] = {
        {"negative cash", make(pkCash, "-50"), false, "Un versement ne peut pas être négatif !", DayRefusal::PaymentAmount},
        {"a negative count of vouchers", make(pkVoucher, "0", -2), false, "Un versement ne peut pas être négatif !",
         DayRefusal::PaymentAmount},
        {"a cheque without its number", make(pkCheque, "100", 0, 7, " ", "BNA"), false, "Le N° de chèque est manquant !",
         DayRefusal::ChequeNumber},
        {"a cheque without its bank", make(pkCheque, "100", 0, 7, "C1", ""), true, "La banque est manquante !",
         DayRefusal::Bank},
        {"a deferred payment without account, saving the page", make(pkDeferred, "100", 0, -1), true,
         "Le Client est manquant !", DayRefusal::Account},
        {"a deferred payment without account, entering its row", make(pkDeferred, "100", 0, -1), false,
         "Le type de versement est manquant !", DayRefusal::Account},
        {"a cheque of no amount, to be deleted", make(pkCheque, "0", 0, 7, "", ""), false, "", DayRefusal::PaymentAmount},
        {"a cheque showing 0.00 without its number", make(pkCheque, "0.00", 0, 7, "", "BNA"), false,
         "Le N° de chèque est manquant !", DayRefusal::ChequeNumber},
        {"a deferred payment showing 0.00 without account", make(pkDeferred, "0.00", 0, -1), true,
         "Le Client est manquant !", DayRefusal::Account},
        {"cash", make(pkCash, "12.50"), false, "", DayRefusal::PaymentAmount},
        {"vouchers", make(pkVoucher, "220", 10), false, "", DayRefusal::PaymentAmount},
    };
    for (const auto &c : cases) {
        try {
            StationDay::CheckPayment(c.payment, c.whole);
            EXPECT_TRUE(c.message.isEmpty()) << c.what << ": accepted";
        } catch (const DayRefusal &refusal) {
            EXPECT_EQ(refusal.message, c.message) << c.what;
            EXPECT_EQ(refusal.box, c.box) << c.what;
        }
    }
}

TEST_F(StationDayTest, APaymentIsWrittenWithItsParticularsChangedAndDeleted)
{
    StationDay today(db(), day);
    // The group's numbers run on across days: its last is 4.
    payment(4, 1, day.addDays(-2), "10");
    GroupPayment cheque;
    cheque.kind = pkCheque;
    cheque.amount = money("750.25");
    cheque.chequeNumber = QStringLiteral(" 00123 ");
    cheque.bank = QStringLiteral("BNA");
    ASSERT_TRUE(RunUnit(db(), [&] { today.SavePayments(test::programStamp(), 1, {cheque}); }));
    // A new payment of no amount writes nothing.
    GroupPayment none;
    ASSERT_TRUE(RunUnit(db(), [&] { today.SavePayments(test::programStamp(), 1, {none}); }));
    QList<GroupPayment> stored = today.GroupPayments(1);
    ASSERT_EQ(stored.size(), 1);
    const GroupPayment p = stored.first();
    EXPECT_EQ(p.kind, pkCheque);
    EXPECT_EQ(p.amount, money("750.25"));
    EXPECT_TRUE(p.particulars);
    EXPECT_EQ(p.chequeNumber, QStringLiteral("00123"));
    EXPECT_EQ(p.bank, QStringLiteral("BNA"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NUM_VCR FROM VCR_P WHERE ID_VCR=%1").arg(p.id)), 5);

    GroupPayment changed = p;
    changed.amount = money("800");
    changed.bank = QStringLiteral("STB");
    ASSERT_TRUE(RunUnit(db(), [&] { today.SavePayments(test::programStamp(), 1, {changed}); }));
    stored = today.GroupPayments(1);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().amount, money("800"));
    EXPECT_EQ(stored.first().bank, QStringLiteral("STB"));

    // A stored payment brought to no amount goes with its particulars.
    changed = stored.first();
    changed.amount = Amount();
    ASSERT_TRUE(RunUnit(db(), [&] { today.SavePayments(test::programStamp(), 1, {changed}); }));
    EXPECT_TRUE(today.GroupPayments(1).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM F_VCR_P_INFOS WHERE ID_VCR=%1").arg(p.id)), 0);
}

TEST_F(StationDayTest, ADeletedPaymentTakesItsParticularsAlong)
{
    payment(1, 1, day, "300", pkCheque);
    payment(2, 1, day, "40");
    exec("INSERT INTO F_VCR_P_INFOS (ID_VCR, ID_TERME, NO_CHQ, BNQ, ID_TAC, NBRE) VALUES (900001, -1, 'C9', 'BNA', -1, 0)");
    ASSERT_TRUE(test::unitStored(RunUnit(db(), [] { StationDay::DeletePayment(db(), 900001); })));
    // A payment without particulars goes as well.
    ASSERT_TRUE(test::unitStored(RunUnit(db(), [] { StationDay::DeletePayment(db(), 900002); })));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM VCR_P"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM F_VCR_P_INFOS"), 0);
    // One another station deleted meanwhile is refused, not reported as deleted.
    EXPECT_THROW(StationDay::DeletePayment(db(), 900001), RowChangedElsewhere);
    db().rollback();
}

TEST_F(StationDayTest, ADeletedReadingGivesItsLitresBackToTheStock)
{
    reading(1, 11, day, 1, 500, 700, 1);
    EXPECT_EQ(scalar("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=1"), 10000 - 200);
    EXPECT_EQ(scalar("SELECT QT_ST FROM T_CARB WHERE ID_CARB=1"), 50000 - 200);
    ASSERT_TRUE(test::unitStored(RunUnit(db(), [] { StationDay::DeleteReading(db(), 900001); })));
    EXPECT_EQ(scalar("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=1"), 10000);
    EXPECT_EQ(scalar("SELECT QT_ST FROM T_CARB WHERE ID_CARB=1"), 50000);
    // A row another station deleted meanwhile is refused, not reported as deleted.
    EXPECT_THROW(StationDay::DeleteReading(db(), 900001), RowChangedElsewhere);
    db().rollback();
}

} // namespace
