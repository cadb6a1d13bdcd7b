// A fixture for the account statements: customers and suppliers with their opening
// balances, invoices, credit notes and payments put in by hand on the shared database,
// the statement windows shown offscreen, and the print caught as the preview shows it.
#pragma once

#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "reports/frmPreview.h"
#include "documents/AccountStatement.h"
#include "patterns/StockPeriod.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <memory>

namespace test {

// Each case starts by emptying the tables it writes to on the shared connection, so rows left by
// an earlier case cannot enter its balances. It then inserts partners, invoices and payments, each
// committed on its own, opens a window with shownWindow and has build fill it. What came out is
// read back as plain strings, from the grid, the total labels or the pages caught on their way to
// the preview. The helpers are static and reach the database through dm, which SetUp sets, so
// those that use it must not run earlier.
class StatementData : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        // The same year that day() takes by default, so dates written without a year fall inside
        // the exercise.
        ExerciseYear = 2026;
        CurrentUserName = QStringLiteral("MANAGER");
        for (const char *table : {"FDET", "FENT", "FVCR", "FCL", "FDET_H", "FENT_H", "FVFR", "FFR", "T_CARB", "FART",
                                  "T_SECUR", "SIT_TIERS_MANAGER"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        // Drops the rights read before the DELETE, which would otherwise still be held in memory.
        dm->qSecur.close();
    }
    void TearDown() override
    {
        // Comes first so that the commit below stores the DELETE alone and not writes a case left
        // pending.
        dm->Rollback();
        Query(db(), QStringLiteral("DELETE FROM T_SECUR")).exec();
        db().commit();
        // Discards the rows denyWrite loaded, since dm outlives the case.
        dm->qSecur = DataSet();
        WindowTest::TearDown();
    }
    static Database &db() { return dm->MAIN_DB; }
    // The commit covers the whole connection, so writes already pending on it are stored too.
    static void exec(const QString &sql)
    {
        Query(db(), sql).exec();
        db().commit();
    }
    // The quotes are part of the result, so a statement takes it bare: day(3, 5) gives
    // '2026-03-05'.
    static QString sqlDate(const QDate &d) { return QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\''); }
    static QDate day(int month, int dayOfMonth, int year = 2026) { return QDate(year, month, dayOfMonth); }

    // The opening balance is an SQL literal, written into the statement as it stands. The name
    // goes between quotes unescaped, so it must hold no apostrophe.
    static void customer(int id, const QString &name, const char *opening = "0")
    {
        exec(QStringLiteral("INSERT INTO FCL (ID_CLIENT, NOM, OLDSOLDE) VALUES (%1, '%2', %3)").arg(id).arg(name, QLatin1String(opening)));
    }
    static void supplier(int id, const QString &name, const char *opening = "0")
    {
        exec(QStringLiteral("INSERT INTO FFR (ID_FOUR, NOM, OLDSOLDE) VALUES (%1, '%2', %3)").arg(id).arg(name, QLatin1String(opening)));
    }
    // An invoice header with its totals (SQL literals); `credit` makes it a credit note.
    static void invoice(const char *table, const char *partnerColumn, int id, const char *number, int partner,
                        const QDate &date, const char *time, const char *ht, const char *tva, const char *tmb = "0",
                        const char *discount = "0", bool credit = false)
    {
        // Each arg call fills the lowest markers still left: table and column take %1 and %2, id
        // %3, then number, date and time %4 to %6, partner %7, the sign %8 and the amounts %9 to
        // %12. A null time becomes a bare NULL, without quotes. A credit note only turns AVOIR to
        // -1; the amounts keep the sign the caller gives them.
        exec(QStringLiteral("INSERT INTO %1 (ID_FACT, NOFACT, DFACT, HFACT, %2, MP, AVOIR, MTHT, MTTVA, MTTMB, MTREMISE) "
                            "VALUES (%3, '%4', %5, %6, %7, 0, %8, %9, %10, %11, %12)")
                 .arg(QLatin1String(table), QLatin1String(partnerColumn)).arg(id)
                 .arg(QLatin1String(number), sqlDate(date), time ? QStringLiteral("'%1'").arg(QLatin1String(time)) : QStringLiteral("NULL"))
                 .arg(partner).arg(credit ? -1 : 1)
                 .arg(QLatin1String(ht), QLatin1String(tva), QLatin1String(tmb), QLatin1String(discount)));
    }
    static void sale(int id, const char *number, int client, const QDate &date, const char *time, const char *ht,
                     const char *tva, const char *tmb = "0", const char *discount = "0", bool credit = false)
    {
        invoice("FENT", "ID_CLIENT", id, number, client, date, time, ht, tva, tmb, discount, credit);
    }
    static void purchase(int id, const char *number, int four, const QDate &date, const char *time, const char *ht,
                         const char *tva, const char *tmb = "0", const char *discount = "0", bool credit = false)
    {
        invoice("FENT_H", "ID_FOUR", id, number, four, date, time, ht, tva, tmb, discount, credit);
    }
    static void customerPayment(int id, int client, const QDate &date, const char *time, const char *amount,
                                const QString &label = QStringLiteral("VERSEMENT"))
    {
        // The time is quoted whatever it is, so unlike in invoice a null pointer does not give
        // NULL. ID_FACT is -1: the payment names no invoice.
        exec(QStringLiteral("INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, TIME_VCR, MONTANT, LIBELLE) "
                            "VALUES (%1, %2, -1, %3, '%4', %5, '%6')")
                 .arg(id).arg(client).arg(sqlDate(date), QLatin1String(time), QLatin1String(amount), label));
    }
    static void supplierPayment(int id, int four, const QDate &date, const char *time, const char *amount,
                                const QString &label = QStringLiteral("REGLEMENT"))
    {
        exec(QStringLiteral("INSERT INTO FVFR (ID_VFR, ID_FOUR, DATE_VFR, TIME_VFR, MONTANT, LIBELLE) "
                            "VALUES (%1, %2, %3, '%4', %5, '%6')")
                 .arg(id).arg(four).arg(sqlDate(date), QLatin1String(time), QLatin1String(amount), label));
    }
    // Withdraws the current user's write right on a menu item.
    static void denyWrite(const char *item)
    {
        Query q(db(), "INSERT INTO T_SECUR (ID_USER, OBJECT_NAME, TYPE_ACCES, TV_LEVEL, NB_CHILD, OBJECT_TYPE) "
                      "VALUES (:U, :ITEM, 1, 0, 0, 0)");
        // The right is withdrawn from whoever is current at the call, so a case that changes user
        // must do so first.
        q.setParam("U", qint64(CurrentUserId));
        q.setParam("ITEM", QString::fromLatin1(item).toUpper());
        q.exec();
        db().commit();
        // Inserting the row does not change the rights already read, so they are read again here.
        dm->qSecur = Query(db(), QStringLiteral("SELECT * FROM T_SECUR")).open();
    }

    template <typename W>
    static std::unique_ptr<W> shownWindow(const std::function<void(W &)> &before = {})
    {
        auto w = std::make_unique<W>();
        // Runs between construction and show, so what it sets is in place when the window handles
        // its first show event.
        if (before)
            before(*w);
        w->show();
        QApplication::processEvents();
        return w;
    }
    // The statement of `partner` over the period, built by OK.
    static void build(TAccountStatement &w, int partner, const QDate &from, const QDate &to)
    {
        w.PartnerId = partner;
        w.edCode->setText(QString::number(partner));
        // A click on a disabled button does nothing, so the button's state is brought up to date
        // with the partner before OK is pressed.
        w.UpdateOkButton();
        w.DateDeb->setDate(from);
        w.DateFin->setDate(to);
        w.btnOk->click();
    }
    // The grid as the user reads it: date | label | debit | credit | balance.
    static QStringList gridRows(TAccountStatement &w)
    {
        QStringList out;
        QAbstractItemModel *m = w.grdSit->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            // An empty cell still takes its place, so the columns stay aligned: a row with no
            // debit reads "date | label |  | credit | balance".
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString().trimmed();
            out << cells.join(QStringLiteral(" | "));
        }
        return out;
    }
    static QStringList totals(TAccountStatement &w)
    {
        return {w.lDB->text(), w.lCr->text(), w.lSolde->text()};
    }
    // The preview's pages of the next print.
    static Modal::Answer catchPreview(std::shared_ptr<rpt::PreparedReport> &pages)
    {
        // The lambda keeps a reference to the caller's pointer, which must therefore outlive the
        // answer. Sharing ownership keeps the pages alive once the preview is gone.
        return onWindow<TfrmPreview>([&pages](TfrmPreview &p) { pages = p.Report->QRPrinter; });
    }
    // Each row of the print: number | date | label | debit | credit | balance.
    static QStringList printedRows(const rpt::PreparedReport &pages)
    {
        const QStringList num = pages.texts(QStringLiteral("lNum")), date = pages.texts(QStringLiteral("dbDate")),
                          label = pages.texts(QStringLiteral("dbLibelle")), debit = pages.texts(QStringLiteral("dbDebit")),
                          credit = pages.texts(QStringLiteral("dbCredit")), balance = pages.texts(QStringLiteral("dbSolde"));
        QStringList out;
        // The count of lNum texts sets the number of rows; value() gives an empty string where
        // another column has fewer texts, instead of failing.
        for (int i = 0; i < num.size(); ++i)
            out << QStringList{num.value(i), date.value(i), label.value(i).trimmed(), debit.value(i).trimmed(),
                               credit.value(i).trimmed(), balance.value(i).trimmed()}
                       .join(QStringLiteral(" | "));
        return out;
    }

    // Static because the static helpers use it; null until the first SetUp.
    static inline TDM *dm = nullptr;
    TempProgramFolder folder;
};

} // namespace test
