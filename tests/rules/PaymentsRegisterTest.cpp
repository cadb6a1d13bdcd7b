// The money of a station's day as the rules sum it: the register's lines by attendant group,
// by customer and by expense, a group's hand-in by the kind of payment, a fuel's stock of
// the day; and the money a count of notes and coins makes, large counts included.
#include "rules/MoneyTotal.h"
#include "rules/PaymentsRegister.h"
#include "StationRulesData.h"

#include <gtest/gtest.h>

using namespace test;

namespace {

const char *const DayTables[] = {"F_VCR_P_INFOS", "VCR_P", "T_TAC", "FVCR", "FCL", "FDEP"};

class PaymentsRegister : public StationRulesData {
protected:
    void SetUp() override
    {
        StationRulesData::SetUp();
        clear();
        station();
        today = QDate(2026, 3, 10);
        exec("INSERT INTO T_POMPISTE (ID_POMPISTE, NOM) VALUES (1, 'ALI')");
        exec("INSERT INTO T_POMPISTE (ID_POMPISTE, NOM) VALUES (2, 'OMAR')");
        exec("INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2, NO_GRP) VALUES (4, 1, 2, 10)");
        exec("INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2, NO_GRP) VALUES (5, 2, -1, 20)");
        exec("INSERT INTO T_TAC (ID_TAC, NO_ORD, LIBELLE, VALEUR) VALUES (1, 1, 'BON 500', 500)");
        exec("INSERT INTO T_TAC (ID_TAC, NO_ORD, LIBELLE, VALEUR) VALUES (2, 2, 'BON 1000', 1000)");
        // Group 4 on the day: cash 10 000.00 then 0.05 (numbered 2 then 1), vouchers 2 x 500
        // twice and 1 x 1000, 1 200.00 deferred on DEBITS, a cheque of 700.00 and a card
        // payment of 99.99; 999.00 cash the day before. Group 5: 2 500.50 cash.
        payment(1, 4, 2, 0, today, "10000.00");
        payment(2, 4, 1, 0, today, "0.05");
        payment(3, 4, 3, 1, today, "1000.00", "1, 2, -1");
        payment(4, 4, 4, 1, today, "1000.00", "1, 2, -1");
        payment(5, 4, 5, 1, today, "1000.00", "2, 1, -1");
        payment(6, 4, 6, 2, today, "1200.00", "-1, 0, 1");
        payment(7, 4, 7, 3, today, "700.00");
        payment(8, 4, 8, 4, today, "99.99");
        payment(9, 4, 9, 0, today.addDays(-1), "999.00");
        payment(10, 5, 1, 0, today, "2500.50");
        // Customers: ALPHA 1 500.00 cash and 0.25 cash, BETA 250.25 by cheque; expenses.
        exec("INSERT INTO FCL (ID_CLIENT, NOM) VALUES (1, 'SARL ALPHA  ')");
        exec("INSERT INTO FCL (ID_CLIENT, NOM) VALUES (2, 'SPA BETA')");
        exec("INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, MONTANT, CHQ) VALUES (1, 1, -1, '2026-03-10', 1500, 0)");
        exec("INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, MONTANT, CHQ) VALUES (2, 1, -1, '2026-03-10', 0.25, 0)");
        exec("INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, MONTANT, CHQ, NO_CHQ) "
             "VALUES (3, 2, -1, '2026-03-10', 250.25, 1, '998877')");
        exec("INSERT INTO FDEP (ID_DEP, DATE_DEP, MONTANT, LIBELLE) VALUES (1, '2026-03-10', 300, 'Eau minérale ')");
        exec("INSERT INTO FDEP (ID_DEP, DATE_DEP, MONTANT, LIBELLE) VALUES (2, '2026-03-09', 150.50, 'Café')");
    }
    static void clear()
    {
        for (const char *table : DayTables)
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
    }
    // A group's payment of a kind; `infos` the voucher kind, its count and the term account.
    static void payment(int id, int group, int number, int kind, const QDate &date, const char *amount, const char *infos = nullptr)
    {
        exec(QStringLiteral("INSERT INTO VCR_P (ID_VCR, NUM_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_GRP_POMPISTE) "
                            "VALUES (%1, %2, %3, %4, %5, %6)")
                 .arg(id).arg(number).arg(kind).arg(sqlDate(date), QLatin1String(amount)).arg(group));
        if (infos)
            exec(QStringLiteral("INSERT INTO F_VCR_P_INFOS (ID_VCR, ID_TAC, NBRE, ID_TERME) VALUES (%1, %2)")
                     .arg(id).arg(QLatin1String(infos)));
    }
    static QStringList lines(const QVector<RegisterSum> &sums)
    {
        QStringList out;
        for (const RegisterSum &s : sums)
            out << QString("%1 %2 %3").arg(s.id).arg(s.name, s.amount.toFixed(2));
        out.sort();
        return out;
    }
    QDate today;
};

TEST_F(PaymentsRegister, TheDaysLinesSumEveryPaymentByGroupAndByCustomer)
{
    const PaymentsRegisterSums sums = PaymentsRegisterOf(db(), today);
    // Group 4: 10 000.05 cash + 3 000.00 vouchers + 1 200.00 + 700.00 + 99.99.
    EXPECT_EQ(lines(sums.attendantGroups), (QStringList{"4 ALI - OMAR 15000.04", "5 OMAR 2500.50"}));
    // Cheques count in the register's line too.
    EXPECT_EQ(lines(sums.customers), (QStringList{"1 SARL ALPHA 1500.25", "2 SPA BETA 250.25"}));
    EXPECT_EQ(lines(sums.expenses), (QStringList{"-1 Eau minérale 300.00"}));
}

TEST_F(PaymentsRegister, AGroupsDayByKindOfPayment)
{
    const GroupDayPayments p = GroupDayPaymentsOf(db(), 4, today);
    // Cash in the order numbered.
    EXPECT_EQ(p.cash, (QVector<Amount>{Amount::fromText(u"0.05"), Amount(10000)}));
    ASSERT_EQ(p.vouchers.size(), 2);
    EXPECT_EQ(p.vouchers[0].value, Amount(500));
    EXPECT_EQ(p.vouchers[0].amount, Amount(2000));
    EXPECT_EQ(p.vouchers[1].value, Amount(1000));
    EXPECT_EQ(p.vouchers[1].amount, Amount(1000));
    EXPECT_EQ(p.vouchersTotal, Amount(3000));
    ASSERT_EQ(p.terms.recordCount(), 1);
    EXPECT_EQ(p.terms.fieldAt(0, "MONTANT").asAmount(), Amount(1200));
    EXPECT_EQ(p.terms.fieldAt(0, "LIBELLE").asString().trimmed(), QStringLiteral("DEBITS"));
    EXPECT_EQ(CustomerDayCash(db(), 1, today), (QVector<Amount>{Amount(1500), Amount::fromText(u"0.25")}));
    EXPECT_TRUE(CustomerDayCash(db(), 2, today).isEmpty());

    // Over the two days, by kind: cash 10 000.05 + 999.00, vouchers 3 000, deferred 1 200,
    // cheque 700, card 99.99; a kind the columns do not hold, 5.00, counts in the total only.
    payment(11, 4, 10, 7, today, "5.00");
    const GroupHandIn handIn = GroupHandInOf(db(), 4, today.addDays(-1), today);
    QStringList byKind;
    for (const std::optional<Amount> &a : handIn.byKind)
        byKind << (a ? a->toFixed(2) : QStringLiteral("-"));
    EXPECT_EQ(byKind, (QStringList{"10999.05", "3000.00", "1200.00", "700.00", "99.99"}));
    EXPECT_EQ(handIn.total, Amount::fromText(u"16004.04"));
    // A group with cash only: the other kinds have none.
    const GroupHandIn cashOnly = GroupHandInOf(db(), 5, today, today);
    EXPECT_EQ(cashOnly.byKind[pkCash], Amount::fromText(u"2500.50"));
    EXPECT_FALSE(cashOnly.byKind[pkVoucher].has_value());
    EXPECT_EQ(cashOnly.total, Amount::fromText(u"2500.50"));
}

TEST_F(PaymentsRegister, AFuelsStockOfTheDay)
{
    // Gasoil: 1 000 adjusted in on the 9th; on the 10th 2.345 hl bought (234.5 litres, 234
    // whole), 120 sold, 30.5 lost; the 11th does not count.
    adjustment(1, 5, today.addDays(-1), "1000");
    purchase(1, "000010", 3, today, "08:00:00", 2, 7, "2.345");
    readingOn(1, 11, today, "09:00:00", 120);
    adjustment(2, 7, today, "-30.5");
    readingOn(2, 12, today.addDays(1), "09:00:00", 70);
    const FuelDayStock s = FuelDayStockOf(db(), 2, today, today.year());
    EXPECT_EQ(s.opening, 1000);
    EXPECT_EQ(s.delivered, 234);
    EXPECT_EQ(s.sold, 120);
    // The opening, plus what came in, less what was sold: 1 000 + 234 - 120; the day's
    // adjustment is not on the line.
    EXPECT_EQ(s.closing, 1114);
}

TEST_F(PaymentsRegister, TheRecapsGeneralLineAddsUpTheGroupsThatPrint)
{
    // Group 6 hands in 100.00 cash and takes 100.00 back on the card terminal: nothing in
    // all, so its line does not print and counts in no column; group 7 handed in nothing.
    exec("INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2, NO_GRP) VALUES (6, 1, -1, 30)");
    exec("INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2, NO_GRP) VALUES (7, 2, -1, 40)");
    payment(12, 6, 1, 0, today, "100.00");
    payment(13, 6, 2, 4, today, "-100.00");
    QVector<GroupHandIn> groups;
    for (qint64 g : {4, 5, 6, 7})
        groups.append(GroupHandInOf(db(), g, today.addDays(-1), today));
    EXPECT_TRUE(PrintsInRecap(groups[0]));
    EXPECT_TRUE(PrintsInRecap(groups[1]));
    EXPECT_FALSE(PrintsInRecap(groups[2]));
    EXPECT_FALSE(PrintsInRecap(groups[3]));

    const RecapTotals t = RecapGeneralLine(groups);
    QStringList byKind;
    for (const Amount &a : t.byKind)
        byKind << a.toFixed(2);
    // Cash 10 999.05 + 2 500.50; vouchers, deferred, cheque and card of group 4 alone.
    EXPECT_EQ(byKind, (QStringList{"13499.55", "3000.00", "1200.00", "700.00", "99.99"}));
    EXPECT_EQ(t.total, Amount::fromText(u"18499.54"));
    EXPECT_EQ(RecapGeneralLine({}).total, Amount());
}

TEST(MoneyTotal, CountsTimesValuesSummedWithoutWrapping)
{
    EXPECT_EQ(MoneyOf({}), Amount());
    // 32 767 notes of 2 000 (the most a count holds) make more than an int holds.
    EXPECT_EQ(MoneyOf({{32767, 2000}, {3, 5}, {0, 1000}}), Amount(65534015LL));
    // A count typed far too large makes a total beyond any amount: refused, not wrapped
    // into a figure that looks plausible.
    const qint64 huge = 922337203685477LL;  // the largest whole amount
    EXPECT_EQ(MoneyOf({{huge, 1}}), Amount(huge));
    EXPECT_THROW(MoneyOf({{huge, 2000}}), AmountOverflow);
    // Ten such rows would wrap a 64-bit sum round to -11 616.
    EXPECT_THROW(MoneyOf(QVector<MoneyPieces>(10, MoneyPieces{huge, 2000})), AmountOverflow);
    EXPECT_THROW(MoneyOf({{huge, 1}, {1, 1}}), AmountOverflow);
}

} // namespace
