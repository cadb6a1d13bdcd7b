// The article stock adjustments on a real database: the card's opening on a stored or a
// missing adjustment, its checks in order, the stored row (sense from the sign, the
// database login, no fuel columns), the article picker's price proposal, the closing
// question, the moves at both ends, deletes and the write right; adjustments move the
// article's stock only through the recount.
#include "ArticleStockData.h"
#include "support/TestSupport.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "forms/BaseForm.h"
#include "kernel/Format.h"
#include "forms/StatusPanels.h"
#include "app/StockRecount.h"
#include "masterdata/frmListArticle.h"
#include "purchases/frmMvtStk.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace test;

namespace {

// Seeds two articles and opens the real card on a chosen row, so each test drives its buttons,
// fields and keys and then reads back both the widgets and the stored rows. Dialogs are answered
// from a queue: an answer has to be registered before the click, key or opening that raises the
// dialog.
class ArticleAdjustment : public ArticleStockData {
protected:
    void SetUp() override
    {
        // The base fixture runs first, then the articles are added to what it prepared. Article
        // 2's 320.00 is the price the picker test later expects to see proposed.
        ArticleStockData::SetUp();
        article(1, "HUILE MOTEUR 5L", "850.50", "10");
        article(2, "FILTRE A AIR", "320.00", "4");
    }
    // Opens the card as a caller would. MovementId is set before show() because the opening
    // decides from it between a stored row and a new one. The pending events are then run so that
    // the tests look at a settled window. The caller owns the window, which goes with the returned
    // pointer.
    static std::unique_ptr<TfrmMvtStk> card(qint64 id)
    {
        auto w = std::make_unique<TfrmMvtStk>();
        w->MovementId = id;
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Answers the article picker by choosing the article `id`.
    static Modal::Answer pick(qint64 id)
    {
        return onWindow<TfrmListArticle>([id](TfrmListArticle &list) {
            EXPECT_TRUE(list.PickerMode);
            ASSERT_TRUE(list.Rows().locate(QStringLiteral("ID_ART"), id));
            list.Model->syncViewToCursor();
            list.btnOk->click();
        });
    }
};

TEST_F(ArticleAdjustment, AnAdjustmentThatIsNotStoredOpensANewOneDatedToday)
{
    // Row 7 exists while -1, 0 and 99 are opened, so a card that fell back on a stored row instead
    // of starting a new one would fail here.
    adjustment(7, 1, day(2, 3), "3", "INVENTAIRE", "850.50");
    for (qint64 id : {qint64(-1), qint64(0), qint64(99)}) {
        SCOPED_TRACE(id);
        auto w = card(id);
        EXPECT_EQ(w->EditMode(), QStringLiteral("I"));
        EXPECT_EQ(w->ArticleId, -1);
        EXPECT_TRUE(w->edCodeArt->text().isEmpty());
        EXPECT_TRUE(w->lDesig->text().isEmpty());
        EXPECT_EQ(w->edDate->text(), DateToStr(Today()));
        EXPECT_EQ(w->edQte->AsCurrency(), Amount());
        EXPECT_EQ(w->edPu->AsCurrency(), Amount());
        EXPECT_TRUE(w->edLibelle->text().isEmpty());
        // The focus starts on the quantity, even though the article code is still empty.
        EXPECT_EQ(w->focusWidget(), w->edQte);
        EXPECT_TRUE(w->btnPost->isEnabled());
        EXPECT_FALSE(w->btnAdd->isEnabled());
        EXPECT_FALSE(w->btnEdit->isEnabled());
        EXPECT_TRUE(shownMessages().isEmpty());
    }
    // A stored one is shown in browse.
    auto w = card(7);
    shot(w.get(), "article_adjustment_card");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Régularisation des Stocks"));
    EXPECT_EQ(w->EditMode(), QStringLiteral("B"));
    EXPECT_EQ(w->ArticleId, 1);
    EXPECT_EQ(w->edCodeArt->text(), QStringLiteral("1"));
    EXPECT_EQ(w->lDesig->text(), QStringLiteral("HUILE MOTEUR 5L"));
    EXPECT_EQ(w->edDate->text(), DateToStr(day(2, 3)));
    EXPECT_EQ(w->edQte->AsCurrency(), Amount(3));
    EXPECT_EQ(w->edPu->AsCurrency(), Amount::fromText(u"850.50"));
    EXPECT_EQ(w->edLibelle->text(), QStringLiteral("INVENTAIRE"));
    EXPECT_EQ(w->StatusBar->panelText(0), DbUser);
    EXPECT_EQ(w->StatusBar->panelText(1), QString::number(ExerciseYear));
    EXPECT_TRUE(w->edCodeArt->isReadOnly());
    // A separator is written as "-", so the comparison covers the grouping of the menu as well as
    // its order.
    QStringList items;
    for (QAction *a : w->PopMenu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"Nouveau", "Modifier", "Supprimer", "-", "Enregistrer", "Annuler", "-", "Quitter"}));
    EXPECT_EQ(w->btnAdd->toolTip(), QStringLiteral("Ajouter une nouvelle régul"));
    EXPECT_EQ(w->btnDelete->toolTip(), QStringLiteral("Supprimer la régul"));
}

// Esc and F3 are the window's keys: Ins, F2, Ctrl+Del, Ctrl+S and Ctrl+Z run nothing, and
// the status bar holds the login and the year alone.
TEST_F(ArticleAdjustment, OtherKeysRunNoCommandAndTheStatusBarNamesNoState)
{
    adjustment(7, 1, day(2, 3), "3", "INVENTAIRE", "850.50");
    auto w = card(7);
    w->activateWindow();
    // Qt matches shortcuts against the active window. Without this wait a shortcut left on an
    // action might not fire, and the test would pass without proving anything.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(w->StatusBar->panelCount(), 2);
    for (QAction *a : {w->mnAdd, w->mnEdit, w->mnDelete, w->mnPost, w->mnCancel})
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Insert), QKeyCombination(Qt::Key_F2),
                                      QKeyCombination(Qt::ControlModifier, Qt::Key_Delete)}) {
        QTest::keyClick(w.get(), key.key(), key.keyboardModifiers());
        EXPECT_EQ(w->EditMode(), QStringLiteral("B")) << QKeySequence(key).toString().toStdString();
    }
    // No dialog was raised either: a delete started by Ctrl+Del would have left its confirmation
    // question here.
    EXPECT_TRUE(Modal::history().isEmpty());
    w->btnEdit->click();
    ASSERT_EQ(w->EditMode(), QStringLiteral("E"));
    // Row 7 stores 3, so the typed 5 tells the outcomes apart: a cancel would bring back 3, and a
    // save would leave edit mode.
    w->edQte->setAsCurrency(Amount(5));
    for (const QKeyCombination key : {QKeyCombination(Qt::ControlModifier, Qt::Key_S),
                                      QKeyCombination(Qt::ControlModifier, Qt::Key_Z)}) {
        QTest::keyClick(w.get(), key.key(), key.keyboardModifiers());
        EXPECT_EQ(w->EditMode(), QStringLiteral("E")) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_EQ(w->edQte->AsCurrency(), Amount(5));
    w->btnCancel->click();
    EXPECT_EQ(adjustments().size(), 1);
}

TEST_F(ArticleAdjustment, ChecksInOrderThenARemovalIsStoredWithItsSenseAndNoStockMoves)
{
    // Makes the user name differ from the database login, so the SYSDBA in the stored row shows
    // which of the two is written.
    CurrentUserName = QStringLiteral("CAISSIER");
    exec("INSERT INTO T_STK_INIT (ID_ART, TYPE_ART, DATE_SLD, QTE, P_UNIT, ID_CUVE) VALUES (1, 1, " + sqlToday() + ", 10, 0, 0)");
    auto w = card(-1);
    // The cases build on each other: each step repairs the field refused before it and breaks the
    // next one, which proves the order of the checks. For example, 30/02 is no date at all, while
    // 31/12 of the previous year is a real date outside the exercise. Each entry gives the change,
    // the expected message and the field concerned.
    expectRefusals(w.get(), {
        {[] {}, "L'article à régulariser est manquant !", w->edCodeArt},
        {[&] { w->edCodeArt->setText("12a"); }, "Le code article à régulariser est incorrect !", w->edCodeArt},
        {[&] { w->edCodeArt->setText("1"); w->edDate->setText("30/02/" + QString::number(ExerciseYear)); },
         "La date du mouvement est incorrecte !", w->edDate},
        {[&] { w->edDate->setText(DateToStr(QDate(ExerciseYear - 1, 12, 31))); },
         "La date du Mouvement ne correspond pas à l'exercice en cours !", w->edDate},
        {[&] { w->edDate->setText(DateToStr(day(3, 9))); }, "La quantité doit être différente de 0 !", w->edQte},
        {[&] { w->edQte->setAsCurrency(Amount(-5)); w->edPu->setAsCurrency(Amount::fromText(u"-0.01")); },
         "Le Prix unitaire doit être >= 0 !", w->edPu},
        {[&] { w->edPu->setAsCurrency(Amount()); w->edLibelle->setText("    "); },
         "Le motif de la régul. est manquant !", w->edLibelle},
    });
    EXPECT_TRUE(adjustments().isEmpty());
    EXPECT_TRUE(w->edLibelle->text().isEmpty());  // trimmed in place

    shot(w.get(), "article_adjustment_card_insert");
    // Typed in lower case with outer spaces; the stored row below holds CASSE RAYON, trimmed and
    // in capitals.
    QTest::keyClicks(w->edLibelle, QStringLiteral(" casse rayon "));
    // Drops the messages of the refusals above, so that the empty list checked after the save
    // speaks for this save alone.
    Modal::clearHistory();
    w->btnPost->click();
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(w->EditMode(), QStringLiteral("B"));
    // A price of 0 goes; the login, not the user name; no fuel columns.
    EXPECT_EQ(adjustments(), QStringList{"1 " + iso(day(3, 9)) + " -1 -5.0000 0.00 CASSE RAYON SYSDBA -9 -9"});
    // After the insert the card takes over the identifier drawn from the generator, in place of
    // the -1 it was opened with.
    EXPECT_EQ(w->MovementId, generator("GEN_ID_MVT_STK"));
    // DATEM holds the day of entry, today, and not the movement's date typed as 9 March.
    EXPECT_EQ(column("SELECT DATEM FROM MVT_STK", "DATEM"), QStringList{DateToStr(Today())});
    EXPECT_EQ(w->lDesig->text(), QStringLiteral("HUILE MOTEUR 5L"));
    // The row moves no stock by itself; the recount adds it: 10 opening - 5.
    EXPECT_EQ(stockOfArticle(1), QStringLiteral("10"));
    StockRecount::PauseMs = 0;
    ASSERT_TRUE(StockRecount::RecountArticleStock(w.get()));
    EXPECT_EQ(stockOfArticle(1), QStringLiteral("5"));

    // A positive one is stored with the sense 1.
    w->btnAdd->click();
    // Neither date nor price is typed for this second adjustment, so the row expected below also
    // proves the defaults: today and 0.00.
    w->edCodeArt->setText("2");
    w->edQte->setAsCurrency(Amount(5));
    w->edLibelle->setText("RETOUR");
    w->btnPost->click();
    // value(1) gives an empty text if the second row is missing, so the comparison fails instead
    // of reading past the list.
    EXPECT_EQ(adjustments().value(1), "2 " + iso(Today()) + " 1 5.0000 0.00 RETOUR SYSDBA -9 -9");
}

TEST_F(ArticleAdjustment, ThePickerProposesThePurchasePriceAndEditingStoresTheNewArticle)
{
    adjustment(4, 1, day(1, 20), "2", "REGUL", "100.00");
    auto w = card(4);
    w->btnEdit->click();
    EXPECT_EQ(w->EditMode(), QStringLiteral("E"));
    // 12 is neither the stored 100.00 nor article 2's 320.00, so the check after the picker shows
    // that choosing an article overwrites a price already typed.
    w->edPu->setAsCurrency(Amount(12));
    // F3 opens the picker, preselected on the shown article.
    Modal::answer(onWindow<TfrmListArticle>([](TfrmListArticle &list) {
        EXPECT_EQ(list.SelectedId, 1);
        ASSERT_TRUE(list.Rows().locate(QStringLiteral("ID_ART"), 2));
        // locate moves the cursor of the rows; the view has to follow it before OK is clicked.
        list.Model->syncViewToCursor();
        list.btnOk->click();
    }));
    QTest::keyClick(w->edQte, Qt::Key_F3);
    // No answer left in the queue means that F3 really opened the picker and that the choice above
    // was played.
    EXPECT_EQ(Modal::pendingAnswers(), 0);
    EXPECT_EQ(w->ArticleId, 2);
    EXPECT_EQ(w->edCodeArt->text(), QStringLiteral("2"));
    EXPECT_EQ(w->lDesig->text(), QStringLiteral("FILTRE A AIR"));
    EXPECT_EQ(w->edPu->AsCurrency(), Amount(320));
    EXPECT_EQ(w->focusWidget(), w->edDate);
    // A cancelled picker changes nothing.
    Modal::answer(pressKey(Qt::Key_Escape));
    w->btnGetArt->click();
    EXPECT_EQ(w->ArticleId, 2);
    EXPECT_EQ(w->edPu->AsCurrency(), Amount(320));
    w->btnPost->click();
    // The same row is updated: the article goes from 1 to 2 and the price from 100.00 to 320.00,
    // while date, quantity and label stay.
    EXPECT_EQ(adjustments(), QStringList{"2 " + iso(day(1, 20)) + " 1 2.0000 320.00 REGUL SYSDBA -9 -9"});
    EXPECT_EQ(w->EditMode(), QStringLiteral("B"));
}

TEST_F(ArticleAdjustment, MovesStopAtBothEndsAndADeletedArticleShowsQuestionMarks)
{
    adjustment(1, 1, day(1, 5), "1", "A");
    adjustment(2, 2, day(1, 6), "2", "B");
    // Article 9 is not among those seeded, so this row stands for an adjustment whose article is
    // gone.
    adjustment(3, 9, day(1, 7), "3", "C");
    auto w = card(1);
    w->btnPrior->click();
    EXPECT_EQ(w->MovementId, 1);
    EXPECT_EQ(w->edLibelle->text(), QStringLiteral("A"));
    w->btnNext->click();
    w->btnNext->click();
    EXPECT_EQ(w->MovementId, 3);
    EXPECT_EQ(w->edCodeArt->text(), QStringLiteral("9"));
    EXPECT_EQ(w->lDesig->text(), QStringLiteral("????"));
    w->btnNext->click();
    EXPECT_EQ(w->MovementId, 3);
    // Moving drops what was typed, without a question.
    w->btnEdit->click();
    w->edLibelle->setText("X");
    // From row 3 in edit, the move lands on row 2, whose label B replaces the typed X.
    w->btnPrior->click();
    EXPECT_EQ(w->EditMode(), QStringLiteral("B"));
    EXPECT_EQ(w->edLibelle->text(), QStringLiteral("B"));
    EXPECT_TRUE(shownMessages().isEmpty());

    // Esc in edit cancels, then closes.
    w->btnEdit->click();
    w->edLibelle->setText("Y");
    // The first Esc only leaves edit mode and restores B; the window is still visible afterwards.
    QTest::keyClick(w->edLibelle, Qt::Key_Escape);
    EXPECT_EQ(w->EditMode(), QStringLiteral("B"));
    EXPECT_EQ(w->edLibelle->text(), QStringLiteral("B"));
    EXPECT_TRUE(w->isVisible());

    // Delete: No keeps it, Yes deletes it and shows the row then current.
    Modal::answer(pressButton("&Non"));
    w->btnDelete->click();
    EXPECT_EQ(adjustments().size(), 3);
    Modal::answer(pressButton("&Oui"));
    w->btnDelete->click();
    EXPECT_EQ(shownMessages().last(), QStringLiteral("Etes-vous sûr de vouloir supprimer cet enregistrement ?"));
    // Row 2 was the one shown, so 1 and 3 remain.
    EXPECT_EQ(column("SELECT ID_MVT FROM MVT_STK ORDER BY ID_MVT", "ID_MVT"), (QStringList{"1", "3"}));
    EXPECT_EQ(w->EditMode(), QStringLiteral("B"));
}

TEST_F(ArticleAdjustment, YesToTheClosingQuestionSavesAndKeepsTheWindowOpen)
{
    auto w = card(-1);
    w->edCodeArt->setText("1");
    w->edQte->setAsCurrency(Amount(2));
    w->edLibelle->setText("ENTREE");
    Modal::answer(pressButton("&Oui"));
    w->close();
    EXPECT_EQ(shownMessages(), QStringList{DefaultCloseQuestion});
    // Yes saves the row but does not carry the closing through: the card stays open in browse, and
    // a later close is needed to leave it.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->EditMode(), QStringLiteral("B"));
    EXPECT_EQ(adjustments().size(), 1);
    // No closes without saving.
    w->btnAdd->click();
    // This adjustment has no quantity or label and could not pass the checks. No closes the window
    // all the same, without running them.
    w->edCodeArt->setText("2");
    Modal::answer(pressButton("&Non"));
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(adjustments().size(), 1);
}

TEST_F(ArticleAdjustment, WithoutTheWriteRightEveryWriteIsRefused)
{
    adjustment(1, 1, day(1, 5), "1", "A");
    denyWrite("MNREGULSTOCK");
    const QString denied = QStringLiteral("Alerte de sécurité : Ecriture non autorisée !");
    // An opening that falls through to a new adjustment is refused too.
    Modal::answer(pressButton("OK"));
    // No row 55 exists, so the opening tries to start a new adjustment, and the refusal appears
    // during show(). The card then stays in browse instead of insert.
    auto w = card(55);
    EXPECT_EQ(shownMessages(), QStringList{denied});
    EXPECT_EQ(w->EditMode(), QStringLiteral("B"));
    for (QPushButton *b : {w->btnAdd, w->btnEdit, w->btnDelete}) {
        Modal::clearHistory();
        Modal::answer(pressButton("OK"));
        b->click();
        // For the delete button too, the refusal is the only message: the right is checked before
        // the confirmation question is asked.
        EXPECT_EQ(shownMessages(), QStringList{denied}) << b->objectName().toStdString();
        EXPECT_EQ(w->EditMode(), QStringLiteral("B"));
    }
    EXPECT_EQ(adjustments().size(), 1);
}

} // namespace

namespace {

TEST_F(ArticleAdjustment, ASaveTheServerRefusesShowsItsMessageAndTheRowsInBrowse)
{
    adjustment(1, 2, day(1, 5), "1", "A");
    const QString login = DbUser;
    // The card writes this global into the row as the login. A text too long for its column passes
    // the card's own checks and makes the insert fail on the server.
    DbUser = QStringLiteral("UN_NOM_DE_CONNEXION_TROP_LONG_POUR_LA_COLONNE");
    auto w = card(-1);
    w->edCodeArt->setText("1");
    w->edQte->setAsCurrency(Amount(3));
    w->edLibelle->setText("LIVRAISON");
    Modal::answer(pressButton("OK"));
    w->btnPost->click();
    // Restored before the first ASSERT, which would leave the test at once and let the long login
    // reach the tests that follow.
    DbUser = login;
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_TRUE(shownMessages().at(0).contains(QStringLiteral("Les informations n'ont pas été enregistrées !")));
    EXPECT_EQ(adjustments().size(), 1);
    // Back in browse on the stored rows; what was typed is gone.
    EXPECT_EQ(w->EditMode(), QStringLiteral("B"));
    // The unsaved adjustment had no row of its own to return to, so the card shows the stored row
    // 1.
    EXPECT_EQ(w->MovementId, 1);
    EXPECT_EQ(w->edLibelle->text(), QStringLiteral("A"));
}

} // namespace
