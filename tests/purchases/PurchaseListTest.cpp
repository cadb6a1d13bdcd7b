// The article purchase list on a real database: the period's article purchases newest
// number first with their total, fuel purchases of the same table never listed nor
// counted (opening, filter, type-ahead, cancel, after an edit), the period it opens on, and
// the purchase window opened from the list refreshing it only after a change.
#include "PurchaseData.h"
#include "kernel/db/ServerClock.h"
#include "kernel/Clock.h"

#include "session/DataModule.h"
#include "forms/StatusPanels.h"
#include "documents/frmFilterFact.h"
#include "patterns/ListWindow.h"
#include "purchases/frmListHA.h"

#include <QAction>
#include <QTest>

using namespace test;

namespace {

class PurchaseList : public PurchaseData {
protected:
    void SetUp() override
    {
        PurchaseData::SetUp();
        supplier(10, "SAIDAL", "Saida");
        purchase(1, "000010", day(3, 5), 7, 0, 0, "1000");
        purchase(2, "000020", day(3, 6), 8, 1, 0, "200.50");
        purchase(3, "000030", day(3, 7), 10, 2, 1, "5000");   // fuel
        purchase(4, "000040", day(3, 8), 9, 2, 0, "300");
        purchase(5, "000050", day(3, 9), 8, 0, 1, "7000");    // fuel, sahara
        exec("UPDATE FENT_H SET MTTVA=190 WHERE ID_FACT=1");
        db().commit();
    }
    static std::unique_ptr<TfrmListHA> shownList()
    {
        auto w = std::make_unique<TfrmListHA>();
        w->PeriodStart = day(1, 1);
        w->PeriodEnd = day(12, 31);
        w->show();
        QApplication::processEvents();
        return w;
    }
    static QStringList numbers(TfrmListHA &w) { return GridTexts(w.grdListHA->model(), 0); }
};

TEST_F(PurchaseList, OnlyArticlePurchasesAreListedAndCountedWhateverTheList)
{
    auto w = shownList();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Listing des Achats"));
    const QAbstractItemModel *m = w->grdListHA->model();
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Fournisseur"));
    EXPECT_EQ(numbers(*w), (QStringList{"000040", "000020", "000010"}));
    EXPECT_EQ(GridTexts(m, 2), (QStringList{"NAFTAL", "sahara", "SOTRADIS"}));
    // 1 190.00 + 200.50 + 300.00
    EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  1 690.50"));
    EXPECT_EQ(w->mnFour->text(), QStringLiteral("Fournisseur"));
    shot(w.get(), "purchase_list");

    // Typing "sa" keeps sahara's purchase, not sahara's nor SAIDAL's fuel purchases.
    QTest::keyClicks(w->grdListHA, QStringLiteral("sa"));
    EXPECT_EQ(numbers(*w), QStringList{"000020"});
    EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  200.50"));
    QTest::keyClick(w->grdListHA, Qt::Key_Escape);
    EXPECT_EQ(numbers(*w).size(), 3);

    // A filter on the payment mode "Espèce" and its cancel.
    Modal::answer(onWindow<TfrmFilterFact>([](TfrmFilterFact &f) {
        EXPECT_EQ(f.DocKind, QStringLiteral("H"));
        f.cmbMP->setCurrentIndex(0);
        f.btnOk->click();
    }));
    w->btnFilter->click();
    EXPECT_EQ(numbers(*w), QStringList{"000010"});
    EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  1 190.00"));
    w->mnCancelFilter->trigger();
    EXPECT_EQ(numbers(*w), (QStringList{"000040", "000020", "000010"}));
    EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  1 690.50"));
}

TEST_F(PurchaseList, OpensOnTheServersMonthOfTheExerciseUpToToday)
{
    TfrmListHA w;
    EXPECT_EQ(w.PeriodStart, QDate(ExerciseYear, ServerDateTime(DM->db()).date().month(), 1));
    EXPECT_EQ(w.PeriodEnd, Today());
}

TEST_F(PurchaseList, ThePurchaseWindowRefreshesTheListOnlyAfterAChange)
{
    auto w = shownList();
    w->qFent->dataSet().locate(QStringLiteral("ID_FACT"), 2);
    w->qFent->syncViewToCursor();
    purchase(6, "000060", day(3, 10), 7, 0, 0, "50");
    db().commit();
    Modal::answer(onWindow<TfrmHA>([](TfrmHA &inv) {
        EXPECT_EQ(inv.InvoiceId, 2);
        EXPECT_EQ(inv.edNoFact->text(), QStringLiteral("000020"));
    }));
    w->btnEdit->click();
    EXPECT_EQ(numbers(*w).size(), 3);
    EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  1 690.50"));

    Modal::answer(onWindow<TfrmHA>([](TfrmHA &inv) {
        inv.btnEdit->click();
        inv.edNB->setText(QStringLiteral("livré"));
        Modal::answer(pressButton(QStringLiteral("&Oui")));
        inv.btnSave->click();
    }));
    w->btnEdit->click();
    EXPECT_EQ(numbers(*w), (QStringList{"000060", "000040", "000020", "000010"}));
    EXPECT_EQ(w->qFent->dataSet().field(QStringLiteral("ID_FACT")).asInteger(), 2);
    // The save stores the totals of the purchase's lines, none here: 1 190.00 + 300.00 + 50.00.
    EXPECT_EQ(amount("SELECT MTHT FROM FENT_H WHERE ID_FACT=2"), Amount());
    EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  1 540.00"));
}

// The tool row, the menu's separators and the grid's widths are the sales invoice list's;
// the supplier's items and title take the customer's places.
TEST_F(PurchaseList, TheToolRowTheMenuAndTheGridAreThoseOfTheInvoiceList)
{
    auto w = shownList();
    EXPECT_EQ(leftToRight(w->btnEdit->parentWidget(), w->lTotFact),
              (QStringList{"btnEdit", "btnFilter", "btnPrint", "Chercher", "edSearch", "lTotFact", "btnMenu",
                           "btnClose"}));
    EXPECT_EQ(menuItems(w->PopMenu), (QStringList{"Mise à jour Achat", "Fournisseur", "-", "Filtrer",
                                                  "Annuler le filtre", "-", "&Imprimer", "-", "Fermer"}));
    const QList<DataSetColumn> columns = w->qFent->columns();
    ASSERT_EQ(columns.size(), 5);
    EXPECT_EQ(columns[2].title, QStringLiteral("Fournisseur"));
    const int designed[] = {60, 83, 222, 107, 106};
    // The total's column is never narrower than its widest figure; the others are as designed.
    EXPECT_GE(columns[3].width, designed[3]);
    for (int c : {0, 1, 2, 4})
        EXPECT_EQ(w->grdListHA->columnWidth(c), designed[c]) << c;
    // The buttons' hints, and the status bar's four panels at their designed widths.
    EXPECT_EQ(w->btnEdit->toolTip(), QStringLiteral("Modifier les informations"));
    EXPECT_EQ(w->btnPrint->toolTip(), QStringLiteral("Imprimer le listing"));
    EXPECT_EQ(w->btnMenu->toolTip(), QStringLiteral("Afficher un menu contextuel"));
    ASSERT_EQ(w->stBar->panelCount(), 4);
    const int panels[] = {100, 200, 60, 300};
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(w->stBar->panel(p)->minimumWidth(), panels[p]) << p;
}

TEST_F(PurchaseList, AnEmptyListOpensAnEmptyPurchaseWindow)
{
    auto w = std::make_unique<TfrmListHA>();
    w->PeriodStart = QDate(2001, 1, 1);
    w->PeriodEnd = QDate(2001, 12, 31);
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(w->lTotFact->text(), QStringLiteral("Total :  0.00"));
    EXPECT_FALSE(w->mnFilter->isEnabled());
    Modal::answer(onWindow<TfrmHA>([](TfrmHA &inv) {
        EXPECT_EQ(inv.InvoiceId, -1);
        EXPECT_EQ(inv.InvoiceSign, 1);
        EXPECT_TRUE(inv.edNoFact->text().isEmpty());
        EXPECT_FALSE(inv.btnEdit->isEnabled());
        EXPECT_TRUE(inv.btnNew->isEnabled());
    }));
    w->btnEdit->click();
}

} // namespace
