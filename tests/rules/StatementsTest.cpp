// The partners' account statements without a window, the same documents and payments on the
// customer side and on the supplier side: the opening balance on the day before the period,
// the rows in time order with their running balance, the totals; a customer payment made a
// little before an invoice of about the same time follows it, a supplier payment keeps its
// time.
#include "rules/Statements.h"

#include "kernel/db/Query.h"
#include "support/SharedDatabase.h"

#include <gtest/gtest.h>

using namespace test;

namespace {

Amount A(const char *text)
{
    return Amount::fromText(QString::fromLatin1(text));
}

const int Partner = 41;

// One side's tables, as the fixture writes them.
struct SideTables {
    PartnerSide side;
    const char *card, *partner, *documents, *payments, *paymentKey, *paymentDate, *paymentTime;
    const char *paymentInvoice;  // a customer payment names its invoice, -1 for none
};

const SideTables Client = {PartnerSide::Client, "FCL", "ID_CLIENT", "FENT", "FVCR", "ID_VCR", "DATE_VCR", "TIME_VCR", ", ID_FACT"};
const SideTables Supplier = {PartnerSide::Supplier, "FFR", "ID_FOUR", "FENT_H", "FVFR", "ID_VFR", "DATE_VFR", "TIME_VFR", ""};

class Statements : public ::testing::Test {
protected:
    void SetUp() override
    {
        clear();
    }
    void TearDown() override
    {
        db().rollback();
        clear();
    }
    static void clear()
    {
        for (const SideTables *t : {&Client, &Supplier})
            for (const char *table : {t->card, t->documents, t->payments})
                Query(db(), QStringLiteral("DELETE FROM %1 WHERE %2=%3")
                                .arg(QLatin1String(table), QLatin1String(t->partner))
                                .arg(Partner))
                    .exec();
        db().commit();
    }
    static Database &db() { return sharedDatabase(); }
    static void card(const SideTables &t, const char *opening)
    {
        Query q(db(), QStringLiteral("INSERT INTO %1 (%2, NOM, OLDSOLDE) VALUES (:ID, 'PARTNER', :OLD)")
                          .arg(QLatin1String(t.card), QLatin1String(t.partner)));
        q.setParam("ID", Partner);
        q.setParam("OLD", A(opening));
        q.exec();
    }
    static void document(const SideTables &t, int id, const char *number, const QDate &day, const QTime &time, const char *ht,
                         const char *tva, const char *stamp = "0", const char *discount = "0", int sign = 1)
    {
        Query q(db(), QStringLiteral("INSERT INTO %1 (ID_FACT, NOFACT, DFACT, HFACT, %2, MP, AVOIR, MTHT, MTTVA, MTTMB, "
                                     "MTREMISE) VALUES (:ID, :NO, :D, :H, :P, 1, :S, :HT, :TVA, :TMB, :REM)")
                          .arg(QLatin1String(t.documents), QLatin1String(t.partner)));
        q.setParam("ID", id);
        q.setParam("NO", number);
        q.setParam("D", day);
        q.setParam("H", time);
        q.setParam("P", Partner);
        q.setParam("S", sign);
        q.setParam("HT", A(ht));
        q.setParam("TVA", A(tva));
        q.setParam("TMB", A(stamp));
        q.setParam("REM", A(discount));
        q.exec();
    }
    static void payment(const SideTables &t, int id, const QDate &day, const QTime &time, const char *amount, const char *label)
    {
        const bool invoice = *t.paymentInvoice != 0;
        Query q(db(), QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, MONTANT, LIBELLE%6) VALUES (:ID, :P, :D, :H, :M, :L%7)")
                          .arg(QLatin1String(t.payments), QLatin1String(t.paymentKey), QLatin1String(t.partner),
                               QLatin1String(t.paymentDate), QLatin1String(t.paymentTime), QLatin1String(t.paymentInvoice),
                               invoice ? QStringLiteral(", -1") : QString()));
        q.setParam("ID", id);
        q.setParam("P", Partner);
        q.setParam("D", day);
        q.setParam("H", time);
        q.setParam("M", A(amount));
        q.setParam("L", label);
        q.exec();
    }
    // The same account on either side: 1 000.00 brought forward, an invoice and a payment
    // in June, then two invoices, a credit note and two payments in July, one payment made
    // half a minute before the invoice it settles, and an invoice in August.
    static void account(const SideTables &t)
    {
        card(t, "1000.00");
        document(t, 8101, "000090", QDate(2026, 6, 20), QTime(9, 0), "200.00", "38.00");
        payment(t, 8201, QDate(2026, 6, 25), QTime(11, 0), "100.00", "VERSEMENT JUIN");
        document(t, 8102, "000101", QDate(2026, 7, 3), QTime(10, 0), "500.00", "95.00", "5.95", "10.00");
        payment(t, 8202, QDate(2026, 7, 3), QTime(9, 59, 30), "300.00", "ESPECES");
        document(t, 8103, "000102", QDate(2026, 7, 8), QTime(16, 30), "1000.00", "190.00");
        document(t, 8104, "000103", QDate(2026, 7, 10), QTime(12, 0), "-100.00", "-19.00", "0", "0", -1);
        payment(t, 8203, QDate(2026, 7, 12), QTime(8, 0), "250.00", "CHEQUE 55");
        document(t, 8105, "000104", QDate(2026, 8, 1), QTime(8, 0), "700.00", "0");
        db().commit();
    }
    static QStringList shown(const PartnerStatement &s)
    {
        QStringList out;
        for (const StatementRow &r : s.rows)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(r.date.isValid() ? r.date.toString("dd/MM") : QString(), r.label, r.debit.toFixed(2),
                            r.credit.toFixed(2), r.balance.toFixed(2))
                       .arg(r.id);
        return out;
    }
};

TEST_F(Statements, RowsInTimeOrderWithTheirRunningBalanceFromTheOpeningBalance)
{
    // Opening on 30 June: 1 000.00 + 238.00 (200.00 + 38.00) - 100.00 = 1 138.00.
    // Invoice 000101: 500.00 - 10.00 + 95.00 + 5.95 = 590.95; 000102: 1 190.00; credit note
    // 000103: -119.00, in the credit column.
    const QString opening = QStringLiteral("|Situation au 30/06/2026 ...|1138.00|0.00|1138.00|-1");
    const QString invoice101 = QStringLiteral("03/07|FACTURE N° 000101|590.95|0.00|%1|8102");
    const QString payment = QStringLiteral("03/07|ESPECES|0.00|300.00|%1|-1");
    const QString rest[] = {
        QStringLiteral("08/07|FACTURE N° 000102|1190.00|0.00|2618.95|8103"),
        QStringLiteral("10/07|AVOIR N° 000103|0.00|119.00|2499.95|8104"),
        QStringLiteral("12/07|CHEQUE 55|0.00|250.00|2249.95|-1"),
    };
    const struct {
        const SideTables *tables;
        QStringList firstRows;
    } cases[] = {
        // A customer's payment is placed 1/680 of a day later, 10:01:37: after the invoice.
        {&Client, {opening, invoice101.arg("1728.95"), payment.arg("1428.95")}},
        // A supplier's keeps its time, 09:59:30: before the invoice.
        {&Supplier, {opening, payment.arg("838.00"), invoice101.arg("1428.95")}},
    };
    for (const auto &c : cases) {
        clear();
        account(*c.tables);
        const PartnerStatement s = AccountStatement(db(), c.tables->side, Partner, QDate(2026, 7, 1), QDate(2026, 7, 31), 2026);
        EXPECT_EQ(shown(s), c.firstRows + QStringList(std::begin(rest), std::end(rest))) << c.tables->card;
        EXPECT_EQ(s.opening, A("1138.00"));
        // 1 138.00 + 590.95 + 1 190.00; 300.00 + 119.00 + 250.00.
        EXPECT_EQ(s.debit, A("2918.95"));
        EXPECT_EQ(s.credit, A("669.00"));
        EXPECT_EQ(s.closing, A("2249.95"));
    }
    clear();
    account(Client);
    const PartnerStatement s = AccountStatement(db(), PartnerSide::Client, Partner, QDate(2026, 7, 1), QDate(2026, 7, 31), 2026);
    ASSERT_EQ(s.rows.size(), 6u);
    // 09:59:30 and 127.059 seconds.
    EXPECT_EQ(s.rows[2].time, QTime(10, 1, 37, 59));
}

TEST_F(Statements, AnOpeningBalanceOfZeroMakesNoRow)
{
    card(Client, "0");
    document(Client, 8102, "000101", QDate(2026, 7, 3), QTime(10, 0), "100.00", "19.00");
    db().commit();
    const PartnerStatement s = AccountStatement(db(), PartnerSide::Client, Partner, QDate(2026, 7, 1), QDate(2026, 7, 31), 2026);
    EXPECT_EQ(shown(s), QStringList{"03/07|FACTURE N° 000101|119.00|0.00|119.00|8102"});
    EXPECT_EQ(s.opening, Amount());
    EXPECT_EQ(s.closing, A("119.00"));
}

} // namespace
