// The bank deposits: the list of every deposit, newest first, with the total of those dated
// up to the day it was opened; the deposit window's receipt numbers padded to 6 characters and unique,
// its checks in their order, the chronology question, paging in receipt-number order, the
// find by number as typed, the twice-asked delete and the closing question.
#include "CashFixture.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "forms/LookupCombo.h"
#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "kernel/Format.h"
#include "forms/frmCalendar.h"
#include "patterns/frmFindFact.h"
#include "patterns/frmListTable.h"
#include "station/frmDepotBnq.h"
#include "station/frmListDepot.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace test;

namespace {

// Runs the deposit list and the deposit window on the fixture's database, checking after each
// action the window's state, the messages in their order and the rows left in FDEPOT_BNQ. The
// window shows a deposit in state B and takes a new one in state I; DepositsChanged records that
// something may have changed. Modal::answer must be given one answer per dialog, in order, before
// the click or key that raises them. Most expected sums and orders start from the three deposits
// of standardRows.
const QString Denied = QStringLiteral("Alerte de sécurité : Ecriture non autorisée !");
const QString SaveQuestion = QStringLiteral("Enregistrer le Dépôt ?");

// SetUp adds the two bank accounts the deposits refer to and fixes the next key. Tests then insert
// rows with deposit or standardRows, open the window through shownDeposit and type into it through
// fill.
class Deposits : public CashFixture {
protected:
    void SetUp() override
    {
        CashFixture::SetUp();
        exec("INSERT INTO T_BNQ (ID_BNQ, NO_ORD, LIBELLE) VALUES (1, 1, 'BNA AGENCE 12')");
        exec("INSERT INTO T_BNQ (ID_BNQ, NO_ORD, LIBELLE) VALUES (2, 2, 'CPA BLIDA')");
        // New keys above the fixture's, whatever other tests drew before.
        DataSet ds = Query(db(), "SELECT GEN_ID(GEN_ID_DEPOT, 0) AS V FROM RDB$DATABASE").open();
        // GEN_ID with a step of 0 reads the generator without moving it. Keys up to 100 are kept
        // for rows inserted by hand: a generator at 40 gives 101 as the first new key, one at 250
        // gives 251.
        firstNewId = std::max<qint64>(ds.field("V").asInteger(), 100) + 1;
        // Set to one less, because drawing a key adds 1 first. The generator is never lowered, so
        // a key already given out is not given again.
        Query(db(), QStringLiteral("SET GENERATOR GEN_ID_DEPOT TO %1").arg(firstNewId - 1)).exec();
        db().commit();
    }
    static void deposit(int id, const char *number, const QDate &date, const char *amount, int bank = 1,
                        const char *depositor = "SAIDI")
    {
        // The amount is a SQL literal and the number is stored exactly as passed, without padding,
        // so callers write all six characters themselves.
        Query q(db(), QStringLiteral("INSERT INTO FDEPOT_BNQ (ID_DEPOT, ID_BNQ, NO_RECU, DATE_DEPOT, DEPOSITAIRE, MONTANT) "
                                     "VALUES (:ID, :B, :N, :D, :P, %1)")
                          .arg(QLatin1String(amount)));
        q.setParam("ID", id);
        q.setParam("B", bank);
        q.setParam("N", QString::fromLatin1(number));
        q.setParam("D", date);
        q.setParam("P", QString::fromUtf8(depositor));
        q.exec();
        db().commit();
    }
    // Three deposits whose numbers and dates agree.
    static void standardRows()
    {
        // Numbers and dates rise together, so these rows alone give no cause for the chronology
        // question. The numbers leave gaps, which lets the tests tell paging to the next deposit
        // from adding 1, and the amounts add up to 13 200.50.
        deposit(1, "000125", day(3, 1), "10000.00", 1, "SAIDI");
        deposit(2, "000127", day(3, 4), "2500.50", 2, "BOUZID");
        deposit(3, "000130", day(3, 9), "700.00", 1, "SAIDI");
    }
    // The deposit window shown on `id` (0: as from an empty list).
    static std::unique_ptr<TfrmDepotBnq> shownDeposit(qint64 id)
    {
        // CurrentId is set before show because the window picks the deposit to display as it
        // opens. The caller owns the window.
        auto w = std::make_unique<TfrmDepotBnq>();
        w->CurrentId = id;
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        return w;
    }
    // Fills the boxes of a deposit.
    static void fill(TfrmDepotBnq &w, const QString &number, const QString &date, int bank, const QString &depositor,
                     const char *amount, const QString &note = {})
    {
        // Every box is written, the note too, so nothing is left over from an earlier call. A bank
        // of -1 matches no account and so leaves the choice empty.
        w.edNoRecu->setText(number);
        w.edDateDepot->setText(date);
        w.cmbCpt->setKeyValue(bank);
        w.edNom->setText(depositor);
        w.edNB->setText(note);
        w.edMontant->setAsCurrency(Amount::fromText(QString::fromLatin1(amount)));
    }
    static QString shownNumber(TfrmDepotBnq &w) { return w.edNoRecu->text(); }
    // The key the next new deposit will get, worked out in SetUp, by which a test finds the row
    // the window has stored.
    qint64 firstNewId = 0;
};

TEST_F(Deposits, ListShowsEveryDepositNewestFirstAndTotalsThoseUpToTheDayItOpened)
{
    standardRows();
    // Dated after the day the list opens: listed, and not counted in the total.
    deposit(4, "000131", Today().addDays(1), "99.00", 2, "TARDIF");
    // Stops the test here if the list is not registered under this key, before anything is opened.
    ASSERT_TRUE(WindowRegistry::IsRegistered(QStringLiteral("mnListDepot")));
    auto list = showList<TfrmListDepot>();
    grabWhenAsked(list.get(), QStringLiteral("deposits_list"));
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Listing des dépôts en banque"));
    const QString tomorrow = DateToStr(Today().addDays(1));
    EXPECT_EQ(shown(*list), (QStringList{tomorrow + "|TARDIF|000131|CPA BLIDA|99.00",
                                         dayText(3, 9) + "|SAIDI|000130|BNA AGENCE 12|700.00",
                                         dayText(3, 4) + "|BOUZID|000127|CPA BLIDA|2 500.50",
                                         dayText(3, 1) + "|SAIDI|000125|BNA AGENCE 12|10 000.00"}));
    // 700.00 + 2 500.50 + 10 000.00: tomorrow's 99.00 is left out.
    EXPECT_EQ(list->lTotFact->text(), QStringLiteral("Total :  13 200.50"));
    EXPECT_EQ(list->StatusBar->panelText(0), CurrentUserName);
    // The count takes in tomorrow's deposit although the total leaves it out: 4 listed, 3 added
    // up.
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("4 Bords."));
    EXPECT_EQ(list->StatusBar->panelText(2), QString::number(ExerciseYear));
    EXPECT_TRUE(list->mnFilter->isEnabled());
    EXPECT_TRUE(list->mnPrint->isEnabled());
    EXPECT_EQ(list->BitBtn1->objectName(), QStringLiteral("BitBtn1"));

    // "Chercher": the first deposit whose number starts with the text.
    list->edSearch->setText(QStringLiteral("00012"));
    // Both 000125 and 000127 start with 00012. The list runs newest first, so 000127, deposit 2,
    // is met first; one more digit leaves only 000125.
    EXPECT_EQ(list->CurrentId(), 2);
    list->edSearch->setText(QStringLiteral("000125"));
    EXPECT_EQ(list->CurrentId(), 1);

    // The typed text keeps the depositors starting with it and shows in panel 3.
    QTest::keyClicks(list->grdList, QStringLiteral("SA"));
    EXPECT_EQ(list->StatusBar->panelText(3), QStringLiteral("SA"));
    // Two of the four depositors are SAIDI; BOUZID and TARDIF drop out.
    EXPECT_EQ(shown(*list).size(), 2);
    QTest::keyClick(list->grdList, Qt::Key_Escape);
    EXPECT_TRUE(list->isVisible()) << "Esc first empties the typed text";
    EXPECT_EQ(shown(*list).size(), 4);

    // "Annuler le filtre": only the deposits of the list's period, and their total:
    // 700.00 + 2 500.50 + 10 000.00.
    list->mnCancelFilter->trigger();
    // The period does not reach tomorrow, so deposit 4 leaves the list here, while the total stays
    // the same because it was not counted before either.
    EXPECT_EQ(shown(*list).size(), 3);
    EXPECT_EQ(list->lTotFact->text(), QStringLiteral("Total :  13 200.50"));
    EXPECT_TRUE(shownMessages().isEmpty());
    // With no typed text left to empty, the same key now closes the list.
    QTest::keyClick(list->grdList, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(Deposits, NewDepositIsStoredWithItsPaddedNumberAndTheListFollows)
{
    standardRows();
    auto list = showList<TfrmListDepot>();
    // The whole life of the deposit window runs inside this handler, while the click on btnEdit
    // further down is still waiting for it to close.
    Modal::answer(run([&](QWidget *w) {
        auto *card = qobject_cast<TfrmDepotBnq *>(w);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->windowTitle(), QStringLiteral("Bordereaux"));
        // The list opens on its first row, the newest deposit, and passes that one on.
        EXPECT_EQ(card->CurrentId, 3) << "the list's current deposit";
        EXPECT_FALSE(card->pnlMain->isEnabled());
        card->btnNew->click();
        EXPECT_EQ(card->EditMode, QStringLiteral("I"));
        EXPECT_EQ(card->edDateDepot->text(), DateToStr(Today()));
        EXPECT_EQ(card->focusWidget(), card->edNoRecu);
        EXPECT_FALSE(card->btnNew->isEnabled());
        EXPECT_FALSE(card->btnFind->isEnabled());
        // The number is typed with spaces around it and without zeros: " 135 " is trimmed, then
        // padded to 000135 when saved.
        fill(*card, QStringLiteral(" 135 "), dayText(3, 12), 2, QStringLiteral("BOUZID"), "4321.09",
             QStringLiteral("Recette du 11"));
        grabWhenAsked(card, QStringLiteral("deposit_new"));
        Modal::answer(pressButton("&Oui"));
        // F8 saves just as the button does, so the answer to the save question has to be ready
        // before the key.
        QTest::keyClick(card->edMontant, Qt::Key_F8);
        EXPECT_EQ(card->EditMode, QStringLiteral("B"));
        EXPECT_EQ(shownNumber(*card), QStringLiteral("000135"));
        EXPECT_EQ(card->edNB->text().trimmed(), QStringLiteral("Recette du 11"));
        EXPECT_TRUE(card->DepositsChanged);
        grabWhenAsked(card, QStringLiteral("deposit_shown"));
        card->close();
    }));
    list->btnEdit->click();
    EXPECT_EQ(shownMessages(), QStringList{SaveQuestion});
    // The window also fills the user, the day of change and the time. The time cannot be foretold,
    // so the query reduces it to whether there is one.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID_BNQ, NO_RECU, DATE_DEPOT, DEPOSITAIRE, NB, MONTANT, USERID, DATEM, "
                                  "CASE WHEN TIME_DEPOT IS NULL THEN 'NO' ELSE 'YES' END FROM FDEPOT_BNQ WHERE ID_DEPOT=%1")
                       .arg(firstNewId).toUtf8().constData()),
              QStringList{QStringLiteral("2|000135|%1|BOUZID|Recette du 11|4321.09|%2|%3|YES")
                              .arg(dayText(3, 12), CurrentUserName, DateToStr(Today()))});
    // 13200.50 + 4321.09
    EXPECT_EQ(list->lTotFact->text(), QStringLiteral("Total :  17 521.59"));
    // 12 March is later than the newest of the standard rows, so the new deposit comes first once
    // the list has reloaded.
    EXPECT_EQ(shown(*list).first(), dayText(3, 12) + "|BOUZID|000135|CPA BLIDA|4 321.09");
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("4 Bords."));
}

TEST_F(Deposits, SaveRefusesInTurnAndLeavesTheWindowInItsState)
{
    standardRows();
    auto w = shownDeposit(2);
    w->btnNew->click();
    // Each entry spoils one box and fills the others correctly, so the message shows which check
    // refused. From the third entry on the number is 140, which no deposit has, to get past the
    // check for duplicates. A zero amount and a negative one get the same message.
    expectRefusals(w.get(), w->btnSave, [&] { return w->EditMode; }, {
        {[&] { fill(*w, QStringLiteral("   "), dayText(3, 20), 1, "X", "1.00"); }, "le N° de reçu est manquant !", w->edNoRecu},
        // 0125 pads to the number of another deposit.
        {[&] { fill(*w, QStringLiteral("0125"), dayText(3, 20), 1, "X", "1.00"); }, "Ce N° de reçu est déjà attribué !",
         w->edNoRecu},
        {[&] { fill(*w, QStringLiteral("140"), QStringLiteral("32/03/2025"), 1, "X", "1.00"); },
         "La date du dépôt est invalide !", w->edDateDepot},
        {[&] { fill(*w, QStringLiteral("140"), dayText(3, 20), 1, "  ", "1.00"); }, "Le dépositaire est manquant !", w->edNom},
        {[&] { fill(*w, QStringLiteral("140"), dayText(3, 20), -1, "X", "1.00"); },
         "La banque de destination est manquante !", w->cmbCpt},
        {[&] { fill(*w, QStringLiteral("140"), dayText(3, 20), 1, "X", "0.00"); }, "Le montant à déposer est incorrect !",
         w->edMontant},
        {[&] { fill(*w, QStringLiteral("140"), dayText(3, 20), 1, "X", "-5.00"); }, "Le montant à déposer est incorrect !",
         w->edMontant},
    });
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    // No to the last question: nothing written, still typing.
    fill(*w, QStringLiteral("140"), dayText(3, 20), 1, QStringLiteral("X"), "1.00");
    Modal::answer(pressButton("&Non"));
    w->btnSave->click();
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    EXPECT_FALSE(w->DepositsChanged);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FDEPOT_BNQ"), QStringList{"3"});
    // Changing a deposit keeps its own number.
    w->btnCancel->click();
    w->btnEdit->click();
    EXPECT_EQ(w->focusWidget(), w->edDateDepot);
    // Only the amount changes, so the check for a number already in use must leave out the deposit
    // being saved, or 000127 would clash with itself.
    w->edMontant->setAsCurrency(Amount::fromText(u"2600.00"));
    // The history still holds the last refusal and the question answered No, which would spoil the
    // exact comparison below.
    Modal::clearHistory();
    Modal::answer(pressButton("&Oui"));
    w->btnSave->click();
    EXPECT_EQ(shownMessages(), QStringList{SaveQuestion});
    EXPECT_EQ(rows("SELECT NO_RECU, MONTANT FROM FDEPOT_BNQ WHERE ID_DEPOT=2"), QStringList{"000127|2600"});
}

TEST_F(Deposits, ALowerNumberWithALaterDateAsksBeforeSaving)
{
    // Fixed dates, since the question quotes them. The new deposit gets the higher number, 130
    // against 128, but the earlier date, 5 March against 7 March.
    deposit(1, "000128", QDate(2024, 3, 7), "500.00");
    auto w = shownDeposit(1);
    w->btnNew->click();
    fill(*w, QStringLiteral("130"), QStringLiteral("05/03/2024"), 1, QStringLiteral("SAIDI"), "800.00");
    // The question shows the number as it will be stored, 000130, so padding comes before the
    // chronology check.
    const QString question = QStringLiteral("Incompatibilité entre le No de reçu et sa Date !\r\rDépôt actuel No : 000130, "
                                            "Daté du : 05/03/2024\rdépôt existant No : 000128,  Daté du : 07/03/2024\r"
                                            "Continuer ?");
    Modal::answer(pressButton("&Non"));
    w->btnSave->click();
    // After No the save stops at once: the save question is not asked, and the cursor goes to the
    // number for correction.
    EXPECT_EQ(shownMessages(), QStringList{question});
    EXPECT_EQ(w->focusWidget(), w->edNoRecu);
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    Modal::clearHistory();
    // Two answers for one click: the first goes on despite the dates, the second confirms the
    // save.
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("&Oui"));
    w->btnSave->click();
    EXPECT_EQ(shownMessages(), (QStringList{question, SaveQuestion}));
    EXPECT_EQ(rows("SELECT NO_RECU FROM FDEPOT_BNQ ORDER BY NO_RECU"), (QStringList{"000128", "000130"}));
}

TEST_F(Deposits, PagingFollowsReceiptNumbersAndTheFindTakesTheNumberAsTyped)
{
    standardRows();
    // Opened from an empty list: the highest number.
    auto w = shownDeposit(0);
    grabWhenAsked(w.get(), QStringLiteral("deposit_browse"));
    EXPECT_EQ(shownNumber(*w), QStringLiteral("000130"));
    w->btnNext->click();
    EXPECT_EQ(shownNumber(*w), QStringLiteral("000130")) << "the last stays";
    w->btnPrior->click();
    // Paging goes to the nearest number that exists, from 130 to 127 and then 125, passing over
    // the gaps.
    EXPECT_EQ(shownNumber(*w), QStringLiteral("000127"));
    w->btnPrior->click();
    EXPECT_EQ(shownNumber(*w), QStringLiteral("000125"));
    w->btnPrior->click();
    EXPECT_EQ(shownNumber(*w), QStringLiteral("000125")) << "the first stays";
    EXPECT_EQ(w->CurrentId, 1);
    w->btnNext->click();
    EXPECT_EQ(shownNumber(*w), QStringLiteral("000127"));

    auto find = [](const QString &typed) {
        // The text is captured by value because the handler runs only after this function has
        // returned.
        return run([typed](QWidget *dlg) {
            auto *f = qobject_cast<TfrmFindFact *>(dlg);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->lTypeFact->text(), QStringLiteral("Chercher un dépôt ..."));
            EXPECT_FALSE(f->edNoFactFour->isEnabled());
            f->edNoFact->setText(typed);
            f->btnOk->click();
        });
    };
    Modal::answer(find(QStringLiteral("000125")));
    w->btnFind->click();
    EXPECT_EQ(shownNumber(*w), QStringLiteral("000125"));
    EXPECT_TRUE(shownMessages().isEmpty());
    // Not padded: 130 is no receipt number; the deposit shown stays.
    Modal::answer(find(QStringLiteral("130")));
    // The second answer is for the message that follows the dialog when nothing is found.
    Modal::answer(pressButton("OK"));
    w->btnFind->click();
    EXPECT_EQ(shownMessages(), QStringList{"Bordereau introuvable ou non accessible !"});
    EXPECT_EQ(shownNumber(*w), QStringLiteral("000125"));
    EXPECT_EQ(w->CurrentId, 1);
    // An unknown identifier from the opener: the highest number.
    auto other = shownDeposit(77);
    EXPECT_EQ(shownNumber(*other), QStringLiteral("000130"));
}

TEST_F(Deposits, DeleteAsksTwiceThenEmptiesTheWindow)
{
    standardRows();
    auto w = shownDeposit(2);
    // Yes and then No: both questions are asked, and the second refusal alone is enough to keep
    // the row.
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("&Non"));
    w->btnDelete->click();
    EXPECT_EQ(shownMessages(), (QStringList{"Etes-vous sûr de vouloir supprimer ce Dépôt ?",
                                            "Confirmer la suppression définitive de ce Dépôt ?"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FDEPOT_BNQ"), QStringList{"3"});
    EXPECT_FALSE(w->DepositsChanged);
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("&Oui"));
    w->btnDelete->click();
    EXPECT_EQ(rows("SELECT NO_RECU FROM FDEPOT_BNQ ORDER BY NO_RECU"), (QStringList{"000125", "000130"}));
    EXPECT_TRUE(w->DepositsChanged);
    // The window does not move on to a neighbour after a delete. With CurrentId at -1 there is
    // nothing to change or delete, so both buttons go off.
    EXPECT_EQ(w->CurrentId, -1);
    EXPECT_TRUE(shownNumber(*w).isEmpty());
    EXPECT_FALSE(w->btnEdit->isEnabled());
    EXPECT_FALSE(w->btnDelete->isEnabled());
    // From the empty window, previous shows the last deposit again.
    w->btnPrior->click();
    // With no current number to go back from, previous falls back to the highest one left.
    EXPECT_EQ(shownNumber(*w), QStringLiteral("000130"));
}

TEST_F(Deposits, ClosingWhileTypingAsksAndEscCancelsFirst)
{
    standardRows();
    auto w = shownDeposit(1);
    w->btnEdit->click();
    w->edNom->setText(QStringLiteral("AUTRE"));
    // While typing, Esc gives up the changes instead of closing, and asks nothing: the name goes
    // back to the stored SAIDI.
    QTest::keyClick(w->edNom, Qt::Key_Escape);
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_EQ(w->edNom->text().trimmed(), QStringLiteral("SAIDI"));
    EXPECT_TRUE(w->isVisible());
    // Cancel keeps the window; Yes saves and keeps it open; No closes without saving.
    const QString question = QStringLiteral("Les informations modifiées n'ont pas été enregistrées !\rVoulez-vous les "
                                            "enregistrer maintenant ?");
    QTest::keyClick(w->edNom, Qt::Key_F9);
    EXPECT_EQ(w->EditMode, QStringLiteral("B")) << "F9 acts only while cancel is enabled";
    w->btnEdit->click();
    w->edNom->setText(QStringLiteral("AUTRE"));
    // Typing goes on after this answer with AUTRE still in the box, which is why the next close
    // asks again and can save it.
    Modal::answer(pressButton("Annuler"));
    w->close();
    EXPECT_TRUE(w->isVisible());
    // The first Yes answers the closing question and the second the save question, since saving on
    // close goes through the same confirmation as the button.
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("&Oui"));
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_EQ(rows("SELECT DEPOSITAIRE FROM FDEPOT_BNQ WHERE ID_DEPOT=1"), QStringList{"AUTRE"});
    QTest::keyClick(w->edNom, Qt::Key_F7);
    EXPECT_EQ(w->EditMode, QStringLiteral("I"));
    w->edNoRecu->setText(QStringLiteral("999"));
    // The half-filled new deposit is dropped without any of the save checks, so an incomplete form
    // does not keep the window from closing.
    Modal::answer(pressButton("&Non"));
    w->close();
    EXPECT_FALSE(w->isVisible());
    // One closing question for each of the three attempts, with the save question only after the
    // second. Esc and F9 added none.
    EXPECT_EQ(shownMessages(), (QStringList{question, question, SaveQuestion, question}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FDEPOT_BNQ"), QStringList{"3"});
}

TEST_F(Deposits, ASaveTheDatabaseRefusesIsToldAndTheWindowShowsWhatWasStored)
{
    standardRows();
    // Declared before the window so that it is destroyed after it: the window is gone when the
    // constraint is dropped. The rows already stored satisfy the constraint, as the largest amount
    // is 10 000.00.
    RefusedAmounts refused("FDEPOT_BNQ");
    auto w = shownDeposit(2);
    w->btnEdit->click();
    w->edNom->setText(QStringLiteral("PERDU"));
    // Two million passes the window's own check for a positive amount and is refused only by the
    // server, when the statement runs.
    w->edMontant->setAsCurrency(Amount::fromText(u"2000000.00"));
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("OK"));
    w->btnSave->click();
    ASSERT_EQ(shownMessages().size(), 2);
    // Only the fixed part of the message is compared.
    EXPECT_TRUE(shownMessages().last().contains(QStringLiteral("Les informations n'ont pas été enregistrées !")));
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    // The window reads the deposit again after the failure, so it shows BOUZID and not the PERDU
    // that was never stored.
    EXPECT_EQ(w->edNom->text().trimmed(), QStringLiteral("BOUZID"));
    // The flag is set although the save failed.
    EXPECT_TRUE(w->DepositsChanged);
    // A new deposit refused: an empty window.
    w->btnNew->click();
    fill(*w, QStringLiteral("140"), dayText(3, 20), 1, QStringLiteral("X"), "2000000.00");
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("OK"));
    w->btnSave->click();
    // Unlike a changed deposit, a refused new one has no stored row to go back to, so the window
    // is left without a current deposit.
    EXPECT_EQ(w->CurrentId, -1);
    EXPECT_TRUE(shownNumber(*w).isEmpty());
    EXPECT_EQ(rows("SELECT NO_RECU, DEPOSITAIRE, MONTANT FROM FDEPOT_BNQ ORDER BY NO_RECU"),
              (QStringList{"000125|SAIDI|10000", "000127|BOUZID|2500.5", "000130|SAIDI|700"}));
}

TEST_F(Deposits, CalendarFillsTheDateAndTheAccountButtonOpensTheAccountsToPick)
{
    standardRows();
    auto w = shownDeposit(1);
    EXPECT_FALSE(w->btnCalend->isEnabled()) << "browse state";
    w->btnEdit->click();
    auto pick = [](const QDate &date) {
        return run([date](QWidget *dlg) {
            auto *calendar = qobject_cast<TfrmCalendar *>(dlg);
            ASSERT_NE(calendar, nullptr);
            // Sets the date directly and confirms, so the test does not depend on the month in
            // which the calendar opens.
            calendar->SetDate(date);
            calendar->btnOk->click();
        });
    };
    Modal::answer(pick(day(6, 15)));
    w->btnCalend->click();
    EXPECT_EQ(w->edDateDepot->text(), dayText(6, 15));
    // A double-click in the date box does the same.
    Modal::answer(pick(day(6, 16)));
    QTest::mouseDClick(w->edDateDepot, Qt::LeftButton);
    EXPECT_EQ(w->edDateDepot->text(), dayText(6, 16));
    Modal::answer(run([](QWidget *dlg) {
        auto *accounts = qobject_cast<TfrmListTable *>(dlg);
        ASSERT_NE(accounts, nullptr);
        EXPECT_EQ(accounts->TableName, QStringLiteral("T_BNQ"));
        EXPECT_EQ(accounts->RightsKey, QStringLiteral("mnComptes"));
        EXPECT_EQ(accounts->windowTitle(), QStringLiteral("Comptes Bancaires"));
        // The accounts window opens to choose from. It is closed here without a choice, so the
        // deposit must keep account 1.
        EXPECT_TRUE(accounts->PickerMode);
        dlg->close();
    }));
    w->btnBnq->click();
    EXPECT_EQ(w->cmbCpt->KeyValue(), 1);
}

TEST_F(Deposits, ListSortsByATitleAndOpensTheDepositOnADoubleClick)
{
    standardRows();
    auto list = showList<TfrmListDepot>();
    list->SortByField(QStringLiteral("MONTANT"));
    EXPECT_TRUE(list->CurrentSql().endsWith(QStringLiteral(" ORDER BY MONTANT"))) << list->CurrentSql().toStdString();
    // Amounts sort as numbers: 700.00 comes first, whereas as text 10000 would come before it.
    EXPECT_EQ(shown(*list).first(), dayText(3, 9) + "|SAIDI|000130|BNA AGENCE 12|700.00");
    // Sorting again by the same field turns the order round.
    list->SortByField(QStringLiteral("MONTANT"));
    EXPECT_TRUE(list->CurrentSql().endsWith(QStringLiteral(" ORDER BY MONTANT DESCENDING")));
    EXPECT_EQ(shown(*list).first(), dayText(3, 1) + "|SAIDI|000125|BNA AGENCE 12|10 000.00");
    // Starts at a value no deposit has, so the check below fails if the window never opened.
    qint64 opened = -1;
    Modal::answer(run([&](QWidget *w) {
        auto *card = qobject_cast<TfrmDepotBnq *>(w);
        ASSERT_NE(card, nullptr);
        opened = card->CurrentId;
        w->close();
    }));
    // Rows count from 0. The list is still sorted by descending amount, so row 1 is the 2 500.50
    // of deposit 2.
    doubleClickRow(list->grdList, 1);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(list->CurrentId(), 2) << "the list stays on the deposit";
}

TEST_F(Deposits, WithoutTheWriteRightNothingIsChanged)
{
    standardRows();
    denyWrite("MNLISTDEPOT");
    auto w = shownDeposit(1);
    // The buttons stay enabled without the right, and the refusal comes as a message on the click.
    // A deposit is shown first because change and delete are disabled in an empty window.
    for (QPushButton *b : {w->btnNew, w->btnEdit, w->btnDelete}) {
        Modal::answer(pressButton("OK"));
        b->click();
    }
    EXPECT_EQ(shownMessages(), (QStringList{Denied, Denied, Denied}));
    // The new and change buttons must be stopped before the window leaves state B, or its boxes
    // would open for typing.
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FDEPOT_BNQ"), QStringList{"3"});
}

} // namespace
