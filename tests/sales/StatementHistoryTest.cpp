// Statement balances on a generated year of history (both sides): the running balance the
// window writes in one pass equals, row for row, the one the row-by-row way gives (the rows
// read back in the server's order, each balance written by its own UPDATE on NUM), with
// ties of date, time and kind, invoices without a time, refunds, credit notes and payments
// in a day's last two minutes among them.
#include "StatementData.h"

#include "kernel/Format.h"
#include "ui/DataSetModel.h"
#include "purchases/frmSitFour.h"
#include "sales/frmSitClient.h"

#include <QMap>
#include <random>

using namespace test;

namespace {

class StatementHistory : public StatementData {
protected:
    void SetUp() override
    {
        StatementData::SetUp();
        TfrmSitClient::CustomerTotals = {};
        TfrmSitFour::SupplierTotals = {};
        customer(7, "SARL ALPHA", "2500");
        supplier(3, "NAFTAL", "-1200");
    }

    // About `count` invoices and as many payments of one partner over 2026 (and a few of
    // late 2025, before the period), drawn from a fixed seed.
    static void history(const char *headers, const char *partnerColumn, const char *payments, const char *paymentId,
                        const char *paymentPartner, const char *paymentDate, const char *paymentTime, int partner,
                        int count, unsigned seed)
    {
        std::mt19937 rng(seed);
        const auto cents = [](qint64 c) { return Amount::fromScaled(c, 2); };
        const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        // Few times of day, so that rows tie; the last one is in a day's last 127 seconds.
        const QTime times[] = {QTime(8, 0), QTime(9, 59), QTime(10, 0), QTime(10, 1), QTime(23, 58, 30)};
        const auto when = [&] {
            return QDate(2025, 12, 1).addDays(pick(396));
        };
        Query invoice(db(), QStringLiteral("INSERT INTO %1 (ID_FACT, NOFACT, DFACT, HFACT, %2, MP, AVOIR, MTHT, MTTVA, "
                                           "MTTMB, MTREMISE) VALUES (:ID, :NO, :D, :H, :P, 0, :AVOIR, :HT, :TVA, :TMB, :REM)")
                                .arg(QLatin1String(headers), QLatin1String(partnerColumn)));
        for (int i = 1; i <= count; ++i) {
            const bool credit = pick(12) == 0;
            const qint64 ht = qint64(1000 + pick(900000)) * (credit ? -1 : 1);
            invoice.setParam("ID", i);
            invoice.setParam("NO", QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
            invoice.setParam("D", when());
            invoice.setValue("H", pick(15) == 0 ? QVariant() : QVariant(times[pick(5)]));
            invoice.setParam("P", partner);
            invoice.setParam("AVOIR", credit ? -1 : 1);
            invoice.setParam("HT", cents(ht));
            invoice.setParam("TVA", cents(ht * 19 / 100));
            invoice.setParam("TMB", cents(pick(3) == 0 ? 100 : 0));
            invoice.setParam("REM", cents(pick(4) == 0 ? pick(5000) : 0));
            invoice.exec();
        }
        // A customer payment names its invoice; these are entered by hand (-1).
        const bool customers = QLatin1String(payments) == QLatin1String("FVCR");
        Query payment(db(), QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, MONTANT, LIBELLE%6) VALUES (:ID, :P, :D, :H, :M, :L%7)")
                                .arg(QLatin1String(payments), QLatin1String(paymentId), QLatin1String(paymentPartner),
                                     QLatin1String(paymentDate), QLatin1String(paymentTime),
                                     customers ? QStringLiteral(", ID_FACT") : QString(), customers ? QStringLiteral(", -1") : QString()));
        for (int i = 1; i <= count; ++i) {
            const bool refund = pick(20) == 0;
            payment.setParam("ID", i);
            payment.setParam("P", partner);
            payment.setParam("D", when());
            payment.setParam("H", times[pick(5)]);
            payment.setParam("M", cents(qint64(500 + pick(800000)) * (refund ? -1 : 1)));
            payment.setParam("L", refund ? QStringLiteral("REMBOURSEMENT") : QStringLiteral("VERSEMENT %1").arg(i));
            payment.exec();
        }
        db().commit();
    }

    // What the window built: NUM -> MT_SLD.
    static QMap<qint64, Amount> balances(TAccountStatement &w)
    {
        QMap<qint64, Amount> out;
        const DataSet &ds = w.qSit->dataSet();
        for (int r = 0; r < ds.recordCount(); ++r)
            out.insert(ds.fieldAt(r, "NUM").asInteger(), ds.fieldAt(r, "MT_SLD").asAmount());
        return out;
    }
    // The row-by-row way on the same rows, ordered by the server: they are put in the
    // statement table of the older program, read back by date, time, kind and number and
    // added up one by one.
    static QMap<qint64, Amount> rowByRowBalances(TAccountStatement &w, Amount &debit, Amount &credit, Amount &last)
    {
        const DataSet &built = w.qSit->dataSet();
        Query insert(db(), QStringLiteral("INSERT INTO SIT_TIERS_MANAGER (ID_FACT, NUM, DATE_SIT, TIME_SIT, TYPE_REC, MT_DB, "
                                          "MT_CR) VALUES (:ID, :NUM, :D, :T, :K, :DB, :CR)"));
        for (int r = 0; r < built.recordCount(); ++r) {
            insert.setParam("ID", built.fieldAt(r, "ID_FACT").asInteger());
            insert.setParam("NUM", built.fieldAt(r, "NUM").asInteger());
            insert.setValue("D", built.fieldAt(r, "DATE_SIT").value());
            insert.setValue("T", built.fieldAt(r, "TIME_SIT").value());
            insert.setParam("K", built.fieldAt(r, "TYPE_REC").asString());
            insert.setParam("DB", built.fieldAt(r, "MT_DB").asAmount());
            insert.setParam("CR", built.fieldAt(r, "MT_CR").asAmount());
            insert.exec();
        }
        DataSet rows = Query(db(), QStringLiteral("SELECT NUM, MT_DB, MT_CR FROM SIT_TIERS_MANAGER ORDER BY DATE_SIT, "
                                                  "TIME_SIT, TYPE_REC, NUM")).open();
        QMap<qint64, Amount> out;
        Amount running;
        for (rows.first(); !rows.eof(); rows.next()) {
            debit += rows.field(1).asAmount();
            credit += rows.field(2).asAmount();
            running += rows.field(1).asAmount() - rows.field(2).asAmount();
            out.insert(rows.field(0).asInteger(), running);
        }
        last = running;
        db().rollback();
        return out;
    }
    static void compare(TAccountStatement &w, int expectedRows)
    {
        EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
        const QMap<qint64, Amount> fast = balances(w);
        ASSERT_EQ(fast.size(), expectedRows);
        ASSERT_EQ(w.grdSit->model()->rowCount(), expectedRows);
        Amount debit, credit, last;
        const QMap<qint64, Amount> slow = rowByRowBalances(w, debit, credit, last);
        int differ = 0;
        for (auto it = fast.cbegin(); it != fast.cend(); ++it)
            if (slow.value(it.key()) != it.value() && ++differ <= 5)
                ADD_FAILURE() << "row " << it.key() << ": " << it.value().toFixed(2).toStdString() << " instead of "
                              << slow.value(it.key()).toFixed(2).toStdString();
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(w.lDB->text(), FormatAmount(debit));
        EXPECT_EQ(w.lCr->text(), FormatAmount(credit));
        EXPECT_EQ(w.lSolde->text(), FormatAmount(debit - credit));
        // The grid's last balance is the account's at the end of the period.
        const QAbstractItemModel *m = w.grdSit->model();
        EXPECT_EQ(m->index(m->rowCount() - 1, 4).data().toString().trimmed(), FormatAmount(last));
        EXPECT_EQ(last, debit - credit);
    }
};

TEST_F(StatementHistory, CustomerBalancesInOnePassEqualTheRowByRowWay)
{
    history("FENT", "ID_CLIENT", "FVCR", "ID_VCR", "ID_CLIENT", "DATE_VCR", "TIME_VCR", 7, 900, 20261212);
    const int inPeriod = int(Query(db(), "SELECT COUNT(*) FROM FENT WHERE DFACT >= '2026-01-01'").open().field(0).asInteger())
                         + int(Query(db(), "SELECT COUNT(*) FROM FVCR WHERE DATE_VCR >= '2026-01-01'").open().field(0).asInteger());
    auto w = shownWindow<TfrmSitClient>();
    build(*w, 7, day(1, 1), day(12, 31));
    // The opening row, then every invoice and payment of the year.
    compare(*w, inPeriod + 1);
}

TEST_F(StatementHistory, SupplierBalancesInOnePassEqualTheRowByRowWay)
{
    history("FENT_H", "ID_FOUR", "FVFR", "ID_VFR", "ID_FOUR", "DATE_VFR", "TIME_VFR", 3, 900, 77);
    const int inPeriod = int(Query(db(), "SELECT COUNT(*) FROM FENT_H WHERE DFACT >= '2026-01-01'").open().field(0).asInteger())
                         + int(Query(db(), "SELECT COUNT(*) FROM FVFR WHERE DATE_VFR >= '2026-01-01'").open().field(0).asInteger());
    auto w = shownWindow<TfrmSitFour>();
    build(*w, 3, day(1, 1), day(12, 31));
    compare(*w, inPeriod + 1);
}

} // namespace
