// The fuel purchase list on a real database: the period's fuel invoices newest number
// first with their total, the type-ahead on the supplier's name (sent as values), the
// filter by mode, credit notes and amount, its cancel, the order by a title, the colours,
// and the invoice window opened from the list.
#include "FuelPurchaseData.h"

#include "forms/StatusPanels.h"
#include "documents/frmFilterFact.h"
#include "patterns/ListWindow.h"
#include "station/frmListHA_Carb.h"
#include "reports/frmPreview.h"

#include <QAction>
#include <QHeaderView>
#include <QTest>

using namespace test;

namespace {

// These tests run the fuel purchase list window against rows that the fixture writes to the
// database before each test. A test shows the window, drives it through its grid, buttons, menu
// actions or header, then compares the grid texts, total label and status bar with figures worked
// out from the fixture's amounts. Windows opened from the list are handled by an answer registered
// before the action that opens them. Two of the six invoices must stay out of the list: an article
// purchase and one dated the year before. Changing an amount, supplier or mode in the fixture
// therefore shifts expected values in several tests.
class FuelPurchaseList : public FuelPurchaseData {
protected:
    void SetUp() override
    {
        FuelPurchaseData::SetUp();
        // The names mix small letters and capitals on purpose, because the type-ahead test depends
        // on which spellings a typed prefix matches.
        supplier(7, "NAFTAL");
        supplier(8, "sahara");
        supplier(9, "SAIDAL");
        supplier(10, "Safi");
        invoice(1, "000010", day(3, 5), 7, 0);
        invoice(2, "000020", day(3, 6), 8, 1);
        invoice(3, "000030", day(3, 7), 9, 2, -1);
        invoice(4, "000040", day(3, 8), 10, 3);
        invoice(5, "000050", day(3, 9), 8, 0, 1, 0);   // an article purchase
        // Dated the year before, so it falls outside the period set by shownList() and must not
        // appear.
        invoice(6, "000060", QDate(day(1, 1).year() - 1, 6, 1), 7, 0);
        // The only invoice given a tax amount here: 1000 + 190 gives the 1 190.00 expected in the
        // total column, which shows that tax is added in.
        exec("UPDATE FENT_H SET MTHT=1000, MTTVA=190 WHERE ID_FACT=1");
        exec("UPDATE FENT_H SET MTHT=20000 WHERE ID_FACT=2");
        exec("UPDATE FENT_H SET MTHT=-500 WHERE ID_FACT=3");
        exec("UPDATE FENT_H SET MTHT=10000.50 WHERE ID_FACT=4");
        // A large amount on the article purchase, so that the totals would be visibly wrong if it
        // slipped into the list.
        exec("UPDATE FENT_H SET MTHT=99999 WHERE ID_FACT=5");
    }
    // Sets the period before showing the window, then lets pending events run so that callers can
    // read the grid at once. The caller owns the window.
    static std::unique_ptr<TfrmListHA_Carb> shownList()
    {
        auto w = std::make_unique<TfrmListHA_Carb>();
        w->PeriodStart = day(1, 1);
        w->PeriodEnd = day(12, 31);
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Returns the invoice numbers from top to bottom, so comparing them checks the order as well
    // as the selection.
    static QStringList numbers(TfrmListHA_Carb &w) { return GridTexts(w.grdListHA_Carb->model(), 0); }
    // Sends the keys to the grid, which feeds the type-ahead; the search box is a separate way in
    // and is tested on its own.
    static void type(TfrmListHA_Carb &w, const QString &text) { QTest::keyClicks(w.grdListHA_Carb, text); }
};

TEST_F(FuelPurchaseList, ShowsThePeriodsFuelInvoicesNewestFirstWithTheirTotal)
{
    auto w = shownList();
    const QAbstractItemModel *m = w->grdListHA_Carb->model();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"No Fact.", "Date", "Fournisseur", "Total T.T.C", "Paiement"}));
    EXPECT_EQ(numbers(*w), (QStringList{"000040", "000030", "000020", "000010"}));
    EXPECT_EQ(GridTexts(m, 2), (QStringList{"Safi", "SAIDAL", "sahara", "NAFTAL"}));
    EXPECT_EQ(GridTexts(m, 3), (QStringList{"10 000.50", "-500.00", "20 000.00", "1 190.00"}));
    EXPECT_EQ(GridTexts(m, 4), (QStringList{"Virement", "Terme", "Chèque", "Espèce"}));
    // 1 190.00 + 20 000.00 - 500.00 + 10 000.50
    EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  30 690.50"));
    EXPECT_EQ(w->stBar->panelText(1), QStringLiteral("4 Factures"));
    EXPECT_EQ(w->stBar->panelText(2), QString::number(ExerciseYear));
    EXPECT_TRUE(w->mnFilter->isEnabled());
    // The listing: "Listing des Achats", the list's rows with their suppliers, in its order.
    ASSERT_TRUE(w->btnPrint->isEnabled());
    EXPECT_TRUE(w->mnPrint->isEnabled());
    // Registered before the print action is triggered, since the preview is checked from inside
    // this answer.
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &preview) {
        const auto pages = preview.QRPreview->QRPrinter();
        EXPECT_EQ(pages->texts("lTitle"), QStringList{"Listing des Achats"});
        EXPECT_EQ(pages->texts("dbNoFact"), (QStringList{"000040", "000030", "000020", "000010"}));
        EXPECT_EQ(pages->texts("dbClient"), (QStringList{"Safi", "SAIDAL", "sahara", "NAFTAL"}));
    }));
    w->mnPrint->trigger();

    // Colours by mode; a credit note on light yellow.
    EXPECT_EQ(w->Painter->LookOf(0, 0).text, QColor(0, 128, 0));
    EXPECT_EQ(w->Painter->LookOf(2, 0).text, QColor(0, 128, 0));
    EXPECT_EQ(w->Painter->LookOf(3, 0).text, QColor(Qt::black));
    EXPECT_EQ(w->Painter->LookOf(1, 0).background, QColor(251, 231, 170));
    shot(w.get(), "fuel_purchase_list");

    // Typing in the search box goes to the first number starting with it.
    QTest::keyClicks(w->edSearch, QStringLiteral("00002"));
    // The search moves the data set's current record: "00002" is a prefix of 000020 alone.
    EXPECT_EQ(w->qFent->dataSet().field(QStringLiteral("NOFACT")).asString(), QStringLiteral("000020"));

    // An empty period.
    auto empty = std::make_unique<TfrmListHA_Carb>();
    empty->PeriodStart = QDate(2001, 1, 1);
    empty->PeriodEnd = QDate(2001, 12, 31);
    empty->show();
    QApplication::processEvents();
    EXPECT_EQ(empty->lTotFact->text(), QStringLiteral("Total :  0.00"));
    EXPECT_EQ(empty->stBar->panelText(1), QStringLiteral("0 Factures"));
    // With no rows the menu entry is disabled while the filter button stays usable.
    EXPECT_FALSE(empty->mnFilter->isEnabled());
    EXPECT_TRUE(empty->btnFilter->isEnabled());
}

TEST_F(FuelPurchaseList, TypeAheadKeepsTheSuppliersWhoseNameStartsWithTheTextInSmallLettersOrCapitals)
{
    auto w = shownList();
    type(*w, QStringLiteral("sa"));
    // "sa" matches as typed (sahara) or all in capitals (SAIDAL). "Safi" has mixed case and fits
    // neither form, so the total is 20 000.00 - 500.00.
    EXPECT_EQ(numbers(*w), (QStringList{"000030", "000020"}));
    EXPECT_EQ(w->stBar->panelText(3), QStringLiteral("sa"));
    EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  19 500.00"));
    // A quote is not taken into the text.
    type(*w, QStringLiteral("'"));
    EXPECT_EQ(w->TypeAheadText, QStringLiteral("sa"));
    EXPECT_EQ(numbers(*w).size(), 2);
    // "s" also keeps "Safi" through its capital.
    QTest::keyClick(w->grdListHA_Carb, Qt::Key_Backspace);
    EXPECT_EQ(numbers(*w), (QStringList{"000040", "000030", "000020"}));
    QTest::keyClick(w->grdListHA_Carb, Qt::Key_Backspace);
    EXPECT_EQ(numbers(*w).size(), 4);
    EXPECT_EQ(w->stBar->panelText(3), QString());
    // Esc first clears the text, then closes.
    type(*w, QStringLiteral("N"));
    EXPECT_EQ(numbers(*w), QStringList{"000010"});
    QTest::keyClick(w->grdListHA_Carb, Qt::Key_Escape);
    EXPECT_EQ(numbers(*w).size(), 4);
    EXPECT_TRUE(w->TypeAheadText.isEmpty());
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w->grdListHA_Carb, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(FuelPurchaseList, FilterByModeCreditNotesAndAmountThenCancelNeverBringsArticlePurchases)
{
    auto w = shownList();
    // Mode 4 selects credit notes, 0 a payment mode, and -1 leaves the mode unchosen so that only
    // the amount counts. Each case expects its own rows alone, so a new filter must replace the
    // previous one. The last minimum equals the amount of 000040, which proves that the bound is
    // inclusive.
    const struct {
        int mode;
        const char *min;
        QStringList shown;
        const char *total;
        const char *condition;
    } cases[] = {
        {4, "0", {"000030"}, "-500.00", "AND (AVOIR=-1)"},
        {0, "0", {"000010"}, "1 190.00", "AND (MP='0')"},
        {-1, "10000.50", {"000040", "000020"}, "30 000.50", ">=10000.5)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        Modal::answer(onWindow<TfrmFilterFact>([&](TfrmFilterFact &f) {
            EXPECT_EQ(f.DocKind, QStringLiteral("H"));
            f.cmbMP->setCurrentIndex(c.mode);
            f.edMtMin->setAsCurrency(Amount::fromText(QString::fromLatin1(c.min)));
            // A maximum of zero means no upper limit: the last case still shows the invoice of 20
            // 000.00.
            f.edMtMax->setAsCurrency(Amount());
            f.btnOk->click();
        }));
        w->btnFilter->click();
        EXPECT_EQ(numbers(*w), c.shown);
        EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  ") + QString::fromLatin1(c.total));
        EXPECT_TRUE(w->CurrentSql().contains(QString::fromLatin1(c.condition))) << w->CurrentSql().toStdString();
        // The article purchase also has mode 0, so without this condition it would join 000010 in
        // the second case.
        EXPECT_TRUE(w->CurrentSql().contains(QStringLiteral("IS_CARB=1")));
    }
    w->mnCancelFilter->trigger();
    EXPECT_EQ(numbers(*w), (QStringList{"000040", "000030", "000020", "000010"}));
    EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  30 690.50"));
}

TEST_F(FuelPurchaseList, ATitleOrdersBySupplierCodeThenDescendingAndTheInvoiceOpensOnTheCurrentRow)
{
    auto w = shownList();
    const int supplierColumn = 2;
    w->grdListHA_Carb->horizontalHeader()->sectionClicked(supplierColumn);
    // Supplier codes run 7, 8, 9, 10. Ordering by name would not put sahara right after NAFTAL,
    // and comparing codes as text would put 10 first.
    EXPECT_EQ(numbers(*w), (QStringList{"000010", "000020", "000030", "000040"}));
    w->grdListHA_Carb->horizontalHeader()->sectionClicked(supplierColumn);
    EXPECT_EQ(numbers(*w), (QStringList{"000040", "000030", "000020", "000010"}));

    // Opened and closed without a change: the list is not reloaded.
    w->qFent->dataSet().locate(QStringLiteral("ID_FACT"), 3);
    // Brings the grid's current row in line with the record just located, before the edit button
    // is used.
    w->qFent->syncViewToCursor();
    // Added behind the list's back as a probe: the count stays at 4 until the list is read again,
    // then becomes 5.
    invoice(7, "000070", day(3, 10), 7, 0);
    Modal::answer(onWindow<TfrmHA_Carb>([](TfrmHA_Carb &inv) {
        EXPECT_EQ(inv.CurrentId, 3);
        EXPECT_EQ(inv.InvoiceSign, -1);
        EXPECT_EQ(inv.edNoFact->text(), QStringLiteral("000030"));
        EXPECT_TRUE(inv.chkAvoir->isChecked());
        EXPECT_FALSE(inv.edMt_Verse->isVisible());
    }));
    w->btnEdit->click();
    EXPECT_EQ(numbers(*w).size(), 4);

    // A change reloads it, on the same invoice.
    Modal::answer(onWindow<TfrmHA_Carb>([](TfrmHA_Carb &inv) {
        inv.btnEdit->click();
        inv.edNB->setText(QStringLiteral("livraison de nuit"));
        // Registered inside the outer answer because saving asks for a confirmation while the
        // invoice window is still open.
        Modal::answer(pressButton(QStringLiteral("&Oui")));
        inv.btnSave->click();
    }));
    w->btnEdit->click();
    EXPECT_EQ(numbers(*w).size(), 5);
    // Invoice 000070 now comes first, so staying on ID 3 means the record was found again by its
    // identity and not by its row position.
    EXPECT_EQ(w->qFent->dataSet().field(QStringLiteral("ID_FACT")).asInteger(), 3);
}

} // namespace
