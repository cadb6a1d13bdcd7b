// The delivery note list on a real database: the notes of the period, of every customer
// or of one, their number and total; a note opened, changed or deleted in its window.
#include "DeliveryNoteData.h"

#include "forms/LookupCombo.h"
#include "forms/StatusPanels.h"
#include "patterns/ListWindow.h"
#include "sales/frmBL.h"
#include "sales/frmListBL.h"

#include <QDateEdit>
#include <QMenu>
#include <QPushButton>

using namespace test;

namespace {

// Each test stores its notes, shows the list window, then reads back the number column, the total
// label and the status panel. Notes are stored before shownNotes() is called, as the rows are read
// straight after it. When a test opens a note, the answer to that modal window is queued first,
// because the click that opens it doesn't return until the window has closed. No test asks for a
// refresh: a new date, a customer choice or a closed note window has to reload the list by itself.
class DeliveryNoteList : public DeliveryNoteData {
protected:
    // Events are handled once after show(), so that work posted by the showing is done before a
    // test reads the grid. The caller owns the window.
    static std::unique_ptr<TfrmListBL> shownNotes()
    {
        auto w = std::make_unique<TfrmListBL>();
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Column 0 holds the note number, so this gives the rows in the order the grid shows them.
    static QStringList numbers(TfrmListBL &w) { return GridTexts(w.grdListBL->model(), 0); }
};

TEST_F(DeliveryNoteList, ThePeriodAndTheCustomerChooseTheNotesAndTheirTotal)
{
    // The two amounts are before tax and tax, so note 1 counts for 119.00. Note 4 is dated one day
    // before the default start of the period.
    note(1, "000010", day(1, 5), 3, "100", "19");
    note(2, "000020", day(1, 6), 4, "50", "9.50", 1);
    note(3, "000030", day(1, 7), 3, "-10", "-1.90");
    note(4, "000040", QDate(ExerciseYear - 1, 12, 31), 3, "1000", "190");
    auto w = shownNotes();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Listing des BLs"));
    EXPECT_EQ(w->edDateD->date(), QDate(ExerciseYear, 1, 1));
    // -1 is the key for no customer chosen, which lists the notes of them all.
    EXPECT_EQ(w->cmbClient->KeyValue(), -1);
    // Both origins, newest number first; 119 + 59.50 - 11.90 = 166.60.
    EXPECT_EQ(numbers(*w), (QStringList{"000030", "000020", "000010"}));
    EXPECT_EQ(GridTexts(w->grdListBL->model(), 2), (QStringList{"BENALI", "SAHARA TRANSPORT", "BENALI"}));
    EXPECT_EQ(GridTexts(w->grdListBL->model(), 3), (QStringList{"-11.90", "59.50", "119.00"}));
    EXPECT_EQ(w->lTotBL->text(), QStringLiteral("Total :  166.60"));
    EXPECT_EQ(w->stBar->panelText(1), QStringLiteral("3 BLs"));
    EXPECT_TRUE(w->mnPrint->isEnabled());
    shot(w.get(), "delivery_note_list");

    // OnCloseUp() is called by hand because no drop-down is really opened. Customer 3 keeps 119.00
    // - 11.90 = 107.10.
    w->cmbClient->setKeyValue(3);
    w->cmbClient->OnCloseUp();
    EXPECT_EQ(numbers(*w), (QStringList{"000030", "000010"}));
    EXPECT_EQ(w->lTotBL->text(), QStringLiteral("Total :  107.10"));
    // Dropped down and closed without a choice: every customer again.
    w->cmbClient->OnDropDown();
    w->cmbClient->OnCloseUp();
    EXPECT_EQ(numbers(*w).size(), 3);

    // Starting a year earlier takes in note 4 of 31 December as well.
    w->edDateD->setDate(QDate(ExerciseYear - 1, 1, 1));
    EXPECT_EQ(numbers(*w).size(), 4);
    w->edDateD->setDate(day(1, 1));
    // The first note is of 5 January, so this period is empty: the total must fall to zero rather
    // than keep its last value.
    w->edDateF->setDate(day(1, 2));
    EXPECT_TRUE(numbers(*w).isEmpty());
    EXPECT_EQ(w->lTotBL->text(), QStringLiteral("Total :  0.00"));
    EXPECT_EQ(w->stBar->panelText(1), QStringLiteral("0 BLs"));
    EXPECT_FALSE(w->mnPrint->isEnabled());
}

TEST_F(DeliveryNoteList, ANoteDeletedInItsWindowLeavesTheList)
{
    article(1, "A", "1", "19");
    note(1, "000010", day(1, 5), 3, "10", "1.90");
    noteLine(1, 1, 1, "1", "10.00", "19");
    // This note has no lines, so its 5.95 in the total can only come from its header.
    note(2, "000020", day(1, 6), 4, "5", "0.95");
    auto w = shownNotes();
    // The newest note comes first, so note 1 has to be sought; the grid is then brought to the
    // dataset's row before btnEdit opens it.
    ASSERT_TRUE(w->qFent->dataSet().locate(QStringLiteral("ID_FACT"), 1));
    w->qFent->syncViewToCursor();
    // This runs while btnEdit->click() below is still in progress. The deletion asks twice, so
    // both answers are queued before btnDelFact is clicked.
    Modal::answer(onWindow<TfrmBL>([](TfrmBL &note) {
        EXPECT_EQ(note.NoteId, 1);
        EXPECT_EQ(note.edNoFact->text(), QStringLiteral("000010"));
        Modal::answer(pressButton(QStringLiteral("&Oui")));
        Modal::answer(pressButton(QStringLiteral("&Oui")));
        note.btnDelFact->click();
        note.close();
    }));
    w->btnEdit->click();
    EXPECT_EQ(numbers(*w), (QStringList{"000020"}));
    EXPECT_EQ(w->lTotBL->text(), QStringLiteral("Total :  5.95"));
    EXPECT_EQ(w->stBar->panelText(1), QStringLiteral("1 BLs"));
}

TEST_F(DeliveryNoteList, AnEmptyListOpensABlankNoteWindow)
{
    auto w = shownNotes();
    Modal::answer(onWindow<TfrmBL>([](TfrmBL &note) {
        EXPECT_EQ(note.NoteId, -1);
        EXPECT_TRUE(note.btnNew->isEnabled());
        EXPECT_FALSE(note.btnEdit->isEnabled());
        note.close();
    }));
    w->btnEdit->click();
    EXPECT_TRUE(numbers(*w).isEmpty());
}

} // namespace

namespace {

TEST_F(DeliveryNoteList, TheNotePrintShowsTheCurrentNoteAndTheListingDoesNothing)
{
    article(1, "A", "1", "19");
    note(1, "000010", day(1, 5), 3, "10", "1.90");
    noteLine(1, 1, 1, "1", "10.00", "19");
    note(2, "000020", day(1, 6), 4, "5", "0.95");
    auto w = shownNotes();
    QMenu *prints = w->mnPrint->menu();
    ASSERT_NE(prints, nullptr);
    // value() gives a null pointer for a missing entry, so a short menu fails the assertion below
    // instead of crashing.
    QAction *form = prints->actions().value(0), *listing = prints->actions().value(1);
    ASSERT_TRUE(form && listing);
    EXPECT_EQ(form->text(), QStringLiteral("Bon de Livraison"));
    EXPECT_EQ(listing->text(), QStringLiteral("Listing des B.Ls"));
    // Both notes are tried, so a print that ignored the current row would fail for one of them.
    for (qint64 id : {1, 2}) {
        ASSERT_TRUE(w->qFent->dataSet().locate(QStringLiteral("ID_FACT"), id));
        w->qFent->syncViewToCursor();
        const QStringList numbers = PreviewedNumbers(form, QStringLiteral("&Non"));
        ASSERT_EQ(numbers.size(), 1);
        EXPECT_TRUE(numbers.first().startsWith(id == 1 ? QStringLiteral("000010/") : QStringLiteral("000020/")))
            << numbers.first().toStdString();
    }
    // No question and no preview: an unexpected window would fail the test. The button
    // "Imprimer le Listing" is offered all the same, and does nothing either.
    listing->trigger();
    EXPECT_EQ(w->btnPrint->toolTip(), QStringLiteral("Imprimer le Listing"));
    EXPECT_TRUE(w->btnPrint->isEnabled());
    // An equal count after the click means that no modal window was shown.
    const auto shownBefore = Modal::history().size();
    w->btnPrint->click();
    EXPECT_EQ(Modal::history().size(), shownBefore);
}

// A title click sorts the list; any reload (a date, the customer list) returns to the
// newest number first.
TEST_F(DeliveryNoteList, AnyReloadReturnsToTheNewestNumberFirst)
{
    note(1, "000010", day(1, 5), 3, "10", "1.90");
    note(2, "000020", day(1, 6), 4, "5", "0.95");
    note(3, "000030", day(1, 7), 3, "7", "1.33");
    auto w = shownNotes();
    ASSERT_EQ(numbers(*w), (QStringList{"000030", "000020", "000010"}));
    // The first descending order comes from the loading, not from a title click, so the first
    // click sorts upwards.
    w->GridTitleClick(0);
    ASSERT_EQ(numbers(*w), (QStringList{"000010", "000020", "000030"}));
    w->edDateD->setDate(day(1, 2));
    EXPECT_EQ(numbers(*w), (QStringList{"000030", "000020", "000010"}));
    w->GridTitleClick(0);
    ASSERT_EQ(numbers(*w), (QStringList{"000010", "000020", "000030"}));
    // The customer is the same as before, yet closing the drop-down still reloads and drops the
    // sort.
    w->cmbClient->OnCloseUp();
    EXPECT_EQ(numbers(*w), (QStringList{"000030", "000020", "000010"}));
}

} // namespace
