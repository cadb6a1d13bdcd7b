// The list of the article stock adjustments on a real database: newest first with removals
// in red, the search by the beginning of the designation (as typed or in capitals, quotes
// taken literally), sorting by a title, the card opened from the list (a new adjustment
// from an empty one), the delete, the write right and the listing.
#include "ArticleStockData.h"

#include "controls/NimraNumEdit.h"
#include "kernel/Format.h"
#include "forms/StatusPanels.h"
#include "purchases/frmListMvtStk.h"
#include "purchases/frmMvtStk.h"
#include "reports/frmPreview.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace test;

namespace {

class ArticleAdjustmentList : public ArticleStockData {
protected:
    void SetUp() override
    {
        ArticleStockData::SetUp();
        article(1, "gaz butane 13kg");
        article(2, "GAZOLE ADDITIF");
        article(3, "BOUTEILLE GAZ");
        article(4, "L'HUILE 2T");
    }
    static QStringList shownColumn(TfrmListMvtStk &list, int c) { return GridTexts(list.grdMvt->model(), c); }
};

TEST_F(ArticleAdjustmentList, NewestFirstRemovalsInRedAndSortingByATitle)
{
    adjustment(1, 1, day(1, 10), "12", "ENTREE");
    adjustment(2, 2, day(3, 2), "-3", "CASSE");
    adjustment(3, 9, day(2, 5), "1234.5", "INVENTAIRE");
    auto list = shownList<TfrmListMvtStk>();
    shot(list.get(), "article_adjustment_list");
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Listing des Mvts de stock"));
    QAbstractItemModel *m = list->grdMvt->model();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Date", "Désignation", "Quantité", "Motif"}));
    EXPECT_EQ(shownColumn(*list, 0), (QStringList{DateToStr(day(3, 2)), DateToStr(day(2, 5)), DateToStr(day(1, 10))}));
    // The adjustment of a deleted article shows without designation.
    EXPECT_EQ(shownColumn(*list, 1), (QStringList{"GAZOLE ADDITIF", "", "gaz butane 13kg"}));
    EXPECT_EQ(shownColumn(*list, 2), (QStringList{"-3.00", "1 234.50", "12.00"}));
    EXPECT_EQ(list->Delegate->LookOf(0, 3).text, QColor(Qt::red));
    EXPECT_FALSE(list->Delegate->LookOf(1, 3).text.isValid());
    EXPECT_TRUE(list->Delegate->LookOf(1, 0).bold);
    EXPECT_TRUE(list->Delegate->LookOf(1, 2).bold);
    EXPECT_FALSE(list->Delegate->LookOf(1, 1).bold);
    EXPECT_EQ(list->StatusBar->panelText(0), CurrentUserName);
    EXPECT_EQ(list->StatusBar->panelText(1), QString::number(ExerciseYear));
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("3 Mvts"));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("Filtre ..."));
    EXPECT_GE(list->minimumWidth(), 540);
    // "Quantité" once ascending, twice descending, a third time ascending again.
    list->SortByField("QTE");
    EXPECT_EQ(shownColumn(*list, 2), (QStringList{"-3.00", "12.00", "1 234.50"}));
    list->SortByField("QTE");
    EXPECT_EQ(shownColumn(*list, 2), (QStringList{"1 234.50", "12.00", "-3.00"}));
    list->SortByField("QTE");
    EXPECT_EQ(shownColumn(*list, 2), (QStringList{"-3.00", "12.00", "1 234.50"}));
}

TEST_F(ArticleAdjustmentList, TheSearchKeepsTheDesignationsBeginningWithTheText)
{
    adjustment(1, 1, day(1, 10), "1", "A");
    adjustment(2, 2, day(1, 11), "2", "B");
    adjustment(3, 3, day(1, 12), "3", "C");
    adjustment(4, 4, day(1, 13), "4", "D");
    article(5, "écrou 8");
    article(6, "ÉCROU 10");
    adjustment(5, 5, day(1, 14), "5", "E");
    adjustment(6, 6, day(1, 15), "6", "F");
    auto list = shownList<TfrmListMvtStk>();
    list->activateWindow();
    list->grdMvt->setFocus();
    QTest::keyClick(list->grdMvt, Qt::Key_G);
    EXPECT_TRUE(list->pnlSearch->isVisible());
    QTest::keyClicks(list->edSearch, QStringLiteral("az"));
    // "gaz" as typed and "GAZ"; not "BOUTEILLE GAZ".
    EXPECT_EQ(shownColumn(*list, 3), (QStringList{"B", "A"}));
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("2 Mvts"));
    // A quote is a character of the text.
    list->edSearch->setText(QStringLiteral("L'H"));
    EXPECT_EQ(shownColumn(*list, 3), QStringList{"D"});
    // Only the letters a to z are raised: "éc" finds "écrou", not "ÉCROU".
    list->edSearch->setText(QStringLiteral("éc"));
    EXPECT_EQ(shownColumn(*list, 3), QStringList{"E"});
    list->edSearch->setText(QStringLiteral("%"));
    EXPECT_EQ(list->Rows().recordCount(), 0);
    EXPECT_TRUE(shownMessages().isEmpty());
    // Esc shows the whole list again and keeps the window; a second one closes it.
    QTest::keyClick(list->edSearch, Qt::Key_Escape);
    EXPECT_FALSE(list->pnlSearch->isVisible());
    EXPECT_EQ(list->Rows().recordCount(), 6);
    EXPECT_TRUE(list->isVisible());
    QTest::keyClick(list->grdMvt, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(ArticleAdjustmentList, FromAnEmptyListANewAdjustmentIsMadeAndThenListed)
{
    auto list = shownList<TfrmListMvtStk>();
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("0 Mvts"));
    Modal::answer(onWindow<TfrmMvtStk>([](TfrmMvtStk &card) {
        EXPECT_EQ(card.MovementId, -1);
        EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        card.edCodeArt->setText(QStringLiteral("3"));
        card.edQte->setAsCurrency(Amount(-2));
        card.edLibelle->setText(QStringLiteral("FUITE"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        card.close();
    }));
    list->btnEdit->click();
    EXPECT_EQ(Modal::pendingAnswers(), 0);
    EXPECT_EQ(shownColumn(*list, 1), QStringList{"BOUTEILLE GAZ"});
    EXPECT_EQ(shownColumn(*list, 2), QStringList{"-2.00"});

    // The card opens on the current row, with its article; the list comes back to it.
    adjustment(20, 1, day(1, 2), "7", "OLD");
    list->ReloadAndLocate(20);
    Modal::answer(onWindow<TfrmMvtStk>([](TfrmMvtStk &card) {
        EXPECT_EQ(card.MovementId, 20);
        EXPECT_EQ(card.ArticleId, 1);
        EXPECT_EQ(card.lDesig->text(), QStringLiteral("gaz butane 13kg"));
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        card.close();
    }));
    QTest::keyClick(list->grdMvt, Qt::Key_Return);
    EXPECT_EQ(list->CurrentId(), 20);
}

TEST_F(ArticleAdjustmentList, DeletingAsksFirstAndAnEmptyListDeletesNothing)
{
    adjustment(1, 1, day(1, 10), "1", "A");
    adjustment(2, 2, day(1, 11), "2", "B");
    auto list = shownList<TfrmListMvtStk>();
    Modal::answer(pressButton("&Non"));
    list->btnDelete->click();
    EXPECT_EQ(adjustments().size(), 2);
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    ASSERT_EQ(Modal::history().size(), 2u);
    EXPECT_EQ(Modal::history().at(1).text, QStringLiteral("Etes-vous sûr de vouloir supprimer ce mouvement ?"));
    EXPECT_EQ(Modal::history().at(1).caption, QStringLiteral("Avertissement"));
    EXPECT_EQ(column("SELECT ID_MVT FROM MVT_STK", "ID_MVT"), QStringList{"1"});
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("1 Mvts"));
}

TEST_F(ArticleAdjustmentList, F3OpensAnEmptyBoxAndCancellingTheFilterLeavesThePanelAsItWas)
{
    adjustment(1, 1, day(1, 10), "1", "A");
    adjustment(2, 3, day(1, 11), "2", "B");
    auto list = shownList<TfrmListMvtStk>();
    list->activateWindow();
    list->grdMvt->setFocus();
    QTest::keyClick(list->grdMvt, Qt::Key_F3);
    ASSERT_TRUE(list->pnlSearch->isVisible());
    QTest::keyClicks(list->edSearch, QStringLiteral("gaz"));
    EXPECT_EQ(shownColumn(*list, 3), QStringList{"A"});
    // F3 again: the box emptied, the whole list.
    QTest::keyClick(list->edSearch, Qt::Key_F3);
    EXPECT_TRUE(list->pnlSearch->isVisible());
    EXPECT_EQ(list->edSearch->text(), QString());
    EXPECT_EQ(shownColumn(*list, 3), (QStringList{"B", "A"}));

    // "Annuler le filtre" with the panel shown: the whole list, the panel still shown.
    QTest::keyClicks(list->edSearch, QStringLiteral("BOU"));
    EXPECT_EQ(shownColumn(*list, 3), QStringList{"B"});
    list->mnCancelFilter->trigger();
    EXPECT_TRUE(list->pnlSearch->isVisible());
    EXPECT_EQ(list->edSearch->text(), QString());
    EXPECT_EQ(shownColumn(*list, 3), (QStringList{"B", "A"}));
    // With the panel hidden, it stays hidden.
    QTest::keyClick(list->edSearch, Qt::Key_Escape);
    ASSERT_FALSE(list->pnlSearch->isVisible());
    list->mnCancelFilter->trigger();
    EXPECT_FALSE(list->pnlSearch->isVisible());
    EXPECT_EQ(shownColumn(*list, 3), (QStringList{"B", "A"}));
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(ArticleAdjustmentList, DeleteOnAnEmptyListAsksItsQuestionAndDeletesNothing)
{
    auto list = shownList<TfrmListMvtStk>();
    // Stored after the list read its rows: the list still shows none.
    adjustment(1, 1, day(1, 10), "1", "A");
    ASSERT_TRUE(list->btnDelete->isEnabled());
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_EQ(Modal::pendingAnswers(), 0);
    ASSERT_EQ(Modal::history().size(), 1u);
    EXPECT_EQ(Modal::history().at(0).text, QStringLiteral("Etes-vous sûr de vouloir supprimer ce mouvement ?"));
    EXPECT_EQ(adjustments().size(), 1);
}

TEST_F(ArticleAdjustmentList, TheDateAndQuantityColumnsHaveTheirDesignedWidths)
{
    const ListDescription d = TfrmListMvtStk::Description();
    ASSERT_EQ(d.columns.size(), 4);
    EXPECT_EQ(d.columns[0].width, 76);
    EXPECT_EQ(d.columns[1].width, 210);
    EXPECT_EQ(d.columns[2].width, 62);
    EXPECT_EQ(d.columns[3].width, 179);
}

TEST_F(ArticleAdjustmentList, WithoutTheWriteRightOpeningAndDeletingAreRefused)
{
    adjustment(1, 1, day(1, 10), "1", "A");
    denyWrite("MNREGULSTOCK");
    auto list = shownList<TfrmListMvtStk>();
    const QString denied = QStringLiteral("Alerte de sécurité : Ecriture non autorisée !");
    Modal::answer(pressButton("OK"));
    list->btnEdit->click();
    Modal::answer(pressButton("OK"));
    list->btnDelete->click();
    EXPECT_EQ(shownMessages(), (QStringList{denied, denied}));
    EXPECT_EQ(adjustments().size(), 1);
}

TEST_F(ArticleAdjustmentList, TheListingPrintsTheRowsShown)
{
    adjustment(1, 1, day(1, 10), "1", "A");
    adjustment(2, 3, day(1, 11), "2", "B");
    auto list = shownList<TfrmListMvtStk>();
    list->pnlSearch->show();
    list->edSearch->setText(QStringLiteral("BOU"));
    // Cancelling the title keeps the starting one.
    const auto pages = printListing(*list, QStringLiteral("Listing des Mouvements"), false);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->texts(QStringLiteral("lTitle")), QStringList{QStringLiteral("Listing des Mouvements")});
    EXPECT_EQ(pages->texts(QStringLiteral("QRDBText3")), QStringList{QStringLiteral("B")});
}

TEST_F(ArticleAdjustmentList, CtrlFDoesNotCloseTheList)
{
    auto list = shownList<TfrmListMvtStk>();
    QTest::keyClick(list->grdMvt, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(list->isVisible());
    QTest::keyClick(list->grdMvt, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(ArticleAdjustmentList, AnEmptyListPrintsItsListing)
{
    auto list = shownList<TfrmListMvtStk>();
    ASSERT_EQ(list->StatusBar->panelText(2), QStringLiteral("0 Mvts"));
    EXPECT_TRUE(list->mnPrintList->isEnabled());
    const auto pages = printListing(*list, QStringLiteral("Listing des Mouvements"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->texts(QStringLiteral("lTitle")), QStringList{QStringLiteral("Listing des Mouvements")});
    EXPECT_TRUE(pages->texts(QStringLiteral("QRDBText3")).isEmpty());
}

} // namespace
