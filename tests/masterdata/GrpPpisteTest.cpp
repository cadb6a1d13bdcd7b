// The attendant groups' list, card and print dialog on a real database: the numbering of
// new groups, the one-or-two attendants rules, the picker's result, the usage check
// before a delete, and the period and group asked before the station reports.
#include "ui/Command.h"
#include "kernel/Clock.h"
#include "forms/LookupCombo.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "controls/NimraNumEdit.h"
#include "masterdata/frmGetGrpPpiste.h"
#include "masterdata/frmGrpPPiste.h"
#include "masterdata/frmListGrpPpiste.h"
#include "masterdata/frmListPompiste.h"
#include "masterdata/frmListType_Money.h"
#include "StaffFixture.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace test;

namespace {

// The texts below are compared whole with what the windows show, including the \r that parts two
// lines; a change of wording in a window must be made here too.
const QString Denied = QStringLiteral("Alerte de sécurité : Ecriture non autorisée !");
const QString SecondMissing = QStringLiteral("Le second pompiste est manquant !\rContinuer ?");
// Also the refusal for a lone attendant who already has a group alone, not just for two.
const QString PairTaken = QStringLiteral("Un groupe formé de ces pompistes existe déjà !");
const QString GroupInUse = QStringLiteral("Ce groupe a des index ou des versements !\rSuppression impossible.");
const QString GroupDeleteQuestion = QStringLiteral("Etes-vous sûr de vouloir supprimer ce groupe ?");

// Gives each test attendants 1 to 3, whose names sort in the same order as their keys. Keys such
// as 9 stand for an attendant who no longer exists, and -1 for none chosen.
class Groups : public StaffFixture {
protected:
    void SetUp() override
    {
        StaffFixture::SetUp();
        attendant(1, "AMRANI SAID");
        attendant(2, "BENALI OMAR");
        attendant(3, "ZITOUNI KARIM");
    }
    static std::unique_ptr<TfrmListGrpPpiste> openList(bool picker = false) { return showList<TfrmListGrpPpiste>(picker); }
    // Runs `script` on the card opened from the list. What the script expects is checked while the
    // card is open; the list and the stored rows are best checked once this has returned.
    static void withCard(TfrmListGrpPpiste &list, std::function<void(TfrmGrpPPiste &)> script)
    {
        withCardOf<TfrmGrpPPiste>(list, script);
    }
    // New group with the attendants given (-1: none chosen), saved.
    static void saveNew(TfrmGrpPPiste &card, qint64 first, qint64 second)
    {
        card.btnAdd->click();
        card.cmbPpiste_1->setKeyValue(first);
        card.cmbPpiste_2->setKeyValue(second);
        // The save may ask a question or show a refusal, so the answers have to be queued before
        // saveNew is called.
        card.btnPost->click();
    }
    // One text for each group, as number|first|second and sorted by number; a group of one shows
    // -1 in last place, as in 11|1|-1.
    static QStringList stored() { return rows("SELECT NO_GRP, ID_POMPISTE_1, ID_POMPISTE_2 FROM T_GRP_POMPISTE ORDER BY NO_GRP"); }
};

} // namespace

TEST_F(Groups, ListShowsTheAttendantsNamesInTheOrderTheGroupsWereMade)
{
    EXPECT_TRUE(WindowRegistry::IsRegistered("mnGrpPpiste"));
    // Arguments are key, number, first and second attendant. The numbers 31, 11, 51 do not follow
    // the keys, so a list sorted by number would put BENALI OMAR first and fail.
    group(5040, 31, 3, 1);
    group(5041, 11, 2, -1);
    group(5042, 51, 9, 2);  // its first attendant is gone
    auto list = openList();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("groupe de Pompistes"));
    // A missing attendant gives an empty cell, whether none was chosen (-1) or the row is gone
    // (9); the group itself must still be listed.
    EXPECT_EQ(shown(*list), (QStringList{"ZITOUNI KARIM|AMRANI SAID", "BENALI OMAR|", "|BENALI OMAR"}));
    EXPECT_EQ(list->Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pompiste 1"));
    EXPECT_EQ(list->Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Pompiste 2"));
    // This panel shows the year here, where the fuels' list shows its record count.
    EXPECT_EQ(list->StatusBar->panelText(1), QString::number(ExerciseYear));
    EXPECT_FALSE(list->btnOk->isVisible());
    EXPECT_FALSE(list->mnPrintList->isVisible());
    EXPECT_EQ(list->Delegate->SelectionBackground, QColor(0, 0, 128));
    grabWhenAsked(list.get(), QStringLiteral("groupes"));
    QTest::keyClick(list->Grid, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(Groups, PickerHandsBackTheGroupAndItsLabelOnlyOnOk)
{
    group(5040, 11, 3, 1);
    group(5041, 31, 2, -1);
    // One group is picked with the button and the other by double click. The label joins two names
    // with " - " and leaves the dash out for a group of one.
    struct Case {
        qint64 row;
        bool byDoubleClick;
        qint64 id;
        const char *label;
    } cases[] = {{5040, false, 5040, "ZITOUNI KARIM - AMRANI SAID"}, {5041, true, 5041, "BENALI OMAR"}};
    for (const Case &c : cases) {
        auto list = openList(true);
        EXPECT_TRUE(list->btnOk->isVisible());
        EXPECT_EQ(list->btnOk->toolTip(), QStringLiteral("Sélectionner le groupe"));
        goTo(*list, c.row);
        // Return does not pick in this list, unlike in the fuels' picker: it must stay open until
        // OK or a double click.
        QTest::keyClick(list->Grid, Qt::Key_Return);
        EXPECT_TRUE(list->isVisible());
        if (c.byDoubleClick)
            doubleClickRow(list->Grid, list->Grid->currentIndex().row());
        else
            list->btnOk->click();
        EXPECT_EQ(list->result(), QDialog::Accepted);
        EXPECT_EQ(list->SelectedId, c.id);
        EXPECT_EQ(list->SelectedLabel, QString::fromUtf8(c.label));
    }
    auto list = openList(true);
    QTest::keyClick(list->Grid, Qt::Key_Escape);
    // Leaving by Escape hands back -1 and no label, even though a row was current.
    EXPECT_EQ(list->SelectedId, -1);
    EXPECT_TRUE(list->SelectedLabel.isEmpty());
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(Groups, NewGroupsAreNumberedElevenThenTwentyAboveTheHighest)
{
    auto list = openList();
    withCard(*list, [&](TfrmGrpPPiste &card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Fiche Groupe Pompiste"));
        card.btnAdd->click();
        // The first number when the table is empty. Later ones are the highest plus twenty, so 11
        // would be followed by 31.
        EXPECT_EQ(card.edNum->AsInteger(), 11);
        // The number is given by the card and cannot be typed.
        EXPECT_FALSE(card.edNum->isEnabled());
        EXPECT_EQ(card.focusWidget(), card.cmbPpiste_1);
        EXPECT_EQ(card.cmbPpiste_1->KeyValue(), -1);
        // Three attendants and no blank entry: "none" is the state without a choice, key -1, not a
        // row of the box.
        EXPECT_EQ(card.cmbPpiste_1->count(), 3);
        EXPECT_EQ(card.cmbPpiste_1->itemText(0), QStringLiteral("AMRANI SAID"));
        card.cmbPpiste_1->setKeyValue(1);
        card.cmbPpiste_2->setKeyValue(2);
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card.edNum->AsInteger(), 11);
        EXPECT_EQ(card.cmbPpiste_1->currentText(), QStringLiteral("AMRANI SAID"));
        grabWhenAsked(&card, QStringLiteral("groupe"));
    });
    // 35 is outside the series 11, 31, 51, so the 55 offered next can only come from the highest
    // number stored, not from a count of the groups.
    exec("UPDATE T_GRP_POMPISTE SET NO_GRP=35");
    withCard(*list, [&](TfrmGrpPPiste &card) {
        card.btnAdd->click();
        EXPECT_EQ(card.edNum->AsInteger(), 55);  // 35 + 10 + 10
        card.cmbPpiste_1->setKeyValue(3);
        card.cmbPpiste_2->setKeyValue(2);
        card.btnPost->click();
    });
    // On failure the messages themselves are printed, which tells which check of the card stopped
    // a save.
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join(u'\n').toStdString();
    EXPECT_EQ(stored(), (QStringList{"35|1|2", "55|3|2"}));
    EXPECT_EQ(shown(*list), (QStringList{"AMRANI SAID|BENALI OMAR", "ZITOUNI KARIM|BENALI OMAR"}));
}

TEST_F(Groups, AGroupOfOneIsAskedForAndOnlyOnceForEachAttendant)
{
    auto list = openList();
    withCard(*list, [&](TfrmGrpPPiste &card) {
        // A group of one is asked about first. No must save nothing, keep the insertion open and
        // return to the first box.
        Modal::answer(pressButton("&Non"));
        saveNew(card, 1, -1);
        EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        EXPECT_EQ(card.focusWidget(), card.cmbPpiste_1);
        Modal::answer(pressButton("&Oui"));
        // The same entry is posted again without refilling; the boxes must have kept it after the
        // No.
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        // The same attendant alone again: refused.
        Modal::answer(pressButton("&Oui"));
        // Two answers are used up in order by one save: Yes to the question about the second
        // attendant, then OK to the refusal. The question therefore comes before the search for an
        // equal group.
        Modal::answer(pressButton("OK"));
        saveNew(card, 1, -1);
        EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        // Cancelling brings the card back to the saved group, which the edit below then posts
        // unchanged.
        card.btnCancel->click();
        // Saved again unchanged, the group of one asks nothing.
        card.btnEdit->click();
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
    });
    // Three questions for the three insertions tried (No, Yes, Yes), then one refusal. The
    // unchanged edit adds nothing, or a fifth message would be here.
    EXPECT_EQ(shownMessages(), (QStringList{SecondMissing, SecondMissing, SecondMissing, PairTaken}));
    EXPECT_EQ(stored(), QStringList{"11|1|-1"});
}

TEST_F(Groups, SaveRefusesAMissingFirstAttendantTheSameAttendantTwiceAndATakenPair)
{
    group(5040, 11, 2, 1);  // BENALI - AMRANI
    group(5041, 31, 3, -1);
    // With both attendants missing, the first is reported and the question about the second never
    // comes. Attendant 3 twice is refused as a repeat, not as the group of one he already has.
    struct Case {
        qint64 first, second;
        const char *message;
    } cases[] = {
        {-1, 2, "Le 1er pompiste est manquant !"},
        {-1, -1, "Le 1er pompiste est manquant !"},
        {3, 3, "Veuillez choisir des pompistes différents SVP !"},
        {1, 2, "Un groupe formé de ces pompistes existe déjà !"},  // the pair in the other order
        {2, 1, "Un groupe formé de ces pompistes existe déjà !"},
    };
    auto list = openList();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Cleared for each case, so the comparison below sees the messages of this save alone.
        Modal::clearHistory();
        withCard(*list, [&](TfrmGrpPPiste &card) {
            Modal::answer(pressButton("OK"));
            saveNew(card, c.first, c.second);
            EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
            EXPECT_EQ(card.focusWidget(), card.cmbPpiste_1);
            // Ends the refused insertion so that the card can close and the next case starts with
            // a new one.
            card.btnCancel->click();
        });
        EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(Modal::history().value(0).caption, QStringLiteral("Information"));
    }
    EXPECT_EQ(stored(), (QStringList{"11|2|1", "31|3|-1"}));
}

TEST_F(Groups, EditingAGroupIntoAnothersPairIsRefusedItsOwnPairIsNot)
{
    group(5040, 11, 2, 1);
    group(5041, 31, 3, 2);
    auto list = openList();
    // The list must stand on group 5041 first, because the card opens on the list's current group.
    goTo(*list, 5041);
    withCard(*list, [&](TfrmGrpPPiste &card) {
        EXPECT_EQ(card.cmbPpiste_1->currentText(), QStringLiteral("ZITOUNI KARIM"));
        card.btnEdit->click();
        EXPECT_EQ(card.focusWidget(), card.cmbPpiste_1);
        card.btnPost->click();  // unchanged: its own row does not count
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        card.btnEdit->click();
        // Turns 3 and 2 into 1 and 2, which is the pair of group 11 stored as 2 and 1; the order
        // of the two does not make them different.
        card.cmbPpiste_1->setKeyValue(1);
        Modal::answer(pressButton("OK"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("E"));
        // 2 and 3 are this group's own stored pair reversed. The search leaves out the row being
        // edited, so the save passes and the new order is stored: 31|2|3.
        card.cmbPpiste_1->setKeyValue(2);
        card.cmbPpiste_2->setKeyValue(3);
        card.btnPost->click();  // the same two, the other way round
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
    });
    // One message for three saves: only the pair of the other group was refused.
    EXPECT_EQ(shownMessages(), QStringList{PairTaken});
    EXPECT_EQ(stored(), (QStringList{"11|2|1", "31|2|3"}));
}

TEST_F(Groups, AGroupWithReadingsOrPaymentsIsNotDeleted)
{
    group(5040, 11, 1, 2);
    group(5041, 31, 3, -1);
    group(5042, 51, 2, -1);
    // Each group is held by one thing only, 5040 by a reading and 5041 by a payment, so each check
    // is tested without the other's help. Group 5042 has neither.
    exec("INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, NO_TEAM, ID_GRP_POMPISTE) "
         "VALUES (1, 1, 999, 0, 0, 0, 1, 5040)");
    exec("INSERT INTO VCR_P (ID_VCR, TYPE_VCR, MONTANT, ID_GRP_POMPISTE) VALUES (1, 0, 1000, 5041)");
    auto list = openList();
    goTo(*list, 5040);
    list->btnDelete->click();
    goTo(*list, 5041);
    // The second refusal is tried from the card, the first from the list: both ways to delete must
    // check the use. The card then stays on its group.
    withCard(*list, [&](TfrmGrpPPiste &card) {
        card.btnDelete->click();
        EXPECT_EQ(card.CurrentId, 5041);
    });
    EXPECT_EQ(shownMessages(), (QStringList{GroupInUse, GroupInUse}));
    EXPECT_EQ(stored().size(), 3);

    // Forgets the two refusals, so that the questions can be compared alone.
    Modal::clearHistory();
    goTo(*list, 5042);
    Modal::answer(pressButton("&Non"));
    list->btnDelete->click();
    EXPECT_EQ(stored().size(), 3);
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_EQ(shownMessages(), (QStringList{GroupDeleteQuestion, GroupDeleteQuestion}));
    EXPECT_EQ(stored(), (QStringList{"11|1|2", "31|3|-1"}));
    // After the delete the list stands on a group that still exists, the first one.
    EXPECT_EQ(list->CurrentId(), 5040);
}

TEST_F(Groups, ModifyIsOfferedAfterAReloadOnlyWhenAGroupIsLeft)
{
    group(5040, 11, 1, 2);
    auto list = openList();
    EXPECT_TRUE(list->btnEdit->isEnabled());
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_TRUE(stored().isEmpty());
    // Deleting the last group reloads an empty list; with no row to open, both the button and the
    // menu item must be disabled.
    EXPECT_FALSE(list->btnEdit->isEnabled());
    EXPECT_FALSE(list->mnModif->isEnabled());
}

TEST_F(Groups, CardOpensFromTheButtonAndADoubleClickWithTheRightOnlyAndNeverFromTheMenuItem)
{
    group(5040, 11, 1, 2);
    auto list = openList();
    // Counts every card or window that opens, whichever way: one through the button and one
    // through the double click must make 2 at the end.
    int opened = 0;
    auto count = [&](TfrmGrpPPiste &) { ++opened; };
    withCard(*list, count);
    // "Ajouter/Modifier" of the popup: no card, nothing asked.
    ASSERT_TRUE(list->mnModif->isEnabled());
    Modal::clearHistory();
    // A trap: this answer would be used up, and the count raised, if the menu item opened
    // anything. It must still be pending after the trigger.
    Modal::answer(run([&](QWidget *w) {
        ++opened;
        w->close();
    }));
    list->mnModif->trigger();
    EXPECT_EQ(Modal::pendingAnswers(), 1);
    // The unused answer has to be removed, or it would stay queued ahead of the one meant for the
    // double click.
    Modal::clearAnswers();
    EXPECT_TRUE(Modal::history().isEmpty());
    Modal::answer(run([&](QWidget *w) {
        ++opened;
        w->close();
    }));
    doubleClickRow(list->Grid, 0);
    EXPECT_EQ(opened, 2);

    // The right is withdrawn before a second list is made, and the checks that follow use that
    // list.
    denyWrite("MNPOMPISTE");
    auto denied = openList();
    Modal::clearHistory();
    Modal::answer(pressButton("OK"));
    denied->btnEdit->click();
    denied->mnModif->trigger();
    // One message for two actions: the button reports the missing right, while the menu item stays
    // silent as it did with the right.
    EXPECT_EQ(shownMessages(), QStringList{Denied});
}

// Ctrl+F closes none of the attendant, group and denomination lists; Esc still does.
TEST_F(Groups, CtrlFLeavesThePeopleAndDenominationListsOpen)
{
    // The key goes to the list itself. Escape afterwards must close it, which shows that the list
    // was receiving keys and that Ctrl+F was really left without effect.
    const auto check = [](QDialog &list) {
        SCOPED_TRACE(list.objectName().toStdString());
        QTest::keyClick(&list, Qt::Key_F, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(list.isVisible());
        QTest::keyClick(&list, Qt::Key_Escape);
        EXPECT_FALSE(list.isVisible());
    };
    // Each list lives until the end of its own statement, so it is destroyed before the next one
    // opens.
    check(*showList<TfrmListPompiste>());
    check(*openList());
    check(*showList<TfrmListType_Money>());
}

// ---------------------------------------------------------------------------------------

class GroupDialog : public Groups {
protected:
    // Held by the fixture so that a test can still read the result, the dates and the chosen key
    // after the dialog has closed.
    std::unique_ptr<TfrmGetGrpPpiste> dialog;
    // Shows a new dialog prepared as a caller would, with the report's name and no group chosen. A
    // second call destroys the dialog before it, so dates and disabled fields do not carry over.
    void open()
    {
        dialog = std::make_unique<TfrmGetGrpPpiste>();
        dialog->lReport->setText(QStringLiteral("Récap. Pompistes"));
        dialog->cmbGrp->setKeyValue(-1);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        QApplication::processEvents();
    }
};

TEST_F(GroupDialog, ListsTheGroupsByTheirFirstAttendantsName)
{
    group(5040, 11, 3, 1);
    group(5041, 31, 2, -1);
    group(5042, 51, 1, 9);  // its second attendant is gone
    group(5043, 71, 2, 3);
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Impression"));
    EXPECT_EQ(dialog->edDateD->date(), Today());
    EXPECT_EQ(dialog->edDateF->date(), Today());
    QStringList texts;
    QList<qint64> keys;
    for (int i = 0; i < dialog->cmbGrp->count(); ++i) {
        texts << dialog->cmbGrp->itemText(i);
        // Each entry carries its group's key as item data, which ties the text to the group
        // whatever the order.
        keys << dialog->cmbGrp->itemData(i).toLongLong();
    }
    EXPECT_EQ(texts.mid(0, 1), QStringList{"AMRANI SAID - ???"});
    EXPECT_EQ(keys.value(0), 5042);
    EXPECT_EQ(QStringList(texts.mid(1, 2)).size(), 2);
    // Two groups begin with BENALI OMAR, and sorting by the first name does not settle which comes
    // first. Only their presence is checked, while the first and last places are compared exactly.
    EXPECT_TRUE(texts.contains("BENALI OMAR") && texts.contains("BENALI OMAR - ZITOUNI KARIM"));
    EXPECT_EQ(texts.value(3), QStringLiteral("ZITOUNI KARIM - AMRANI SAID"));
    EXPECT_EQ(dialog->cmbGrp->maxVisibleItems(), 20);
    EXPECT_EQ(dialog->cmbGrp->KeyValue(), -1);
    grabWhenAsked(dialog.get(), QStringLiteral("impression-groupe"));

    // A choice, then the list dropped down again: the choice starts over.
    dialog->cmbGrp->setKeyValue(5043);
    EXPECT_EQ(dialog->cmbGrp->currentText(), QStringLiteral("BENALI OMAR - ZITOUNI KARIM"));
    // Opening the drop-down list clears the choice made before it, so the key falls back to -1
    // until an entry is chosen again.
    dialog->cmbGrp->showPopup();
    EXPECT_EQ(dialog->cmbGrp->KeyValue(), -1);
    dialog->cmbGrp->hidePopup();
    dialog->cmbGrp->setCurrentIndex(texts.indexOf("ZITOUNI KARIM - AMRANI SAID"));
    dialog->btnOk->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The key can still be read after OK; this is how the caller learns which group to print.
    EXPECT_EQ(dialog->cmbGrp->KeyValue(), 5040);
}

TEST_F(GroupDialog, AStartAfterTheEndKeepsTheDialogOpenEqualDatesDoNot)
{
    open();
    const QDate day(2026, 3, 15);
    // The period runs from 16 to 15 March, one day the wrong way round.
    dialog->edDateD->setDate(day.addDays(1));
    dialog->edDateF->setDate(day);
    Modal::answer(pressButton("OK"));
    dialog->btnOk->click();
    EXPECT_TRUE(dialog->isVisible());
    // The cursor goes to the end date, the field the message is about.
    EXPECT_EQ(dialog->focusWidget(), dialog->edDateF);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("La date de fin période est inférieure à celle de début !")});

    // Without its start date (the caller disabled it) the period is not checked.
    dialog->edDateD->setEnabled(false);
    // The dates are still reversed; only the disabled start date lets Return accept them.
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    open();
    dialog->edDateD->setDate(day);
    // Start and end on the same day make a period of one day, which is accepted.
    dialog->edDateF->setDate(day);
    dialog->btnOk->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->edDateD->date(), day);

    open();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // The history is not cleared in this test, so the single message is the one from the reversed
    // dates: neither the equal dates nor Escape added another.
    EXPECT_EQ(shownMessages().size(), 1);
}
