// The supplier account statement on a real database: opening balance, purchase invoices
// (article and fuel), credit notes and supplier payments in time order with the running
// balance and totals worked out by hand; what differs from the customer side (no shift of
// payment times, the print's own checks, the configuration section, the loop guard).
#include "sales/StatementData.h"
#include "rules/Accounts.h"

#include "kernel/IniFile.h"
#include "ui/DataSetModel.h"
#include "forms/WindowRegistry.h"
#include "masterdata/frmListFour.h"
#include "purchases/frmSitFour.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>

using namespace test;

namespace {

// Fixture with one supplier's account, small enough to be worked out by hand, and a few movements
// that must stay out of it. Each test opens its own window on these rows and reads the result as
// text through gridRows() and totals().
class SitFour : public StatementData {
protected:
    void SetUp() override
    {
        StatementData::SetUp();
        // The totals are static and so shared by all windows; cleared here, they cannot carry a
        // balance over from an earlier test.
        TfrmSitFour::SupplierTotals = {};
        // Before March: 2 380 - 1 000 = 1 380.
        supplier(3, "NAFTAL");
        purchase(1, "000010", 3, day(2, 10), "10:00:00", "2000", "380");
        supplierPayment(1, 3, day(2, 15), "10:00:00", "1000");
        // March.
        purchase(2, "000020", 3, day(3, 3), "09:00:00", "3000", "570");
        // Makes this one the fuel invoice. The statement must list it like an article invoice, at
        // 3 000 + 570 = 3 570.
        exec("UPDATE FENT_H SET IS_CARB=1 WHERE ID_FACT=2");
        supplierPayment(2, 3, day(3, 3), "08:59:59", "2000", "CHEQUE 1234");
        // A credit note, marked by the last argument: -500 - 95 is shown as 595 in the credit
        // column, under the label AVOIR.
        purchase(3, "000021", 3, day(3, 5), "10:00:00", "-500", "-95", "0", "0", true);
        // Negative but not marked as a credit note: it keeps the label FACTURE, and its 100 still
        // goes to the credit column.
        purchase(4, "000022", 3, day(3, 6), "10:00:00", "-100", "0");
        // A negative payment is money coming back, so it is shown as 30 in the debit column and
        // raises the balance.
        supplierPayment(3, 3, day(3, 10), "12:00:00", "-30", "REMBOURSEMENT");
        purchase(5, "000023", 3, day(3, 12), "15:00:00", "200", "0");
        // Same second as invoice 5, to settle which of the two comes first. It has no label of its
        // own, and the statement shows REGLEMENT.
        supplierPayment(4, 3, day(3, 12), "15:00:00", "150");
        // Left out.
        supplier(4, "SONATRACH");
        // Inside the period but for another supplier; the payment below is for the right supplier
        // but after the period. Either one let in would shift the totals by 999.
        purchase(6, "000024", 4, day(3, 12), "15:00:00", "999", "0");
        supplierPayment(5, 3, day(4, 2), "15:00:00", "999");
    }
    static std::unique_ptr<TfrmSitFour> shown() { return shownWindow<TfrmSitFour>(); }
};

TEST_F(SitFour, OpeningBalanceThenThePeriodInTimeOrderWithRunningBalance)
{
    auto w = shown();
    w->lFour->setText(QStringLiteral("NAFTAL"));
    build(*w, 3, day(3, 1), day(3, 31));
    shot(w.get(), "sitfour_window.png");
    // Columns are date, label, debit, credit and running balance. Each balance is the one above
    // plus debit minus credit: 1 380 - 2 000 = -620, then -620 + 3 570 = 2 950, and so on down to
    // 2 335.
    EXPECT_EQ(gridRows(*w), (QStringList{
                                " | Situation au 28/02/2026 ... | 1 380.00 | 0.00 | 1 380.00",
                                // One second before the invoice: before it, no shift here.
                                "03/03/2026 | CHEQUE 1234 | 0.00 | 2 000.00 | -620.00",
                                "03/03/2026 | FACTURE N° 000020 | 3 570.00 | 0.00 | 2 950.00",
                                "05/03/2026 | AVOIR N° 000021 | 0.00 | 595.00 | 2 355.00",
                                "06/03/2026 | FACTURE N° 000022 | 0.00 | 100.00 | 2 255.00",
                                "10/03/2026 | REMBOURSEMENT | 30.00 | 0.00 | 2 285.00",
                                // Same date and time: the invoice first.
                                "12/03/2026 | FACTURE N° 000023 | 200.00 | 0.00 | 2 485.00",
                                "12/03/2026 | REGLEMENT | 0.00 | 150.00 | 2 335.00",
                            }));
    // The opening balance counts in the debit total: 1 380 + 3 570 + 30 + 200 = 5 180. Credit is 2
    // 000 + 595 + 100 + 150 = 2 845, and the difference is the last running balance.
    EXPECT_EQ(totals(*w), (QStringList{"5 180.00", "2 845.00", "2 335.00"}));
    EXPECT_EQ(TfrmSitFour::SupplierTotals.balance, Amount(2335));
    // The same balance asked of the account rules, without the window. The last movement counted
    // is on 12 March, so midnight on the 31st leaves nothing out.
    EXPECT_EQ(TfrmSitFour::SupplierTotals.balance,
              Accounts(dm->db(), ExerciseYear).SupplierBalanceAt(3, day(3, 31), QTime(0, 0)));
    const DataSet &rows = w->qSit->dataSet();
    // The grid's text shows no time, so it is read from the data set. If the row is not found, the
    // time stays invalid, its text is empty and the check fails.
    QTime paid;
    for (int r = 0; r < rows.recordCount(); ++r)
        if (rows.fieldAt(r, "LIBELLE").asString() == QLatin1String("CHEQUE 1234"))
            paid = rows.fieldAt(r, "TIME_SIT").asTime();
    EXPECT_EQ(paid.toString("HH:mm:ss"), "08:59:59");
}

TEST_F(SitFour, PeriodChecksOfOkAndOfThePrint)
{
    auto w = shown();
    // OK refuses a period wholly outside the exercise; the print accepts it.
    Modal::answer(pressButton("OK"));
    build(*w, 3, day(1, 1, 2025), day(12, 31, 2025));
    EXPECT_EQ(shownMessages(), QStringList{"La période est hors exercice !"});
    EXPECT_TRUE(gridRows(*w).isEmpty());
    // Clears the refusal just read, so that the next check sees only what the print shows.
    Modal::clearHistory();
    std::shared_ptr<rpt::PreparedReport> pages;
    Modal::answer(catchPreview(pages));
    w->mnPrintSitFour->trigger();
    // Without pages the print was refused or never reached its preview. The window still holds the
    // 2025 dates set by build().
    ASSERT_TRUE(pages);
    EXPECT_TRUE(shownMessages().isEmpty());
    // An end before the start is refused by both.
    w->DateDeb->setText("31/03/2026");
    w->DateFin->setText("01/03/2026");
    Modal::answer(pressButton("OK"));
    w->mnPrintSitFour_D->trigger();
    EXPECT_EQ(shownMessages(), QStringList{"La date de fin est inferieure à la date de debut !"});
    // The focus goes back to the start date for the user to correct it.
    EXPECT_EQ(w->focusWidget(), w->DateDeb);
}

TEST_F(SitFour, WithoutTheWriteRightNeitherBuildNorPrint)
{
    // Denied before the window is opened, so the right is already missing whenever the window
    // looks at it.
    denyWrite("mnSitFour");
    auto w = shown();
    for (QAction *print : {w->mnPrintSit1, w->mnPrintSir_D1}) {
        // The history is cleared on each turn, so each print command has to show the message
        // itself, exactly once.
        Modal::clearHistory();
        Modal::answer(pressButton("OK"));
        print->trigger();
        EXPECT_EQ(shownMessages(), QStringList{"Alerte de sécurité : Ecriture non autorisée !"});
    }
    Modal::clearHistory();
    Modal::answer(pressButton("OK"));
    build(*w, 3, day(3, 1), day(3, 31));
    EXPECT_EQ(shownMessages(), QStringList{"Alerte de sécurité : Ecriture non autorisée !"});
    EXPECT_TRUE(gridRows(*w).isEmpty());
}

TEST_F(SitFour, ConfigurationAndOpeners)
{
    {
        // The block ends the life of `ini` before the window is opened and reads the same file.
        IniFile ini(IniFileName);
        ini.writeString("SITFOUR", "DEB", "01/03/2026");
        ini.writeString("SITFOUR", "FIN", "31/03/2026");
        ini.writeString("SITFOUR", "CODEFOUR", "3");
        ini.writeString("SITFOUR", "FOUR", "NAFTAL");
    }
    {
        auto w = shown();
        EXPECT_EQ(w->windowTitle(), "Situation Fournisseur");
        EXPECT_EQ(w->IdFour, 3);
        EXPECT_EQ(w->lFour->text(), "NAFTAL");
        EXPECT_TRUE(w->btnOk->isEnabled());
        // Differs from the date written above, so finding it in the file afterwards proves that
        // closing saved it.
        w->DateDeb->setText("02/03/2026");
        w->close();
    }
    EXPECT_EQ(IniFile(IniFileName).readString("SITFOUR", "DEB"), "02/03/2026");
    // The customer statement's section must stay untouched: the two windows keep their periods
    // apart.
    EXPECT_EQ(IniFile(IniFileName).readString("SITCLIENT", "DEB"), "");

    // The main menu's item: no supplier.
    int id = 0;
    Modal::answer(onWindow<TfrmSitFour>([&](TfrmSitFour &w) { id = w.IdFour; }));
    ASSERT_TRUE(WindowRegistry::Open("mnSitFour", nullptr));
    // -1 although the configuration above names supplier 3: opened from the menu, the window does
    // not take up the saved supplier. `id` starts at 0, so -1 can only come from the window.
    EXPECT_EQ(id, -1);

    // Opened from the payments list, the payments command is off even once the list exists.
    const PaymentsOpener payments = TfrmSitFour::OpenPayments;
    // Puts the static opener back when the test ends, even if an ASSERT leaves early; otherwise
    // later tests would call the replacement.
    struct Reset {
        PaymentsOpener payments;
        ~Reset() { TfrmSitFour::OpenPayments = payments; }
    } reset{payments};
    TfrmSitFour::OpenPayments = [](QWidget *, int, const QString &) { ADD_FAILURE() << "opened in a loop"; };
    auto w = shownWindow<TfrmSitFour>([](TfrmSitFour &f) { f.FromPayments = true; });
    EXPECT_FALSE(w->btnVerse->isEnabled());
    EXPECT_FALSE(w->mnVCR->isEnabled());
    // The handler is called directly because click() does nothing on a disabled button. It must
    // refuse by itself, or the replaced opener reports a failure.
    w->btnVerseClick();
    // A second window without FromPayments has the command on, while the first is still open: the
    // guard belongs to the window, not to the program.
    auto v = shown();
    EXPECT_TRUE(v->btnVerse->isEnabled());
}

TEST_F(SitFour, ARowOpensItsPurchaseInvoice)
{
    QList<QList<int>> opened;
    const InvoiceOpener purchaseWindow = TfrmSitFour::OpenInvoice;
    // Records the id and sign instead of opening the purchase window.
    TfrmSitFour::OpenInvoice = [&](QWidget *, int id, int sign) { opened << QList<int>{id, sign}; };
    struct Reset {
        InvoiceOpener kept;
        ~Reset() { TfrmSitFour::OpenInvoice = kept; }
    } reset{purchaseWindow};
    auto w = shown();
    build(*w, 3, day(3, 1), day(3, 31));
    // The rows are the opening balance, the cheque, invoice 2 and credit note 3. The first two
    // have no invoice to open, so four double clicks give two calls, with sign -1 for the credit
    // note.
    for (int row : {0, 1, 2, 3}) {
        w->grdSit->setCurrentIndex(w->grdSit->model()->index(row, 0));
        w->grdSitDblClick();
    }
    EXPECT_EQ(opened, (QList<QList<int>>{{2, 1}, {3, -1}}));
}

TEST_F(SitFour, PickingASupplier)
{
    auto w = shown();
    // Prepared before btnFindFour is clicked, since the list is modal and the click returns only
    // once it is closed.
    Modal::answer(onWindow<TfrmListFour>([](TfrmListFour &list) {
        EXPECT_TRUE(list.PickMode);
        list.Rows().locate("ID_FOUR", 4);
        // Brings the view to the row just located, so that OK picks supplier 4.
        list.Model->syncViewToCursor();
        list.btnOk->click();
    }));
    w->btnFindFour->click();
    EXPECT_EQ(w->IdFour, 4);
    EXPECT_EQ(w->edCd_Four->text(), "4");
    EXPECT_EQ(w->lFour->text(), "SONATRACH");
    w->DateDeb->setDate(day(3, 1));
    w->DateFin->setDate(day(3, 31));
    w->btnOk->click();
    // Supplier 4 has no movement before March, so the rows begin with its invoice and there is no
    // opening line.
    EXPECT_EQ(gridRows(*w), QStringList{"12/03/2026 | FACTURE N° 000024 | 999.00 | 0.00 | 999.00"});
}

} // namespace

namespace {

TEST_F(SitFour, ALongSupplierNameIsShownWholeBesideThePeriod)
{
    auto w = shown();
    const QString name = QStringLiteral("LUBRIFIANTS DU CENTRE ET DES HAUTS PLATEAUX");
    w->lFour->setText(name);
    // The layout has to be worked out again for the new text before any width or position is
    // measured.
    w->layout()->activate();
    QApplication::processEvents();
    // Width of the name in the label's own font, compared with the room inside the label's frame
    // and margins: any less would cut the name.
    const int needed = QFontMetrics(w->lFour->font()).horizontalAdvance(name);
    EXPECT_GE(w->lFour->contentsRect().width(), needed);
    // The period's caption stands clear of the name.
    for (QLabel *caption : w->findChildren<QLabel *>()) {
        if (caption->text() == QStringLiteral("Du :")) {
            EXPECT_FALSE(caption->geometry().intersects(w->lFour->geometry())) << "Du :";
        }
    }
    shot(w.get(), "supplier_statement_long_name");
}

} // namespace
