// The expenses: the list of a period, of every family or of one, newest first, with its
// total; the card's new expense (family -1 when none is chosen), change, checks in their
// order and delete; the list's delete; the write right asked by the card alone.
#include "CashFixture.h"
#include "support/LastResort.h"
#include "support/OtherStation.h"
#include "support/ShortWaits.h"
#include "support/TestDatabase.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "forms/LookupCombo.h"
#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "kernel/Format.h"
#include "platform/report/ReportView.h"
#include "reports/frmPreview.h"
#include "station/frmDep.h"
#include "station/frmListDep.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace test;

namespace {

// The message expected from each card command refused for lack of the write right.
const QString Denied = QStringLiteral("Alerte de sécurité : Ecriture non autorisée !");

// The tests work on the list window and on the card opened from it. Checks inside a withCard
// script see the card; those after the call see the list as it stands once the card has been dealt
// with.
class Expenses : public CashFixture {
protected:
    // The usual rows: two families, four expenses of the exercise year, one of the year before.
    void standardRows()
    {
        family(1, "ENTRETIEN");
        family(2, "FOURNITURES");
        // The four expenses of the exercise year add up to 1500.00 + 250.50 + 12000.00 - 150.00 =
        // 13 600.50, the starting point of the totals below. Changing a row here changes the
        // expected figures of several tests.
        expense(1, 1, day(3, 10), "VIDANGE", "1500.00");
        expense(2, 2, day(5, 20), "PAPIER", "250.50");
        expense(3, 1, day(7, 1), "LAVAGE", "12000.00");
        // Family -1 is an expense saved without a family: it counts under all families and in no
        // single one.
        expense(4, -1, day(8, 15), "DIVERS", "-150.00");
        expense(5, 1, QDate(ExerciseYear - 1, 12, 31), "ANCIEN", "999.00");
    }
    // Chooses a family as the user does: the list drops down, a row is clicked, it closes.
    static void chooseFamily(TfrmListDep &list, const QString &label)
    {
        // Dropping the list down forgets the previous family, so an empty label, which picks
        // nothing, ends on every family.
        list.cmbFam->showPopup();
        // A label that is not in the box makes findText return -1, which clears the choice instead
        // of failing; a misspelt label would therefore look like a wrong list.
        if (!label.isEmpty())
            list.cmbFam->setCurrentIndex(list.cmbFam->findText(label));
        list.cmbFam->hidePopup();
    }
    static void withCard(TfrmListDep &list, std::function<void(TfrmDep &)> script)
    {
        withCardOf<TfrmDep>(list, script);
    }
};

} // namespace

TEST_F(Expenses, AFamilyClickedInTheDroppedListReloadsTheListAndItsTotal)
{
    standardRows();
    auto list = showList<TfrmListDep>();
    // Checked first, so that the 13 500.00 expected later can come only from the choice of a
    // family.
    ASSERT_EQ(list->lTot->text(), QStringLiteral("13 600.50"));
    // The list dropped down and a family clicked, as with the mouse.
    for (const char *key : {"mouse", "keyboard"}) {
        // The second pass starts with ENTRETIEN still chosen by the first, and must reach the same
        // result after the list is dropped down again.
        SCOPED_TRACE(key);
        list->cmbFam->showPopup();
        QAbstractItemView *view = list->cmbFam->view();
        const QModelIndex item = view->model()->index(list->cmbFam->findText(QStringLiteral("ENTRETIEN")), 0);
        if (QLatin1String(key) == QLatin1String("mouse")) {
            // visualRect gives viewport coordinates, so the mouse events go to the viewport and
            // not to the view.
            const QPoint at = view->visualRect(item).center();
            QTest::mouseMove(view->viewport(), at);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        } else {
            // Moving to the row chooses nothing yet; Return confirms it.
            view->setCurrentIndex(item);
            QTest::keyClick(view, Qt::Key_Return);
        }
        // Lets the events left by the closing popup be handled before the result is read.
        QApplication::processEvents();
        ASSERT_EQ(list->cmbFam->KeyValue(), 1);
        // VIDANGE 1 500.00 and LAVAGE 12 000.00, as the print of that family gives.
        EXPECT_EQ(shown(*list), (QStringList{dayText(7, 1) + "|LAVAGE|12 000.00", dayText(3, 10) + "|VIDANGE|1 500.00"}));
        EXPECT_EQ(list->lTot->text(), QStringLiteral("13 500.00"));
    }
}

TEST_F(Expenses, ListShowsThePeriodNewestFirstWithItsTotalPerFamily)
{
    standardRows();
    // The window must be known under its menu name, the name whose write right is taken away in a
    // later test.
    ASSERT_TRUE(WindowRegistry::IsRegistered(QStringLiteral("mnListDep")));
    auto list = showList<TfrmListDep>();
    grabWhenAsked(list.get(), QStringLiteral("expenses_list"));
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Dépenses"));
    EXPECT_EQ(list->grdRD->objectName(), QStringLiteral("grdRD"));
    EXPECT_EQ(list->edDateD->date(), day(1, 1));
    // The period ends today by default, so an expense dated after Today() would be missing from
    // the list and from its total. The latest one used by these tests is dated 5 September.
    EXPECT_EQ(list->edDateF->date(), Today());
    EXPECT_EQ(list->StatusBar->panelText(0), QStringLiteral("SYSDBA"));
    EXPECT_EQ(list->StatusBar->panelText(1), QString::number(ExerciseYear));
    EXPECT_EQ(list->StatusBar->panelText(2), DateToStr(Today()));
    // In the list, key -1 stands for every family, not for the expenses stored with family -1.
    EXPECT_EQ(list->cmbFam->KeyValue(), -1);
    // 1500.00 + 250.50 + 12000.00 - 150.00; the year before is out of the period.
    const QStringList all{dayText(8, 15) + "|DIVERS|-150.00", dayText(7, 1) + "|LAVAGE|12 000.00",
                          dayText(5, 20) + "|PAPIER|250.50", dayText(3, 10) + "|VIDANGE|1 500.00"};
    EXPECT_EQ(shown(*list), all);
    EXPECT_EQ(list->lTot->text(), QStringLiteral("13 600.50"));
    EXPECT_EQ(list->CurrentId(), 4) << "the newest first";
    EXPECT_TRUE(list->btnDelete->isEnabled());
    EXPECT_TRUE(list->btnModif->isEnabled());
    EXPECT_TRUE(list->btnPrint->isEnabled());
    EXPECT_TRUE(list->mnPrintList->isEnabled());

    // A family: its expenses and total only (the one without a family is in no family).
    chooseFamily(*list, QStringLiteral("ENTRETIEN"));
    EXPECT_EQ(shown(*list), (QStringList{dayText(7, 1) + "|LAVAGE|12 000.00", dayText(3, 10) + "|VIDANGE|1 500.00"}));
    EXPECT_EQ(list->lTot->text(), QStringLiteral("13 500.00"));
    chooseFamily(*list, QStringLiteral("FOURNITURES"));
    // PAPIER is the one expense of this family.
    EXPECT_EQ(list->lTot->text(), QStringLiteral("250.50"));
    // Printing: the family chosen and the period of the two boxes, with the expenses under
    // the family's total and no general total.
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &preview) {
        const auto pages = preview.QRPreview->QRPrinter();
        EXPECT_EQ(pages->title, QStringLiteral("Listing des Recettes et Dépenses"));
        EXPECT_EQ(pages->texts("lPeriode"), QStringList{"Période du " + dayText(1, 1) + "  au " + DateToStr(Today())});
        EXPECT_EQ(pages->texts("lFamille"), QStringList{"FOURNITURES"});
        EXPECT_EQ(pages->texts("qrTotFam"), QStringList{"250.50"});
        EXPECT_EQ(pages->texts("qrLibelle"), QStringList{"PAPIER"});
        EXPECT_TRUE(pages->texts("qrTotGen").isEmpty());
    }));
    // The script above had to be queued first, since the preview is answered while this click is
    // still running.
    list->btnPrint->click();
    // The popup's item prints every family once the family list was dropped down.
    list->cmbFam->setKeyValue(-1);
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &preview) {
        const auto pages = preview.QRPreview->QRPrinter();
        // Families by identifier; the expense without a family under "???".
        EXPECT_EQ(pages->texts("lFamille"), (QStringList{"???", "ENTRETIEN", "FOURNITURES"}));
        // Within a family the print goes from oldest to newest, VIDANGE in March before LAVAGE in
        // July, the reverse of the list on screen.
        EXPECT_EQ(pages->texts("qrLibelle"), (QStringList{"DIVERS", "VIDANGE", "LAVAGE", "PAPIER"}));
        EXPECT_EQ(pages->texts("qrTotGen"), QStringList{"13 600.50"});
    }));
    list->mnPrintList->trigger();

    // Dropping the list down again starts from every family.
    chooseFamily(*list, QString());
    EXPECT_EQ(list->cmbFam->KeyValue(), -1);
    EXPECT_EQ(shown(*list), all);
    EXPECT_EQ(list->lTot->text(), QStringLiteral("13 600.50"));

    // A period with no expense: nothing to delete or print, a total of 0.00; Enter is OK.
    list->edDateD->setDate(day(9, 1));
    list->edDateF->setDate(day(9, 30));
    // New dates do nothing by themselves; the key pressed in the grid applies them, as the OK
    // button does further down.
    QTest::keyClick(list->grdRD, Qt::Key_Return);
    EXPECT_TRUE(shown(*list).isEmpty());
    EXPECT_EQ(list->lTot->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(list->btnDelete->isEnabled());
    EXPECT_FALSE(list->btnPrint->isEnabled());
    // The whole of last year and this one through OK: the old expense counts too.
    list->edDateD->setDate(QDate(ExerciseYear - 1, 1, 1));
    list->edDateF->setDate(Today());
    list->btnOk->click();
    EXPECT_EQ(shown(*list).size(), 5);
    // 13 600.50 + 999.00 for ANCIEN, which the default period leaves out.
    EXPECT_EQ(list->lTot->text(), QStringLiteral("14 599.50"));
    EXPECT_TRUE(shownMessages().isEmpty());
    QTest::keyClick(list->grdRD, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(Expenses, NewExpenseWithoutFamilyIsStoredWithMinusOneAndCountedUnderAllFamilies)
{
    standardRows();
    // New keys above the fixture's, whatever other tests drew before.
    const qint64 before = [] {
        // A step of 0 reads the generator without moving it.
        DataSet ds = Query(db(), "SELECT GEN_ID(GEN_ID_DEP, 0) AS V FROM RDB$DATABASE").open();
        // Keeps the next key clear of the identifiers 1 to 5 written by hand. A generator at 3 is
        // raised to 100 and the new expense gets 101; one already at 250 stays there and gives
        // 251.
        const qint64 v = std::max<qint64>(ds.field("V").asInteger(), 100);
        Query(db(), QStringLiteral("SET GENERATOR GEN_ID_DEP TO %1").arg(v)).exec();
        db().commit();
        return v;
    }();
    auto list = showList<TfrmListDep>();
    withCard(*list, [&](TfrmDep &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Fiche Dépense"));
        // The card opens on the expense current in the list, here the newest.
        EXPECT_EQ(card.CurrentId, 4);
        EXPECT_EQ(card.edNature->text().trimmed(), QStringLiteral("DIVERS"));
        EXPECT_EQ(card.edMontant->text(), QStringLiteral("-150.00"));
        EXPECT_FALSE(card.pnlMain->isEnabled());
        grabWhenAsked(&card, QStringLiteral("expense_card"));
        card.btnAdd->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        EXPECT_EQ(card.CurrentId, -1);
        EXPECT_EQ(card.cmbFam->KeyValue(), -1);
        // The day is left empty instead of proposing today, so it has to be typed before the save
        // is accepted.
        EXPECT_TRUE(card.edDateDep->text().isEmpty());
        EXPECT_EQ(card.focusWidget(), card.cmbFam);
        EXPECT_FALSE(card.btnModif->isEnabled());
        EXPECT_TRUE(card.btnPost->isEnabled());
        card.edDateDep->setText(dayText(9, 5));
        // The blanks at both ends must not reach the table, as the stored row read below shows.
        card.edNature->setText(QStringLiteral("  ENTRETIEN POMPE  "));
        card.edMontant->setAsCurrency(Amount::fromText(u"2345.60"));
        grabWhenAsked(&card, QStringLiteral("expense_card_new"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        // Once saved, the card stays on the new expense and has its real key.
        EXPECT_EQ(card.CurrentId, before + 1);
        EXPECT_EQ(card.edNature->text().trimmed(), QStringLiteral("ENTRETIEN POMPE"));
    });
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
    const QString today = DateToStr(Today());
    // The time of the save cannot be foreseen, so the query only tells whether one was stored.
    // Creation and change dates are both today's, and the user is the one logged in.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID_FAM, DATE_DEP, LIBELLE, MONTANT, ID_USER, DATEC, DATEM, "
                                  "CASE WHEN TIME_DEP IS NULL THEN 'NO' ELSE 'YES' END FROM FDEP WHERE ID_DEP=%1")
                       .arg(before + 1).toUtf8().constData()),
              QStringList{QStringLiteral("-1|%1|ENTRETIEN POMPE|2345.6|SYSDBA|%2|%2|YES")
                              .arg(dayText(9, 5), today)});
    // Back in the list: under all families with the new total, in no family's list.
    EXPECT_EQ(list->lTot->text(), QStringLiteral("15 946.10"));
    EXPECT_EQ(shown(*list).first(), dayText(9, 5) + "|ENTRETIEN POMPE|2 345.60");
    chooseFamily(*list, QStringLiteral("ENTRETIEN"));
    EXPECT_EQ(list->lTot->text(), QStringLiteral("13 500.00"));
}

TEST_F(Expenses, SaveChecksFamilyDateNatureAndAmountInTurnAndAcceptsANegativeAmount)
{
    family(1, "ENTRETIEN");
    // Family -2 differs from the -1 of an expense saved without a family: -1 is accepted by the
    // save, while -2 is refused as missing.
    expense(1, -2, day(3, 10), "SANS FAMILLE", "100.00");
    auto list = showList<TfrmListDep>();
    withCard(*list, [&](TfrmDep &card) {
        card.btnModif->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("E"));
        EXPECT_EQ(card.focusWidget(), card.edDateDep);
        // Each entry gives a change to the card, the message the save must then show and the
        // control that must get the focus. The entries build on one another: what one corrects
        // stays correct, so the next save gets as far as the following check.
        expectRefusals(&card, card.btnPost, [&] { return card.EditMode(); }, {
            // A stored expense with no family at all is asked for one.
            {[] {}, "La Famille de la dépense est manquante !", card.cmbFam},
            {[&] {
                 card.cmbFam->setCurrentIndex(0);
                 // Qt sends activated for a choice made by the user and not for setCurrentIndex,
                 // so the test sends it itself.
                 emit card.cmbFam->activated(0);
                 // Well formed, but no such day exists: the check is on the calendar and not just
                 // on the shape. An empty day gets the same message in the next entry.
                 card.edDateDep->setText(QStringLiteral("31/02/2025"));
             },
             "La Date de la dépense est incorrecte !", card.edDateDep},
            {[&] { card.edDateDep->clear(); }, "La Date de la dépense est incorrecte !", card.edDateDep},
            {[&] {
                 card.edDateDep->setText(dayText(4, 1));
                 // Blanks alone count as no nature.
                 card.edNature->setText(QStringLiteral("    "));
             },
             "La Nature de la dépense est manquante !", card.edNature},
            {[&] {
                 card.edNature->setText(QStringLiteral("REMBOURSEMENT"));
                 // Zero is the one amount refused here; the negative one below goes through.
                 card.edMontant->setAsCurrency(Amount());
             },
             "Le Montant de la dépense doit être différent de zéro !", card.edMontant},
        });
        EXPECT_EQ(rows("SELECT LIBELLE FROM FDEP"), QStringList{"SANS FAMILLE"}) << "nothing written";
        card.edMontant->setAsCurrency(Amount::fromText(u"-150.00"));
        // Forgets the refusals above, so that the empty history checked next speaks of this save
        // alone.
        Modal::clearHistory();
        card.btnPost->click();
        EXPECT_TRUE(shownMessages().isEmpty());
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
    });
    // The creation date stays empty: the fixture's row had none, and a change does not fill it in.
    EXPECT_EQ(rows("SELECT ID_FAM, DATE_DEP, LIBELLE, MONTANT, DATEC FROM FDEP"),
              QStringList{QStringLiteral("1|%1|REMBOURSEMENT|-150|").arg(dayText(4, 1))});
    EXPECT_EQ(list->lTot->text(), QStringLiteral("-150.00"));
}

TEST_F(Expenses, CardAndListDeleteAfterTheirOwnQuestion)
{
    standardRows();
    auto list = showList<TfrmListDep>();
    // The card: its own question; No keeps the expense.
    withCard(*list, [&](TfrmDep &card) {
        // Each answer is queued just before the click that asks the question.
        Modal::answer(pressButton("&Non"));
        card.btnDelete->click();
        EXPECT_EQ(shownMessages(), QStringList{"Etes-vous sûr de vouloir supprimer cette dépense ?"});
        EXPECT_EQ(card.CurrentId, 4);
        Modal::answer(pressButton("&Oui"));
        card.btnDelete->click();
        // After the delete the card moves to a remaining expense instead of going blank.
        EXPECT_NE(card.CurrentId, 4);
        EXPECT_NE(card.CurrentId, -1) << "another expense is shown";
    });
    EXPECT_EQ(rows("SELECT ID_DEP FROM FDEP ORDER BY ID_DEP"), (QStringList{"1", "2", "3", "5"}));
    // 1500.00 + 250.50 + 12000.00
    EXPECT_EQ(list->lTot->text(), QStringLiteral("13 750.50"));
    // Dates changed without OK: the total stays the one of the rows listed.
    list->edDateD->setDate(day(9, 1));
    // Opening and closing the card refreshes the list, but must not apply the date just typed:
    // from 1 September on, none of the three rows would be left.
    withCard(*list, [](TfrmDep &) {});
    EXPECT_EQ(shown(*list).size(), 3);
    EXPECT_EQ(list->lTot->text(), QStringLiteral("13 750.50"));
    // The list: the question of the list, then the total and the buttons follow.
    Modal::clearHistory();
    // Puts the list on LAVAGE, so the total falls by 12 000.00 to 1 750.50.
    goTo(*list, 3);
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_EQ(shownMessages(), QStringList{"Etes-vous sûr de vouloir supprimer cet enregistrement ?"});
    EXPECT_EQ(rows("SELECT ID_DEP FROM FDEP ORDER BY ID_DEP"), (QStringList{"1", "2", "5"}));
    EXPECT_EQ(list->lTot->text(), QStringLiteral("1 750.50"));
    // Deletes the two rows left in the period. Expense 5 stays in the table, but being of the year
    // before it is not listed, so the list is empty all the same.
    for (int i = 0; i < 2; ++i) {
        Modal::answer(pressButton("&Oui"));
        list->btnDelete->click();
    }
    EXPECT_TRUE(shown(*list).isEmpty());
    EXPECT_EQ(list->lTot->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(list->btnDelete->isEnabled());
    // The popup's item follows the button when nothing is left to delete.
    EXPECT_FALSE(list->mnDelete->isEnabled());
}

TEST_F(Expenses, CardFromAnEmptyListShowsTheFirstExpenseOrNothing)
{
    // The only expense is outside the default period, so the list is empty although the table is
    // not.
    expense(5, 1, QDate(ExerciseYear - 1, 12, 31), "ANCIEN", "999.00");
    auto list = showList<TfrmListDep>();
    ASSERT_TRUE(shown(*list).isEmpty());
    withCard(*list, [&](TfrmDep &card) {
        // With no current row in the list to start from, the card looks in the table itself,
        // whatever the period.
        EXPECT_EQ(card.CurrentId, 5);
        EXPECT_EQ(card.edNature->text().trimmed(), QStringLiteral("ANCIEN"));
    });
    exec("DELETE FROM FDEP");
    withCard(*list, [&](TfrmDep &card) {
        // With an empty table the card shows blanks and a zero amount, and adding is the one of
        // its three commands left enabled.
        EXPECT_EQ(card.CurrentId, -1);
        EXPECT_TRUE(card.edNature->text().isEmpty());
        EXPECT_TRUE(card.edDateDep->text().isEmpty());
        EXPECT_EQ(card.edMontant->AsCurrency(), Amount());
        EXPECT_TRUE(card.btnAdd->isEnabled());
        EXPECT_FALSE(card.btnModif->isEnabled());
        EXPECT_FALSE(card.btnDelete->isEnabled());
    });
}

TEST_F(Expenses, EscCancelsAnEditThenClosesAndClosingWhileTypingDropsItWithoutAQuestion)
{
    standardRows();
    auto list = showList<TfrmListDep>();
    withCard(*list, [&](TfrmDep &card) {
        card.btnModif->click();
        card.edNature->setText(QStringLiteral("CHANGE"));
        // In a change, Esc gives up the change and shows the stored expense again; the window
        // stays open.
        QTest::keyClick(card.edNature, Qt::Key_Escape);
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card.edNature->text().trimmed(), QStringLiteral("DIVERS"));
        card.btnAdd->click();
        card.edNature->setText(QStringLiteral("PERDU"));
        // Closing in the middle of an insertion asks nothing and writes nothing, which the empty
        // history and the count of 5 confirm below.
        card.btnClose->click();
        EXPECT_FALSE(card.isVisible());
    });
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FDEP"), QStringList{"5"});
}

// Esc while a date is half typed over the day puts the day back and keeps the new expense
// as typed; only the next Esc drops it, as Esc does in any card.
TEST_F(Expenses, EscInAHalfTypedDayPutsTheDayBackAndTheNextEscCancelsTheNewExpense)
{
    standardRows();
    auto list = showList<TfrmListDep>();
    withCard(*list, [&](TfrmDep &card) {
        card.btnAdd->click();
        card.cmbFam->setCurrentIndex(card.cmbFam->findText(QStringLiteral("ENTRETIEN")));
        card.edNature->setText(QStringLiteral("GRAISSAGE"));
        card.edMontant->setAsCurrency(Amount::fromText(u"100.00"));
        // Two starting points, an empty day and a complete one: Esc must bring back exactly what
        // stood there before the key was typed.
        for (const QString &day : {QString(), dayText(9, 5)}) {
            SCOPED_TRACE(day.toStdString());
            card.edDateDep->setText(day);
            card.edDateDep->setFocus();
            QTest::keyClick(card.edDateDep, Qt::Key_1);
            // Makes sure that the key did change the day; otherwise the Esc that follows would
            // have nothing to put back and would cancel the expense.
            EXPECT_NE(card.edDateDep->text(), day);
            QTest::keyClick(card.edDateDep, Qt::Key_Escape);
            EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
            EXPECT_EQ(card.StatusBar->panelText(3), QStringLiteral("Insertion"));
            EXPECT_EQ(card.edDateDep->text(), day);
            EXPECT_EQ(card.cmbFam->currentText(), QStringLiteral("ENTRETIEN"));
            EXPECT_EQ(card.edNature->text().trimmed(), QStringLiteral("GRAISSAGE"));
            EXPECT_EQ(card.edMontant->text(), QStringLiteral("100.00"));
            // The focus stays in the day, so the user can type it again at once.
            EXPECT_EQ(card.focusWidget(), card.edDateDep);
        }
        // The day is whole again after the loop, so this Esc reaches the card and ends the
        // insertion. The card then returns to expense 4.
        QTest::keyClick(card.edDateDep, Qt::Key_Escape);
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card.StatusBar->panelText(3), QStringLiteral("Affichage"));
        EXPECT_EQ(card.edNature->text().trimmed(), QStringLiteral("DIVERS"));
    });
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FDEP"), QStringList{"5"});
}

TEST_F(Expenses, WithoutTheWriteRightTheCardRefusesEveryWriteButTheListDeletes)
{
    standardRows();
    // The right is named after the window's menu entry, in capitals.
    denyWrite("MNLISTDEP");
    auto list = showList<TfrmListDep>();
    withCard(*list, [&](TfrmDep &card) {
        EXPECT_TRUE(card.btnAdd->isEnabled()) << "the command asks the right itself";
        // All three commands are clicked, each with its own answer, as each shows its own refusal.
        for (QPushButton *b : {card.btnAdd, card.btnModif, card.btnDelete}) {
            Modal::answer(pressButton("OK"));
            b->click();
        }
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
    });
    EXPECT_EQ(shownMessages(), (QStringList{Denied, Denied, Denied}));
    Modal::answer(pressButton("&Oui"));
    // The list's delete asks its usual question and not the right, so one of the five expenses
    // goes.
    list->btnDelete->click();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FDEP"), QStringList{"4"});
}

TEST_F(Expenses, FamilyButtonOpensTheFamiliesAndTheBoxListsThemAgain)
{
    family(1, "ENTRETIEN");
    auto list = showList<TfrmListDep>();
    withCard(*list, [&](TfrmDep &card) {
        card.btnAdd->click();
        Modal::answer(run([](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Familles Dépenses"));
            // Adds a family while the families window is open, as a user would there. The box must
            // list it on return, hence the count of 2.
            exec("INSERT INTO FFAM_DEP (ID_FAM, LIBELLE) VALUES (2, 'ELECTRICITE')");
            w->close();
        }));
        card.btnFam->click();
        EXPECT_EQ(card.cmbFam->count(), 2);
        EXPECT_EQ(card.cmbFam->KeyValue(), -1) << "nothing is taken back";
    });
}

TEST_F(Expenses, ASaveTheDatabaseRefusesIsToldAndTheCardShowsTheStoredExpenseAgain)
{
    standardRows();
    // Makes the table refuse the large amount typed below, so the failure comes from the database
    // and not from the card's own checks.
    RefusedAmounts refused("FDEP");
    auto list = showList<TfrmListDep>();
    withCard(*list, [&](TfrmDep &card) {
        card.btnModif->click();
        card.edNature->setText(QStringLiteral("TROP GRAND"));
            card.edMontant->setAsCurrency(Amount::fromText(u"2000000.00"));
        Modal::answer(pressButton("OK"));
        card.btnPost->click();
        ASSERT_EQ(shownMessages().size(), 1);
        EXPECT_TRUE(shownMessages().first().contains(QStringLiteral("Les informations n'ont pas été enregistrées !")));
        // After this refusal the card drops what was typed and shows the stored row again. The
        // next test has the opposite rule: when another station holds the row, the typing is kept.
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card.CurrentId, 4);
        EXPECT_EQ(card.edNature->text().trimmed(), QStringLiteral("DIVERS"));
        EXPECT_EQ(card.edMontant->text(), QStringLiteral("-150.00"));
    });
    EXPECT_EQ(rows("SELECT LIBELLE, MONTANT FROM FDEP WHERE ID_DEP=4"), QStringList{"DIVERS|-150"});
}

// Another station is saving the same expense at that moment: the card's save is refused in
// French, the card stays in edit with what was typed, and the same save goes through once
// the other station is done.
TEST_F(Expenses, AnExpenseAnotherStationIsSavingKeepsWhatWasTypedForTheNextSave)
{
    // Declared first, so it is destroyed last and the shorter waits hold for the whole test.
    const ShortWaits shorter(Database::AnswerWaitMs, Database::ProbeTimeoutS, 1);
    standardRows();
    // The other station has its own connection and sees committed rows only; without this its
    // update would find no expense 4.
    db().commit();
    auto list = showList<TfrmListDep>();
    withCard(*list, [&](TfrmDep &card) {
        ASSERT_EQ(card.CurrentId, 4);
        // Declared before the last resort, whose callback uses it.
        OtherStation other;
        // Without a bound the save would wait for ever: the other station gives up after a
        // minute, and the save then goes through, which fails the test.
        LastResort release(std::chrono::seconds(60), [&] { other.db().rollback(); });
        // Left uncommitted, the update keeps the row locked. It writes the label already stored,
        // so the expense reads the same after the other station commits.
        run(other.db(), QStringLiteral("UPDATE FDEP SET LIBELLE='DIVERS' WHERE ID_DEP=4"));
        card.btnModif->click();
        card.edNature->setText(QStringLiteral("PEINTURE"));
        card.edMontant->setAsCurrency(Amount::fromText(u"1800.00"));
        Modal::answer(pressButton("OK"));
        card.btnPost->click();
        EXPECT_EQ(shownMessages(), QStringList{QStringLiteral(
                                       "Un autre poste est en train de modifier les mêmes données.\n"
                                       "Attendez qu'il ait terminé, puis recommencez.\r"
                                       "Les informations n'ont pas été enregistrées ! Ce que vous avez saisi est toujours affiché : enregistrez-le de nouveau.")});
        // The card stays in edit, so the second save needs no typing.
        EXPECT_EQ(card.EditMode(), QStringLiteral("E"));
        EXPECT_EQ(card.edNature->text(), QStringLiteral("PEINTURE"));
        EXPECT_EQ(card.edMontant->AsCurrency(), Amount::fromText(u"1800.00"));
        EXPECT_EQ(rows("SELECT LIBELLE, MONTANT FROM FDEP WHERE ID_DEP=4"), QStringList{"DIVERS|-150"});

        // Ends the other station's transaction and frees the row.
        other.db().commit();
        // Shows that the refusal came while the row was still locked, and not because the minute
        // had run out.
        EXPECT_FALSE(release.ran());
        Modal::clearHistory();
        // The same click, with nothing typed again, must now store what the refused save left on
        // the card.
        card.btnPost->click();
        EXPECT_EQ(shownMessages(), QStringList());
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
    });
    EXPECT_EQ(rows("SELECT LIBELLE, MONTANT FROM FDEP WHERE ID_DEP=4"), QStringList{"PEINTURE|1800"});
}
