// The customer account statement on a real database: the opening balance, the period's
// invoices, credit notes and payments in time order with the running balance and totals
// worked out by hand; the period checks; the work table; the configuration; the commands
// that hand on to other windows; the print of the statement built.
#include "StatementData.h"
#include "rules/Accounts.h"
#include "kernel/Clock.h"

#include "kernel/Format.h"
#include "kernel/IniFile.h"
#include "ui/DataSetModel.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "masterdata/frmListClient.h"
#include "sales/frmListVCR.h"
#include "sales/frmSitClient.h"

#include <QAction>
#include <algorithm>
#include <QMenu>

using namespace test;

namespace {

class SitClient : public StatementData {
protected:
    void SetUp() override
    {
        StatementData::SetUp();
        TfrmSitClient::CustomerTotals = {};
        // Before March: 1 000 + 600 - 300 = 1 300.
        customer(7, "SARL ALPHA", "1000");
        sale(1, "000010", 7, day(2, 10), "10:00:00", "500", "95", "5");
        customerPayment(1, 7, day(2, 20), "09:00:00", "300");
        // March: an invoice of 1 000 - 100 + 171 + 10 = 1 081 at 10:00, a payment of 500
        // one minute before it, a credit note of 238, an invoice of 120 and a refund of 50
        // at the same time of day.
        sale(2, "000012", 7, day(3, 5), "10:00:00", "1000", "171", "10", "100");
        customerPayment(2, 7, day(3, 5), "09:59:00", "500", "VERSEMENT ESPECE");
        sale(3, "000013", 7, day(3, 6), "11:00:00", "-200", "-38", "0", "0", true);
        sale(4, "000014", 7, day(3, 7), "08:00:00", "100", "19", "1");
        customerPayment(3, 7, day(3, 7), "08:00:00", "-50", "REMBOURSEMENT");
        // Left out: another customer, another month.
        customer(8, "EURL BETA");
        sale(5, "000015", 8, day(3, 5), "10:00:00", "999", "0");
        customerPayment(4, 8, day(3, 5), "10:00:00", "999");
        sale(6, "000016", 7, day(4, 1), "10:00:00", "777", "0");
    }
    static std::unique_ptr<TfrmSitClient> shown() { return shownWindow<TfrmSitClient>(); }
    // The numbers of the statement's rows of one kind, in order.
    static QList<qint64> numbers(TfrmSitClient &w, const char *kind)
    {
        QList<qint64> out;
        const DataSet &ds = w.qSit->dataSet();
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.fieldAt(r, "TYPE_REC").asString() == QLatin1String(kind))
                out << ds.fieldAt(r, "NUM").asInteger();
        std::sort(out.begin(), out.end());
        return out;
    }
    // The time of the first row with this label.
    static QTime timeOf(TfrmSitClient &w, const QString &label)
    {
        const DataSet &ds = w.qSit->dataSet();
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.fieldAt(r, "LIBELLE").asString() == label)
                return ds.fieldAt(r, "TIME_SIT").asTime();
        return {};
    }
};

TEST_F(SitClient, OpeningBalanceThenThePeriodInTimeOrderWithRunningBalance)
{
    auto w = shown();
    w->lClient->setText(QStringLiteral("SARL ALPHA"));
    build(*w, 7, day(3, 1), day(3, 31));
    shot(w.get(), "sitclient_window.png");
    EXPECT_EQ(gridRows(*w), (QStringList{
                                " | Situation au 28/02/2026 ... | 1 300.00 | 0.00 | 1 300.00",
                                "05/03/2026 | FACTURE N° 000012 | 1 081.00 | 0.00 | 2 381.00",
                                "05/03/2026 | VERSEMENT ESPECE | 0.00 | 500.00 | 1 881.00",
                                "06/03/2026 | AVOIR N° 000013 | 0.00 | 238.00 | 1 643.00",
                                "07/03/2026 | FACTURE N° 000014 | 120.00 | 0.00 | 1 763.00",
                                "07/03/2026 | REMBOURSEMENT | 50.00 | 0.00 | 1 813.00",
                            }));
    // 1 300 + 1 081 + 120 + 50 and 500 + 238.
    EXPECT_EQ(totals(*w), (QStringList{"2 551.00", "738.00", "1 813.00"}));
    EXPECT_EQ(TfrmSitClient::CustomerTotals.balance, Amount(1813));
    EXPECT_EQ(TfrmSitClient::CustomerTotals.balance, Accounts(dm->db(), ExerciseYear).ClientBalanceAt(7, day(3, 31), QTime(0, 0)));
    EXPECT_TRUE(w->btnPrint->isEnabled());
    // The opening row is 1, invoices take every other number from 2, payments follow.
    EXPECT_EQ(numbers(*w, ""), QList<qint64>{1});
    EXPECT_EQ(numbers(*w, "F"), (QList<qint64>{2, 4, 6}));
    EXPECT_EQ(numbers(*w, "V"), (QList<qint64>{8, 9}));
    // The payment keeps its shifted time: 09:59:00 + 127.06 s.
    EXPECT_EQ(timeOf(*w, "VERSEMENT ESPECE").toString("HH:mm:ss"), "10:01:07");
}

TEST_F(SitClient, OpeningRowOnlyForABalanceAndOnTheSideOfItsSign)
{
    customer(9, "GAMMA", "-400");
    auto w = shown();
    // Nothing before the period: no opening row, invoices start at 1.
    build(*w, 8, day(3, 1), day(3, 31));
    EXPECT_EQ(gridRows(*w), (QStringList{"05/03/2026 | FACTURE N° 000015 | 999.00 | 0.00 | 999.00",
                                         "05/03/2026 | VERSEMENT | 0.00 | 999.00 | 0.00"}));
    EXPECT_EQ(numbers(*w, "F"), QList<qint64>{1});
    EXPECT_EQ(numbers(*w, "V"), QList<qint64>{3});
    // A negative balance is a credit on the day before the period.
    build(*w, 9, day(1, 1), day(1, 31));
    EXPECT_EQ(gridRows(*w), QStringList{" | Situation au 31/12/2025 ... | 0.00 | 400.00 | -400.00"});
    EXPECT_EQ(totals(*w), (QStringList{"0.00", "400.00", "-400.00"}));
    // One row only: nothing worth printing from the button.
    EXPECT_FALSE(w->btnPrint->isEnabled());
}

TEST_F(SitClient, PeriodChecksRefuseWithTheirMessageAndBuildNothing)
{
    auto w = shown();
    build(*w, 7, day(3, 1), day(3, 31));
    const QStringList before = gridRows(*w);
    const struct {
        const char *from, *to, *message;
        QWidget *focus;
    } cases[] = {
        {"32/01/2026", "31/03/2026", "La date de debut période est incorrecte !", w->DateDeb},
        {"01/03/2026", "", "La date de fin période est incorrecte !", w->DateFin},
        {"31/03/2026", "01/03/2026", "La date de fin est inferieure à la date de debut !", w->DateDeb},
        {"01/01/2025", "31/12/2025", "La période est hors exercice !", w->DateDeb},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        Modal::clearHistory();
        w->DateDeb->setText(QString::fromLatin1(c.from));
        w->DateFin->setText(QString::fromLatin1(c.to));
        Modal::answer(pressButton("OK"));
        w->BuildCustomerStatement();
        EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(w->focusWidget(), c.focus);
        EXPECT_EQ(gridRows(*w), before);
    }
    // One end in the exercise is enough.
    Modal::clearHistory();
    build(*w, 7, day(12, 15, 2025), day(1, 10));
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(gridRows(*w), QStringList{" | Situation au 14/12/2025 ... | 1 000.00 | 0.00 | 1 000.00"});
}

TEST_F(SitClient, WithoutTheWriteRightNothingIsBuilt)
{
    denyWrite("mnSitClient");
    auto w = shown();
    Modal::answer(pressButton("OK"));
    build(*w, 7, day(3, 1), day(3, 31));
    EXPECT_EQ(shownMessages(), QStringList{"Alerte de sécurité : Ecriture non autorisée !"});
    EXPECT_TRUE(gridRows(*w).isEmpty());
    EXPECT_EQ(totals(*w), (QStringList{"0.00", "0.00", "0.00"}));
}

TEST_F(SitClient, PaymentsAreListedAfterTheInvoicesOfTheirDay)
{
    // A payment at 23:59 still follows the day's invoices and precedes the next day.
    customerPayment(5, 7, day(3, 7), "23:59:00", "20", "TARDIF");
    sale(7, "000017", 7, day(3, 8), "00:00:30", "10", "0");
    auto w = shown();
    build(*w, 7, day(3, 7), day(3, 8));
    EXPECT_EQ(gridRows(*w), (QStringList{
                                " | Situation au 06/03/2026 ... | 1 643.00 | 0.00 | 1 643.00",
                                "07/03/2026 | FACTURE N° 000014 | 120.00 | 0.00 | 1 763.00",
                                "07/03/2026 | REMBOURSEMENT | 50.00 | 0.00 | 1 813.00",
                                "07/03/2026 | TARDIF | 0.00 | 20.00 | 1 793.00",
                                "08/03/2026 | FACTURE N° 000017 | 10.00 | 0.00 | 1 803.00",
                            }));
    EXPECT_EQ(ShiftedPaymentTime(QTime(23, 58, 0)).toString("HH:mm:ss"), "23:59:59");
    EXPECT_EQ(ShiftedPaymentTime(QTime(12, 0, 0)).toString("HH:mm:ss.zzz"), "12:02:07.059");
}

TEST_F(SitClient, TheColumnFollowsTheSignSoTheStatementKeepsTheAccountsBalance)
{
    // An invoice whose total is negative lowers the account: it is a credit; a credit note
    // stored with a positive total raises it: a debit. Labels follow the document's kind.
    customer(10, "DELTA");
    sale(8, "000020", 10, day(3, 2), "09:00:00", "-100", "0");
    sale(9, "000021", 10, day(3, 3), "09:00:00", "40", "0", "0", "0", true);
    auto w = shown();
    build(*w, 10, day(3, 1), day(3, 31));
    EXPECT_EQ(gridRows(*w), (QStringList{"02/03/2026 | FACTURE N° 000020 | 0.00 | 100.00 | -100.00",
                                         "03/03/2026 | AVOIR N° 000021 | 40.00 | 0.00 | -60.00"}));
    EXPECT_EQ(w->lSolde->text(), FormatAmount(Accounts(dm->db(), ExerciseYear).ClientBalanceAt(10, day(3, 31), QTime(0, 0))));
    EXPECT_EQ(TfrmSitClient::CustomerTotals.balance, Amount(-60));
}

TEST_F(SitClient, RowsWithoutATimeKeepOneOrderForGridAndBalance)
{
    customer(11, "EPSILON");
    sale(10, "000030", 11, day(3, 2), "08:00:00", "100", "0");
    customerPayment(6, 11, day(3, 2), "07:00:00", "30");
    sale(11, "000031", 11, day(3, 2), nullptr, "50", "0");
    auto w = shown();
    build(*w, 11, day(3, 1), day(3, 31));
    // The invoice without a time comes first in its day, and the balance follows the rows shown.
    EXPECT_EQ(gridRows(*w), (QStringList{"02/03/2026 | FACTURE N° 000031 | 50.00 | 0.00 | 50.00",
                                         "02/03/2026 | VERSEMENT | 0.00 | 30.00 | 20.00",
                                         "02/03/2026 | FACTURE N° 000030 | 100.00 | 0.00 | 120.00"}));
}

TEST_F(SitClient, AnyUserNameBuildsAndNothingIsWrittenForTheStatement)
{
    // Another station under the same user name has a statement half-way in the table the
    // older program shared between them: this window never shows it, nor touches it.
    exec("INSERT INTO SIT_TIERS_MANAGER (ID_FACT, NUM, LIBELLE, MT_DB) VALUES (-1, 1, 'AUTRE POSTE', 999)");
    db().commit();
    for (const char *user : {"MANAGER", "caisse2", "Hélène", "Ali Ben"}) {
        SCOPED_TRACE(user);
        CurrentUserName = QString::fromUtf8(user);
        auto w = shown();
        int writes = 0;
        db().setWriteObserver([&] { ++writes; });
        build(*w, 7, day(3, 1), day(3, 31));
        db().setWriteObserver({});
        EXPECT_EQ(writes, 0);
        EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
        EXPECT_EQ(gridRows(*w).size(), 6);
        EXPECT_FALSE(gridRows(*w).join('|').contains("AUTRE POSTE"));
        // Built again for another customer: only that one's rows.
        build(*w, 8, day(3, 1), day(3, 31));
        EXPECT_EQ(gridRows(*w).size(), 2);
    }
    EXPECT_EQ(Query(db(), "SELECT COUNT(*) FROM SIT_TIERS_MANAGER").open().field(0).asInteger(), 1);
}

TEST_F(SitClient, ConfigurationRemembersThePeriodAndTheCustomer)
{
    {
        IniFile ini(IniFileName);
        ini.writeString("SITCLIENT", "DEB", " 01/03/2026 ");
        ini.writeString("SITCLIENT", "FIN", "31/03/2026");
        ini.writeString("SITCLIENT", "CODECLIENT", "7");
        ini.writeString("SITCLIENT", "CLIENT", "SARL ALPHA");
    }
    {
        auto w = shown();
        EXPECT_EQ(w->DateDeb->text(), "01/03/2026");
        EXPECT_EQ(w->IdClient, 7);
        EXPECT_EQ(w->lClient->text(), "SARL ALPHA");
        EXPECT_TRUE(w->btnOk->isEnabled());
        EXPECT_EQ(totals(*w), (QStringList{"0.00", "0.00", "0.00"}));
        EXPECT_EQ(w->StatusBar->panelText(0), "MANAGER");
        EXPECT_EQ(w->StatusBar->panelText(1), "2026");
        w->DateFin->setText("15/03/2026");
        w->close();
    }
    IniFile ini(IniFileName);
    EXPECT_EQ(ini.readString("SITCLIENT", "FIN"), "15/03/2026");
    EXPECT_EQ(ini.readString("SITCLIENT", "CODECLIENT"), "7");

    // From the main menu: no customer whatever was remembered; OK waits for one, and closing
    // forgets the remembered customer.
    QString code = "?";
    bool okEnabled = true;
    Modal::answer(onWindow<TfrmSitClient>([&](TfrmSitClient &w) {
        code = w.edCd_client->text();
        okEnabled = w.btnOk->isEnabled();
        EXPECT_EQ(w.IdClient, -1);
        EXPECT_TRUE(w.lClient->text().isEmpty());
    }));
    ASSERT_TRUE(WindowRegistry::Open("mnSitClient", nullptr));
    EXPECT_EQ(code, "");
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(IniFile(IniFileName).readString("SITCLIENT", "CODECLIENT"), "");

    // Empty dates: the exercise's first day and today.
    IniFile(IniFileName).writeString("SITCLIENT", "DEB", "");
    IniFile(IniFileName).writeString("SITCLIENT", "FIN", "");
    auto w = shown();
    EXPECT_EQ(w->DateDeb->text(), "01/01/2026");
    EXPECT_EQ(w->DateFin->text(), DateToStr(Today()));
}

TEST_F(SitClient, PickingACustomerEnablesOkAndEmptiesTheGrid)
{
    auto w = shown();
    w->ForgetPartner();
    w->UpdateOkButton();
    EXPECT_FALSE(w->btnOk->isEnabled());
    build(*w, 8, day(3, 1), day(3, 31));
    ASSERT_FALSE(gridRows(*w).isEmpty());
    // Cancelled: nothing changes.
    Modal::answer(onWindow<TfrmListClient>([](TfrmListClient &) {}));
    w->btnFindClient->click();
    EXPECT_EQ(w->IdClient, 8);
    Modal::answer(onWindow<TfrmListClient>([](TfrmListClient &list) {
        EXPECT_TRUE(list.PickMode);
        EXPECT_EQ(list.SelectedId, 8);
        list.Rows().locate("ID_CLIENT", 7);
        list.Model->syncViewToCursor();
        list.btnOk->click();
    }));
    w->btnFindClient->click();
    EXPECT_EQ(w->IdClient, 7);
    EXPECT_EQ(w->edCd_client->text(), "7");
    EXPECT_EQ(w->lClient->text(), "SARL ALPHA");
    EXPECT_TRUE(w->btnOk->isEnabled());
    EXPECT_TRUE(gridRows(*w).isEmpty());
}

TEST_F(SitClient, TheTotalsFollowTheGridAndAPrintBeforeAnyBuildPrintsTheStatementBuiltForIt)
{
    auto w = shown();
    build(*w, 8, day(3, 1), day(3, 31));
    // 999 invoiced and 999 paid.
    EXPECT_EQ(totals(*w), (QStringList{"999.00", "999.00", "0.00"}));
    const auto pick = [&](int id) {
        Modal::answer(onWindow<TfrmListClient>([id](TfrmListClient &list) {
            list.Rows().locate("ID_CLIENT", id);
            list.Model->syncViewToCursor();
            list.btnOk->click();
        }));
        w->btnFindClient->click();
    };
    pick(7);
    EXPECT_TRUE(gridRows(*w).isEmpty());
    EXPECT_EQ(totals(*w), (QStringList{"0.00", "0.00", "0.00"}));

    // Printed without OK: the statement of customer 7 is built first, as OK builds it.
    for (QAction *print : {w->mnPrintSit1, w->mnPrintSit}) {
        SCOPED_TRACE(print->objectName().toStdString());
        pick(8);
        pick(7);
        std::shared_ptr<rpt::PreparedReport> pages;
        Modal::clearHistory();
        Modal::answer(catchPreview(pages));
        print->trigger();
        ASSERT_TRUE(pages);
        EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
        const QStringList rows = printedRows(*pages);
        ASSERT_EQ(rows.size(), 6) << rows.join('\n').toStdString();
        EXPECT_TRUE(rows.last().endsWith(QStringLiteral("REMBOURSEMENT | 50.00 |  | 1 813.00"))) << rows.last().toStdString();
        EXPECT_EQ(pages->texts(QStringLiteral("lSolde")).value(0).trimmed(), QStringLiteral("1 813.00"));
        EXPECT_EQ(totals(*w), (QStringList{"2 551.00", "738.00", "1 813.00"}));
        EXPECT_EQ(gridRows(*w).size(), 6);
    }
}

TEST_F(SitClient, InvoiceAndPaymentsCommandsHandOnWhenTheirWindowsExist)
{
    const PaymentsOpener payments = TfrmSitClient::OpenPayments;
    const InvoiceOpener invoice = TfrmSitClient::OpenInvoice;
    struct Reset {
        PaymentsOpener payments;
        InvoiceOpener invoice;
        ~Reset() { TfrmSitClient::OpenInvoice = invoice; TfrmSitClient::OpenPayments = payments; }
    } reset{payments, invoice};
    TfrmSitClient::OpenPayments = {};
    TfrmSitClient::OpenInvoice = {};
    auto w = shown();
    // Without their windows: off, and a double-click does nothing.
    EXPECT_FALSE(w->btnVerse->isEnabled());
    EXPECT_FALSE(w->mnVCR->isEnabled());
    EXPECT_FALSE(w->mnDetail->isEnabled());
    build(*w, 7, day(3, 1), day(3, 31));
    w->grdSit->setCurrentIndex(w->grdSit->model()->index(3, 1));
    w->grdSitDblClick();

    QList<QVariantList> opened;
    TfrmSitClient::OpenInvoice = [&](QWidget *, int id, int sign) { opened << QVariantList{"invoice", id, sign}; };
    TfrmSitClient::OpenPayments = [&](QWidget *, int id, const QString &name) { opened << QVariantList{"payments", id, name}; };
    auto v = shown();
    build(*v, 7, day(3, 1), day(3, 31));
    EXPECT_TRUE(v->btnVerse->isEnabled());
    EXPECT_TRUE(v->mnDetail->isEnabled());
    for (int row : {0, 2, 3}) {  // opening row, payment, credit note
        v->grdSit->setCurrentIndex(v->grdSit->model()->index(row, 1));
        v->mnDetail->trigger();
    }
    v->lClient->setText("ALPHA");
    v->btnVerse->click();
    EXPECT_EQ(opened, (QList<QVariantList>{{"invoice", 3, -1}, {"payments", 7, "ALPHA"}}));
}

TEST_F(SitClient, ThePopupMenuCarriesTheCommands)
{
    auto w = shown();
    ASSERT_EQ(AttachedPopupMenu(w.get()), w->PopMenu);
    QStringList captions;
    for (QAction *a : w->PopMenu->actions())
        if (!a->isSeparator())
            captions << a->objectName() + "=" + a->text();
    EXPECT_EQ(captions, (QStringList{"mnFindClient=Sélectionner un client", "mnDisplay=Afficher la situation",
                                     "mnVCR=Versements", "mnDetail=Details de la facture",
                                     "mnPrintSit1=Imprimer la situation",
                                     "mnPrintSit_D1=Imprimer la situation - avec le détail", "mnClose=Fermer"}));
    QStringList printItems;
    for (QAction *a : w->PopMnPrint->actions())
        printItems << a->objectName();
    EXPECT_EQ(printItems, (QStringList{"mnPrintSitClt", "mnPrintSitClt_D"}));
    // "Afficher la situation" builds as OK does.
    w->IdClient = 8;
    w->DateDeb->setDate(day(3, 1));
    w->DateFin->setDate(day(3, 31));
    w->mnDisplay->trigger();
    EXPECT_EQ(gridRows(*w).size(), 2);
    w->mnClose->trigger();
    EXPECT_FALSE(w->isVisible());
}

} // namespace

TEST_F(SitClient, ThePaymentsButtonListsTheCustomersPaymentsAndNeverTheStatementAgain)
{
    auto w = shown();
    build(*w, 7, day(3, 1), day(3, 31));
    qint64 partner = 0;
    bool fromStatement = false, statementItemOff = false;
    QString name;
    int rows = -1;
    Modal::answer(onWindow<TfrmListVCR>([&](TfrmListVCR &list) {
        partner = list.IdClient;
        fromStatement = list.FromStatement;
        statementItemOff = !list.mnSitClt->isEnabled();
        name = list.lNom->text();
        rows = list.Rows().recordCount();
    }));
    ASSERT_TRUE(w->btnVerse->isEnabled());
    w->btnVerse->click();
    EXPECT_EQ(partner, 7);
    EXPECT_TRUE(fromStatement);
    EXPECT_TRUE(statementItemOff);
    EXPECT_EQ(name, w->lClient->text());
    // The three payments of customer 7 in the year: 20/02, 05/03 and 07/03.
    EXPECT_EQ(rows, 3);
}
