// The pump attendants' list and card on a real database: names stored in capitals and
// trimmed, the save's warning, the card opened only with the write right (and on an empty
// list too), an attendant named by a group kept from the list and from the card, and the
// card's closing question about the "vendeur".
#include "ui/Command.h"
#include "kernel/IniFile.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "masterdata/frmListPompiste.h"
#include "masterdata/frmPompiste.h"
#include "StaffFixture.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace test;

namespace {

// The same text is expected from all three blocked paths (Modify, a double-click, the delete
// handler), compared letter for letter with its accents.
const QString Denied = QStringLiteral("Alerte de sécurité : Ecriture non autorisée !");
const QString CloseQuestion = QStringLiteral("Voulez-vous enregistrer les modifications apportées au vendeur ?");
const QString InUse = QStringLiteral("Cet élement est déjà utilisé !\rSuppression impossible.");

// Adds only shortcuts. The base SetUp empties the staff tables and commits, so a test begins with
// no attendant and must insert the ones it relies on.
class Attendants : public StaffFixture {
protected:
    static std::unique_ptr<TfrmListPompiste> openList() { return showList<TfrmListPompiste>(); }
    // The script runs inside the click on btnEdit, while the card is open, so it may capture
    // locals by reference. A card still visible at its end is closed, and closing in the middle of
    // an edit asks a question: end the script with a post or a cancel.
    static void withCard(TfrmListPompiste &list, std::function<void(TfrmPompiste &)> script)
    {
        withCardOf<TfrmPompiste>(list, script);
    }
    // Gives "NOM|INFOS" for each row, so an attendant without infos reads "AMRANI SAID|". rows()
    // trims the columns, so spaces around a stored name would not show here; trimming is checked
    // on the card's own text.
    static QStringList stored() { return rows("SELECT NOM, INFOS FROM T_POMPISTE ORDER BY NOM"); }
};

} // namespace

TEST_F(Attendants, ListShowsTheAttendantsByNameAndClosesWithoutKeepingItsPlace)
{
    EXPECT_TRUE(WindowRegistry::IsRegistered("mnPompiste"));
    // Inserted against name order: ZITOUNI has the lower id and comes first, so only a sort on NOM
    // can put AMRANI on top.
    attendant(5001, "ZITOUNI KARIM");
    attendant(5002, "AMRANI SAID");
    exec("UPDATE T_POMPISTE SET INFOS='BRIGADE DU SOIR' WHERE ID_POMPISTE=5002");
    auto list = openList();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Pompistes"));
    EXPECT_EQ(shown(*list), (QStringList{"AMRANI SAID|BRIGADE DU SOIR", "ZITOUNI KARIM|"}));
    EXPECT_EQ(list->Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nom"));
    EXPECT_EQ(list->Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Autres infos"));
    EXPECT_EQ(list->StatusBar->panelText(0), CurrentUserName);
    EXPECT_EQ(list->StatusBar->panelText(1), QString::number(ExerciseYear));
    EXPECT_EQ(list->Delegate->LookOf(1, 0).background, QColor(245, 245, 245));
    EXPECT_EQ(list->Delegate->SelectionBackground, QColor(0, 0, 128));
    EXPECT_EQ(list->Delegate->SelectionText, QColor(Qt::white));
    EXPECT_FALSE(list->mnPrintList->isVisible());
    EXPECT_FALSE(list->btnOk->isVisible());
    // No sorting by a title, and Enter opens nothing.
    QTest::mouseClick(list->Grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(list->Grid->columnViewportPosition(1) + 5, 5));
    QTest::keyClick(list->Grid, Qt::Key_Return);
    // The click landed on the second title. An ORDER BY still on NOM is the proof that it did not
    // sort.
    EXPECT_EQ(list->CurrentSql(), QStringLiteral("SELECT * FROM T_POMPISTE ORDER BY NOM"));
    grabWhenAsked(list.get(), QStringLiteral("pompistes"));
    QTest::keyClick(list->Grid, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(shownMessages().isEmpty());
    // SetUp points IniFileName into the test's temporary folder, so a section found here could
    // only have been written during this test.
    EXPECT_FALSE(IniFile(IniFileName).sectionExists(QStringLiteral("frmListPompiste")));
}

TEST_F(Attendants, WithoutTheWriteRightNoCardOpensAndNothingIsDeleted)
{
    attendant(5001, "AMRANI SAID");
    // Must come before openList(): it commits the T_SECUR row and reloads qSecur, and the state of
    // btnDelete is checked as soon as the list is up.
    denyWrite("MNPOMPISTE");
    auto list = openList();
    EXPECT_FALSE(list->btnDelete->isEnabled());
    // The answer is queued before the click because the message box holds the click until it is
    // dismissed.
    Modal::answer(pressButton("OK"));
    list->btnEdit->click();
    Modal::answer(pressButton("OK"));
    doubleClickRow(list->Grid, 0);
    Modal::answer(pressButton("OK"));
    // The button is disabled, and Qt ignores click() on a disabled button. Calling the handler
    // directly shows that it refuses by itself and does not lean on the button's state.
    RunCommand([&] { list->btnDeleteClick(); });
    EXPECT_EQ(shownMessages(), (QStringList{Denied, Denied, Denied}));
    EXPECT_EQ(stored().size(), 1);
}

TEST_F(Attendants, NameIsStoredInCapitalsTrimmedAndTheCardShowsTheSavedAttendant)
{
    attendant(5001, "AMRANI SAID");
    auto list = openList();
    withCard(*list, [&](TfrmPompiste &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Fiche Pompiste"));
        EXPECT_EQ(card.edNom->text(), QStringLiteral("AMRANI SAID"));
        // Passes as soon as either the name box or pnlMain is disabled; what matters is that
        // nothing can be typed before Add or Modify.
        EXPECT_FALSE(card.edNom->isEnabled() && card.pnlMain->isEnabled());
        card.btnAdd->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        EXPECT_TRUE(card.edNom->text().isEmpty());
        EXPECT_EQ(card.focusWidget(), card.edNom);
        // Two steps are told apart here. Typing only turns letters into capitals, giving "  BENALI
        // OMAR " with its spaces; the post then trims it to "BENALI OMAR".
        QTest::keyClicks(card.edNom, QStringLiteral("  benali omar "));
        EXPECT_EQ(card.edNom->text(), QStringLiteral("  BENALI OMAR "));
        QTest::keyClicks(card.edInfos, QStringLiteral(" tel 0550 "));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card.edNom->text(), QStringLiteral("BENALI OMAR"));
        EXPECT_EQ(card.edInfos->text(), QStringLiteral("TEL 0550"));
        grabWhenAsked(&card, QStringLiteral("pompiste"));
        // The edit that follows reaches the attendant just saved.
        card.btnEdit->click();
        // The card was opened on AMRANI. Had the post left it pointing at that row, "BRIGADE 2"
        // would end up beside AMRANI in the stored rows checked below.
        card.edInfos->setText(QStringLiteral("BRIGADE 2"));
        card.btnPost->click();
        EXPECT_EQ(card.edNom->text(), QStringLiteral("BENALI OMAR"));
    });
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join(u'\n').toStdString();
    EXPECT_EQ(stored(), (QStringList{"AMRANI SAID|", "BENALI OMAR|BRIGADE 2"}));
    // The list shows the new attendant and stays on the one it was on.
    EXPECT_EQ(shown(*list), (QStringList{"AMRANI SAID|", "BENALI OMAR|BRIGADE 2"}));
    EXPECT_EQ(list->CurrentId(), 5001);
}

TEST_F(Attendants, MissingNameIsRefusedInAWarningBox)
{
    attendant(5001, "AMRANI SAID");
    auto list = openList();
    withCard(*list, [&](TfrmPompiste &card) {
        card.btnAdd->click();
        // Four spaces, not an empty text: a name made of blanks must count as missing.
        card.edNom->setText(QStringLiteral("    "));
        card.edInfos->setText(QStringLiteral("X"));
        Modal::answer(pressButton("OK"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        EXPECT_EQ(card.focusWidget(), card.edNom);
        // The refused post leaves the card in "I". Cancelling first lets withCardOf close it
        // without the closing question, which would add a second message to the history.
        card.btnCancel->click();
    });
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le Nom du pompiste est manquant !")});
    EXPECT_EQ(Modal::history().value(0).caption, QStringLiteral("Avertissement"));
    EXPECT_EQ(stored(), QStringList{"AMRANI SAID|"});
}

TEST_F(Attendants, CardOpensOnTheListsAttendantOrElseOnTheLast)
{
    attendant(5001, "AMRANI SAID");
    // ZITOUNI has neither the highest id nor the latest insertion, yet is last by name. The
    // fallback checked below therefore means last in name order, not last created.
    attendant(5002, "ZITOUNI KARIM");
    attendant(5003, "MEZIANE ALI");
    auto list = openList();
    goTo(*list, 5003);
    withCard(*list, [&](TfrmPompiste &card) { EXPECT_EQ(card.edNom->text(), QStringLiteral("MEZIANE ALI")); });
    TfrmPompiste card;
    // No attendant has id 99, so the card cannot find its row and falls back to the last one. The
    // id is set before show(), as the card is expected to display its attendant once shown.
    card.CurrentId = 99;
    card.show();
    QApplication::processEvents();
    EXPECT_EQ(card.edNom->text(), QStringLiteral("ZITOUNI KARIM"));
    card.close();
}

TEST_F(Attendants, CardOpensOnAnEmptyListSoThatTheFirstAttendantCanBeMade)
{
    auto list = openList();
    EXPECT_TRUE(list->btnEdit->isEnabled());
    EXPECT_FALSE(list->btnDelete->isEnabled());
    withCard(*list, [&](TfrmPompiste &card) {
        // With no row to point at, the card holds -1, and only Add leads anywhere: Modify and
        // Delete are disabled.
        EXPECT_EQ(card.CurrentId, -1);
        EXPECT_FALSE(card.btnEdit->isEnabled());
        EXPECT_FALSE(card.btnDelete->isEnabled());
        card.btnAdd->click();
        card.edNom->setText(QStringLiteral("AMRANI SAID"));
        card.btnPost->click();
    });
    EXPECT_EQ(stored(), QStringList{"AMRANI SAID|"});
    EXPECT_EQ(shown(*list), QStringList{"AMRANI SAID|"});
    // Delete was disabled on the empty list, so this also shows that the list reloads and updates
    // its buttons after the card closes.
    EXPECT_TRUE(list->btnDelete->isEnabled());
}

// Modify is offered as the list opens, and after each reload only when a row is left.
TEST_F(Attendants, ModifyIsOfferedAfterAReloadOnlyWhenAnAttendantIsLeft)
{
    attendant(5001, "AMRANI SAID");
    auto list = openList();
    EXPECT_TRUE(list->btnEdit->isEnabled());
    EXPECT_TRUE(list->mnModif->isEnabled());
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_TRUE(stored().isEmpty());
    // A list emptied by a deletion disables Modify, whereas one that is empty when it opens leaves
    // it enabled so that the card can be reached to create the first attendant.
    EXPECT_FALSE(list->btnEdit->isEnabled());
    EXPECT_FALSE(list->mnModif->isEnabled());
}

TEST_F(Attendants, AttendantOfAGroupIsKeptFromTheListAndFromTheCard)
{
    attendant(5001, "AMRANI SAID");
    attendant(5002, "BENALI OMAR");
    attendant(5003, "ZITOUNI KARIM");
    // The two groups cover both columns: 5001 is named only in ID_POMPISTE_2 and 5002 only in
    // ID_POMPISTE_1. A usage check that read a single column would let one of them go.
    group(5050, 11, 5003, 5001);   // AMRANI second attendant
    group(5051, 31, 5002, -1);  // BENALI alone
    auto list = openList();

    for (qint64 id : {5001, 5002}) {
        goTo(*list, id);
        list->btnDelete->click();
    }
    goTo(*list, 5002);
    withCard(*list, [&](TfrmPompiste &card) {
        card.btnDelete->click();
        EXPECT_EQ(card.edNom->text(), QStringLiteral("BENALI OMAR"));
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
    });
    // Nothing happens and nothing is said.
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(stored().size(), 3);

    // Once his group is gone he may go: No keeps him, Yes deletes him.
    exec("DELETE FROM T_GRP_POMPISTE WHERE ID_GRP=5051");
    Modal::clearHistory();
    // The list was not reopened after the group was deleted, so the deletion can succeed only if
    // the groups are looked up again at the click.
    goTo(*list, 5002);
    Modal::answer(pressButton("&Non"));
    list->btnDelete->click();
    EXPECT_EQ(stored().size(), 3);
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_EQ(shownMessages(), (QStringList{DeleteQuestion, DeleteQuestion}));
    EXPECT_EQ(stored(), (QStringList{"AMRANI SAID|", "ZITOUNI KARIM|"}));
    EXPECT_EQ(list->CurrentId(), 5001);  // back on the first row
}

TEST_F(Attendants, CardDeletesAnAttendantNoGroupNames)
{
    attendant(5001, "AMRANI SAID");
    attendant(5002, "BENALI OMAR");
    auto list = openList();
    goTo(*list, 5002);
    withCard(*list, [&](TfrmPompiste &card) {
        Modal::answer(pressButton("&Oui"));
        card.btnDelete->click();
        // After the deletion the card moves to the remaining attendant, and CurrentId must follow,
        // or the next action would aim at a row that is gone.
        EXPECT_EQ(card.edNom->text(), QStringLiteral("AMRANI SAID"));
        EXPECT_EQ(card.CurrentId, 5001);
    });
    EXPECT_EQ(shownMessages(), QStringList{DeleteQuestion});
    EXPECT_EQ(stored(), QStringList{"AMRANI SAID|"});
    EXPECT_EQ(shown(*list), QStringList{"AMRANI SAID|"});
}

TEST_F(Attendants, EnterInTheCardNeitherSavesNorCloses)
{
    attendant(5001, "AMRANI SAID");
    auto list = openList();
    withCard(*list, [&](TfrmPompiste &card) {
        card.btnAdd->click();
        QTest::keyClicks(card.edNom, QStringLiteral("benali omar"));
        // Both boxes are tried, since Return could be handled differently in the last one.
        for (QLineEdit *field : {card.edNom, card.edInfos}) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_TRUE(card.isVisible());
            EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        }
        EXPECT_EQ(card.edNom->text(), QStringLiteral("BENALI OMAR"));
        // Escape drops the new entry: the mode returns to "B" without a question, so the close
        // that follows is silent and BENALI is never stored.
        QTest::keyClick(card.edNom, Qt::Key_Escape);
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        card.close();
    });
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(stored(), QStringList{"AMRANI SAID|"});
}

TEST_F(Attendants, ClosingWhileEditingAsksAboutTheVendeur)
{
    attendant(5001, "AMRANI SAID");
    auto list = openList();
    withCard(*list, [&](TfrmPompiste &card) {
        card.btnEdit->click();
        card.edInfos->setText(QStringLiteral("MATIN"));
        // The three answers are covered in turn: Annuler keeps the card open with the typed text,
        // Non closes it and drops the change, Oui saves and then closes.
        Modal::answer(pressButton("Annuler"));
        card.close();
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.edInfos->text(), QStringLiteral("MATIN"));
        Modal::answer(pressButton("&Non"));
        card.close();
        EXPECT_FALSE(card.isVisible());
    });
    EXPECT_EQ(stored(), QStringList{"AMRANI SAID|"});
    withCard(*list, [&](TfrmPompiste &card) {
        card.btnAdd->click();
        card.edNom->setText(QStringLiteral("BENALI OMAR"));
        Modal::answer(pressButton("&Oui"));
        card.close();
        EXPECT_FALSE(card.isVisible());
    });
    // Two questions come from the first card, closed twice, and one from the second.
    EXPECT_EQ(shownMessages(), (QStringList{CloseQuestion, CloseQuestion, CloseQuestion}));
    EXPECT_EQ(stored(), (QStringList{"AMRANI SAID|", "BENALI OMAR|"}));
}
