// The fuel stock adjustments on a real database: the list newest first with removals in
// red, the card's new, edit, checks, save and delete moving the litres of the tank and of
// its fuel through the triggers, the tank's price proposal, the search by tank label, and
// a save the server refuses keeping what was typed.
#include "FuelStockData.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "kernel/Format.h"
#include "forms/LookupCombo.h"
#include "forms/StatusPanels.h"
#include "forms/frmCalendar.h"
#include "station/frmListMvtStk_Carb.h"
#include "station/frmMvtStk_Carb.h"

#include "reports/frmPreview.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace test;

namespace {

// Each test here starts from the same ground: two fuels and three empty tanks, so an expected
// stock is the plain sum of the adjustments a test adds. The steps then go through the real
// windows, and the result is read back both from the widgets and from the tables, where the
// triggers leave the litres. The answer to a question, message or modal window is queued with
// Modal::answer before the click or key that opens it, because that call does not come back until
// the window has been dealt with.
class FuelAdjustments : public FuelStockData {
protected:
    void SetUp() override
    {
        // The base class sets up first, then the fuels, then the tanks, which name their fuel by
        // id: tanks 5 and 7 belong to fuel 2, tank 6 to fuel 1.
        FuelStockData::SetUp();
        fuel(1, 10, "SUPER", "30.00", "19.00", "41.97");
        fuel(2, 20, "GASOIL", "20.00", "19.00", "23.70");
        tank(5, 10, "GASOIL CUVE 1", 2, 30000, 0);
        tank(6, 20, "SUPER CUVE", 1, 20000, 0);
        // The label is in small letters on purpose: the search test needs "ga" to find it together
        // with "GASOIL CUVE 1".
        tank(7, 30, "gasoil cuve 2", 2, 30000, 0);
    }
    // Picks a tank as a user would, from its id. The label is read from the table, so a test need
    // not repeat it.
    static void chooseTank(TfrmMvtStk_Carb &card, int tankId)
    {
        const int index = card.cmbCuve->findText(
            column(QStringLiteral("SELECT LIBELLE FROM T_CUVE WHERE ID_CUVE=%1").arg(tankId), "LIBELLE").value(0));
        // findText gives -1 for an unknown label. ASSERT leaves this helper only: the calling test
        // is marked failed but goes on.
        ASSERT_GE(index, 0);
        card.cmbCuve->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is emitted by hand; the price proposal would not run otherwise.
        emit card.cmbCuve->activated(index);
    }
    // Gives one line of text per stored adjustment, in order of id, so a single comparison checks
    // the number of rows and their contents. A null in any joined column makes the whole line
    // null, which then fails the comparison too.
    static QStringList adjustments()
    {
        return column("SELECT ID_CUVE || ' ' || DATE_MVT || ' ' || SENS || ' ' || QTE || ' ' || P_UNIT || ' ' || "
                      "TRIM(LIBELLE) || ' ' || TRIM(USERID) AS R FROM MVT_STK_CARB ORDER BY ID_MVT",
                      "R");
    }
    // The server writes a date joined to text as year-month-day, unlike DateToStr, which gives the
    // form shown in the fields.
    static QString iso(const QDate &d) { return d.toString(Qt::ISODate); }
};

TEST_F(FuelAdjustments, ListShowsNewestFirstWithRemovalsInRed)
{
    // The ids do not follow the dates: newest first gives 2, 3, 1, while sorting by id downwards
    // would give 3, 2, 1 and be caught.
    adjustment(1, 5, day(1, 10), "120", "LIVRAISON NON SAISIE");
    adjustment(2, 6, day(3, 2), "-50", "EVAPORATION");
    adjustment(3, 7, day(2, 5), "1234.5", "JAUGEAGE");
    auto list = shownList<TfrmListMvtStk_Carb>();
    shot(list.get(), "fuel_adjustment_list");
    QAbstractItemModel *m = list->grdMvt->model();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Date", "Cuve", "Quantité", "Motif"}));
    EXPECT_EQ(GridTexts(m, 0), (QStringList{DateToStr(day(3, 2)), DateToStr(day(2, 5)), DateToStr(day(1, 10))}));
    EXPECT_EQ(GridTexts(m, 1), (QStringList{"SUPER CUVE", "gasoil cuve 2", "GASOIL CUVE 1"}));
    // Quantities are shown without decimals, with a space between thousands: 1234.5 appears as "1
    // 234".
    EXPECT_EQ(GridTexts(m, 2), (QStringList{"-50", "1 234", "120"}));
    EXPECT_EQ(GridTexts(m, 3), (QStringList{"EVAPORATION", "JAUGEAGE", "LIVRAISON NON SAISIE"}));
    EXPECT_EQ(list->Delegate->LookOf(0, 3).text, QColor(Qt::red));
    // An invalid colour means the delegate sets none for this row, whose quantity is positive.
    EXPECT_FALSE(list->Delegate->LookOf(1, 3).text.isValid());
    EXPECT_EQ(list->StatusBar->panelText(0), CurrentUserName);
    EXPECT_EQ(list->StatusBar->panelText(1), QString::number(ExerciseYear));
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("3 Mvts"));
    EXPECT_TRUE(list->btnEdit->isVisible());
    EXPECT_FALSE(list->btnOk->isVisible());
    // The popup holds the filter and the listing.
    QStringList items;
    // A QAction's visibility is its own setting, so the entries can be read without opening the
    // popup.
    for (QAction *a : list->PopMenu->actions())
        if (a->isVisible() && !a->isSeparator())
            items << a->text();
    EXPECT_EQ(items, (QStringList{"Annuler le filtre", "Imprimer le listing"}));
    // Sorting by a title, then the same title again: descending.
    list->SortByField("QTE");
    // The order is that of the numbers. As text, "1 234" would come before "120", since a space
    // sorts below "2".
    EXPECT_EQ(GridTexts(m, 2), (QStringList{"-50", "120", "1 234"}));
    list->SortByField("QTE");
    EXPECT_EQ(GridTexts(m, 2), (QStringList{"1 234", "120", "-50"}));
}

TEST_F(FuelAdjustments, FromAnEmptyListTheCardShowsEmptyFieldsAndOnlyNew)
{
    auto list = shownList<TfrmListMvtStk_Carb>();
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("0 Mvts"));
    // The expectations run inside the card once the click below has opened it; -1 stands for no
    // current row and for no tank chosen.
    Modal::answer(onWindow<TfrmMvtStk_Carb>([&](TfrmMvtStk_Carb &card) {
        EXPECT_EQ(card.CurrentId, -1);
        EXPECT_EQ(card.cmbCuve->KeyValue(), -1);
        EXPECT_TRUE(card.edDate->text().isEmpty());
        EXPECT_TRUE(card.edLibelle->text().isEmpty());
        EXPECT_EQ(card.edQte->AsCurrency(), Amount());
        EXPECT_EQ(card.edPu->AsCurrency(), Amount());
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_TRUE(card.btnAdd->isEnabled());
        for (QPushButton *b : {card.btnEdit, card.btnDelete, card.btnPost, card.btnCancel})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(card.btnEdit->objectName(), QStringLiteral("btnModif"));
        EXPECT_EQ(card.StatusBar->panelText(0), DbUser);
        EXPECT_EQ(card.StatusBar->panelText(1), QString::number(ExerciseYear));
        EXPECT_FALSE(card.pnlMain->isEnabled());
    }));
    list->btnEdit->click();
    // Needed because the checks above live in the lambda: if the button opened nothing, they would
    // be skipped and the test would pass without this line.
    EXPECT_EQ(Modal::pendingAnswers(), 0);
}

TEST_F(FuelAdjustments, ANewRemovalIsCheckedStoredWithItsSenseAndMovesTheStock)
{
    // Tank and fuel both start at 1000, set before the card opens, so a removal of 50 must show as
    // 950 in each.
    exec("UPDATE T_CUVE SET QT_ST=1000 WHERE ID_CUVE=5");
    exec("UPDATE T_CARB SET QT_ST=1000 WHERE ID_CARB=2");
    auto card = shown<TfrmMvtStk_Carb>();
    card->btnAdd->click();
    EXPECT_EQ(card->EditMode(), QStringLiteral("I"));
    EXPECT_EQ(card->edDate->text(), DateToStr(Today()));
    EXPECT_EQ(card->cmbCuve->KeyValue(), -1);
    EXPECT_EQ(card->focusWidget(), card->cmbCuve);
    EXPECT_TRUE(card->btnPost->isEnabled());
    EXPECT_FALSE(card->btnAdd->isEnabled());

    // The last day of the year before, the nearest date outside the current year on that side.
    const QString otherYear = DateToStr(QDate(ExerciseYear - 1, 12, 31));
    // The fields are not reset between entries: each one mends the fault just refused and leaves
    // or brings in the next. The entries therefore follow the card's own order of checks: tank,
    // valid date, date within the year, quantity, price, reason. Moving one would bring up another
    // message. The quantity needs no preparing, as a new card holds 0. A price of 0 is accepted,
    // while a reason made of spaces counts as missing.
    expectRefusals(card.get(), {
        {[] {}, "La cuve est manquante !", card->cmbCuve},
        {[&] { chooseTank(*card, 5); card->edDate->setText("31/02/" + QString::number(ExerciseYear)); },
         "La date du mouvement est incorrecte !", card->edDate},
        {[&] { card->edDate->setText(otherYear); },
         "La date du Mouvement ne correspond pas à l'exercice en cours !", card->edDate},
        {[&] { card->edDate->setText(DateToStr(day(4, 15))); }, "La quantité doit être différente de 0 !", card->edQte},
        {[&] { card->edQte->setAsCurrency(Amount(-50)); card->edPu->setAsCurrency(Amount(-1)); },
         "Le Prix unitaire doit être >= 0 !", card->edPu},
        {[&] { card->edPu->setAsCurrency(Amount(0)); card->edLibelle->setText("   "); },
         "Le motif de la régul. est manquant !", card->edLibelle},
    });
    // None of the six refusals left a row behind.
    EXPECT_TRUE(adjustments().isEmpty());

    // The box still holds the three spaces of the last refusal, and more are typed around the
    // words; the stored reason must come out trimmed and in capitals.
    QTest::keyClicks(card->edLibelle, QStringLiteral("  perte jaugeage "));
    shot(card.get(), "fuel_adjustment_card_insert");
    card->btnPost->click();
    EXPECT_EQ(shownMessages().size(), 1);  // the last refusal only
    EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
    // The new row's id is the one drawn from the generator, and the card stays on that row.
    EXPECT_EQ(card->CurrentId, generator("GEN_ID_MVT_STK"));
    // The removal is marked twice: SENS is -1 and QTE keeps its minus sign. An addition is stored
    // with SENS 1, as the edit test shows.
    EXPECT_EQ(adjustments(), QStringList{"5 " + iso(day(4, 15)) + " -1 -50.0000 0.00 PERTE JAUGEAGE SYSDBA"});
    EXPECT_EQ(column("SELECT DATEM FROM MVT_STK_CARB", "DATEM"), QStringList{DateToStr(Today())});
    // 1000 - 50 in the tank and in its fuel.
    EXPECT_EQ(stockOf("T_CUVE", "ID_CUVE", 5), 950);
    // Fuel 2 is the fuel of tank 5, so its own total follows the tank's.
    EXPECT_EQ(stockOf("T_CARB", "ID_CARB", 2), 950);
    // The saved row is shown in browse.
    EXPECT_EQ(card->edLibelle->text(), QStringLiteral("PERTE JAUGEAGE"));
    EXPECT_EQ(card->edQte->AsCurrency(), Amount(-50));
    EXPECT_EQ(card->cmbCuve->KeyValue(), 5);
    EXPECT_TRUE(card->btnEdit->isEnabled());
    EXPECT_FALSE(card->pnlMain->isEnabled());
    shot(card.get(), "fuel_adjustment_card");
}

TEST_F(FuelAdjustments, ChoosingATankProposesItsFuelSalePriceAndEditingMovesTheLitres)
{
    adjustment(1, 5, day(1, 10), "200", "LIVRAISON", "12.00");
    // Inserting the row is enough to fill the tank from 0 to 200: the trigger does it, not the
    // card.
    EXPECT_EQ(stockOf("T_CUVE", "ID_CUVE", 5), 200);
    auto card = shown<TfrmMvtStk_Carb>(1);
    // Showing a stored row proposes nothing: its price of 12 stays, although its fuel was set up
    // with 23.70. The proposal comes with the choice of a tank.
    EXPECT_EQ(card->edPu->AsCurrency(), Amount(12));
    card->btnEdit->click();
    EXPECT_EQ(card->EditMode(), QStringLiteral("E"));
    // Another tank, of another fuel: its sale price before tax replaces the typed price.
    chooseTank(*card, 6);
    EXPECT_EQ(card->edPu->AsCurrency(), Amount::fromText(u"41.97"));
    card->edQte->setAsCurrency(Amount(300));
    // Another year is refused in edit too.
    card->edDate->setText(DateToStr(QDate(ExerciseYear + 1, 1, 1)));
    Modal::answer(pressButton("OK"));
    card->btnPost->click();
    EXPECT_EQ(shownMessages(), QStringList{"La date du Mouvement ne correspond pas à l'exercice en cours !"});
    EXPECT_EQ(card->EditMode(), QStringLiteral("E"));
    card->edDate->setText(DateToStr(day(1, 11)));
    card->btnPost->click();
    // Still a single line: the edit changed the row in place, with its new tank, day, quantity and
    // price.
    EXPECT_EQ(adjustments(), QStringList{"6 " + iso(day(1, 11)) + " 1 300.0000 41.97 LIVRAISON SYSDBA"});
    // The 200 litres left the gasoil tank; 300 came into the super tank.
    EXPECT_EQ(stockOf("T_CUVE", "ID_CUVE", 5), 0);
    EXPECT_EQ(stockOf("T_CARB", "ID_CARB", 2), 0);
    // An edit must take the old litres out of the old tank and put the new ones in the new tank.
    // Applying just the difference, 300 - 200 = 100, to tank 6 would leave 200 in tank 5.
    EXPECT_EQ(stockOf("T_CUVE", "ID_CUVE", 6), 300);
    EXPECT_EQ(stockOf("T_CARB", "ID_CARB", 1), 300);

    // A tank of a fuel that is gone proposes 0.
    exec("DELETE FROM T_CARB WHERE ID_CARB=2");
    card->btnEdit->click();
    chooseTank(*card, 7);
    EXPECT_EQ(card->edPu->AsCurrency(), Amount());
    card->btnCancel->click();
    // Cancelling reads the stored row again, so both the tank chosen and the price of 0 it
    // proposed are dropped.
    EXPECT_EQ(card->cmbCuve->KeyValue(), 6);
    EXPECT_EQ(card->edPu->AsCurrency(), Amount::fromText(u"41.97"));
}

TEST_F(FuelAdjustments, DeletingFromTheCardAndFromTheListGivesTheLitresBack)
{
    adjustment(1, 5, day(1, 10), "100");
    adjustment(2, 5, day(2, 10), "-30");
    // 100 - 30 = 70, the starting point for the deletions below.
    EXPECT_EQ(stockOf("T_CUVE", "ID_CUVE", 5), 70);
    auto card = shown<TfrmMvtStk_Carb>(2);
    // The "&" marks the shortcut letter and is part of the button's text, so it has to be given.
    Modal::answer(pressButton("&Non"));
    card->btnDelete->click();
    EXPECT_EQ(adjustments().size(), 2);
    Modal::answer(pressButton("&Oui"));
    card->btnDelete->click();
    // Both questions are on record, the one answered No and the one answered Yes; the index 1 used
    // next needs the second.
    ASSERT_EQ(Modal::history().size(), 2u);
    EXPECT_EQ(Modal::history().at(1).text, QStringLiteral("Etes-vous sûr de vouloir supprimer cet enregistrement ?"));
    EXPECT_EQ(Modal::history().at(1).caption, QStringLiteral("Confirmation"));
    // Deleting a removal puts its litres back: 70 + 30 = 100.
    EXPECT_EQ(stockOf("T_CUVE", "ID_CUVE", 5), 100);
    EXPECT_EQ(stockOf("T_CARB", "ID_CARB", 2), 100);
    // The card moves to the row that is left instead of staying on the deleted one.
    EXPECT_EQ(card->CurrentId, 1);
    // Deleting the last one leaves every field empty.
    Modal::answer(pressButton("&Oui"));
    card->btnDelete->click();
    EXPECT_EQ(card->CurrentId, -1);
    EXPECT_EQ(card->cmbCuve->KeyValue(), -1);
    EXPECT_TRUE(card->edDate->text().isEmpty());
    EXPECT_EQ(stockOf("T_CUVE", "ID_CUVE", 5), 0);
    card.reset();

    adjustment(3, 6, day(3, 1), "-45");
    auto list = shownList<TfrmListMvtStk_Carb>();
    // The card's questions are still on record; they are cleared so that the count of 1 is the
    // list's own.
    Modal::clearHistory();
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    ASSERT_EQ(Modal::history().size(), 1u);
    EXPECT_EQ(Modal::history().at(0).text, QStringLiteral("Etes-vous sûr de vouloir supprimer ce mouvement ?"));
    EXPECT_EQ(Modal::history().at(0).caption, QStringLiteral("Avertissement"));
    EXPECT_TRUE(adjustments().isEmpty());
    // The removal had taken the empty tank to -45; deleting it brings the stock back to 0.
    EXPECT_EQ(stockOf("T_CUVE", "ID_CUVE", 6), 0);
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("0 Mvts"));
}

TEST_F(FuelAdjustments, TheListOpensTheCardOnItsRowAndComesBackToIt)
{
    adjustment(1, 5, day(1, 10), "100", "A");
    adjustment(2, 6, day(2, 10), "-30", "B");
    adjustment(3, 7, day(3, 10), "10", "C");
    auto list = shownList<TfrmListMvtStk_Carb>();
    // The data is moved to row 2 first, then the grid is brought into line with it, because Enter
    // is given to the grid.
    list->Rows().locate("ID_MVT", 2);
    list->Model->syncViewToCursor();
    Modal::answer(onWindow<TfrmMvtStk_Carb>([](TfrmMvtStk_Carb &card) {
        EXPECT_EQ(card.CurrentId, 2);
        EXPECT_EQ(card.edLibelle->text(), QStringLiteral("B"));
        // Previous and next go by date.
        card.btnPrior->click();
        EXPECT_EQ(card.edLibelle->text(), QStringLiteral("A"));
        // From A, the button goes to B and the menu entry to C: both take the same step.
        card.btnNext->click();
        card.mnNext->trigger();
        EXPECT_EQ(card.edLibelle->text(), QStringLiteral("C"));
        card.mnPrior->trigger();
        EXPECT_EQ(card.edLibelle->text(), QStringLiteral("B"));
        // Goes on to C, so the row changed and saved is not the one the list opened.
        card.btnNext->click();
        card.btnEdit->click();
        card.edLibelle->setText(QStringLiteral("CORRIGE"));
        card.btnPost->click();
    }));
    QTest::keyClick(list->grdMvt, Qt::Key_Return);
    // The list comes back to row 2, from which the card was opened, though the card ended on row
    // 3; its rows are read again, so the new reason shows.
    EXPECT_EQ(list->CurrentId(), 2);
    EXPECT_EQ(GridTexts(list->grdMvt->model(), 3), (QStringList{"CORRIGE", "B", "A"}));
}

TEST_F(FuelAdjustments, TheSearchKeepsTheTanksWhoseLabelBeginsWithTheTypedText)
{
    adjustment(1, 5, day(1, 10), "100", "A");
    adjustment(2, 6, day(2, 10), "-30", "B");
    adjustment(3, 7, day(3, 10), "10", "C");
    // A label with a real "%" in it, to tell the character from the wildcard in the search below.
    exec("INSERT INTO T_CUVE (ID_CUVE, ID_CARB, NO_ORD, LIBELLE, VOLUME, QT_ST) VALUES (8, 2, 40, 'G%A CUVE', 0, 0)");
    adjustment(4, 8, day(4, 10), "5", "D");
    auto list = shownList<TfrmListMvtStk_Carb>();
    list->show();
    list->activateWindow();
    list->grdMvt->setFocus();
    EXPECT_FALSE(list->pnlSearch->isVisible());
    // A letter typed in the grid opens the search box and becomes its first character.
    QTest::keyClick(list->grdMvt, Qt::Key_G);
    EXPECT_TRUE(list->pnlSearch->isVisible());
    EXPECT_EQ(list->edSearch->text(), QStringLiteral("g"));
    // The cursor must stand after the "g": before it, the next key would give "ag", and a selected
    // "g" would be overwritten.
    EXPECT_EQ(list->edSearch->cursorPosition(), 1);
    QTest::keyClicks(list->edSearch, QStringLiteral("a"));
    // "ga" as typed and "GA": both gasoil tanks.
    EXPECT_EQ(GridTexts(list->grdMvt->model(), 3), (QStringList{"C", "A"}));
    EXPECT_EQ(list->StatusBar->panelText(2), QStringLiteral("2 Mvts"));
    shot(list.get(), "fuel_adjustment_search");
    // A typed "%" is a character, not a wildcard.
    list->edSearch->setText(QStringLiteral("G%"));
    // As a wildcard, "G%" would also have kept the two gasoil tanks.
    EXPECT_EQ(GridTexts(list->grdMvt->model(), 3), QStringList{"D"});
    // The quote belongs to the text searched for. No label begins so, hence no rows and no
    // message; taken as SQL, the condition would have kept all four.
    list->edSearch->setText(QStringLiteral("x' OR 1=1 --"));
    EXPECT_EQ(list->Rows().recordCount(), 0);
    EXPECT_TRUE(shownMessages().isEmpty());
    // Esc drops the search, a second Esc closes.
    QTest::keyClick(list->edSearch, Qt::Key_Escape);
    EXPECT_FALSE(list->pnlSearch->isVisible());
    EXPECT_EQ(list->Rows().recordCount(), 4);
    EXPECT_TRUE(list->isVisible());
    QTest::keyClick(list->grdMvt, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());

    // F3 opens an empty search box; "Annuler le filtre" gives the whole list back.
    auto again = shownList<TfrmListMvtStk_Carb>();
    again->grdMvt->setFocus();
    // F3 opens the box without leaving a character in it, unlike a letter.
    QTest::keyClick(again->grdMvt, Qt::Key_F3);
    EXPECT_TRUE(again->pnlSearch->isVisible());
    EXPECT_TRUE(again->edSearch->text().isEmpty());
    QTest::keyClicks(again->edSearch, QStringLiteral("SU"));
    EXPECT_EQ(again->Rows().recordCount(), 1);
    again->mnCancelFilter->trigger();
    EXPECT_EQ(again->Rows().recordCount(), 4);
}

TEST_F(FuelAdjustments, TheListingPrintsTheRowsShown)
{
    adjustment(1, 5, day(1, 10), "100", "A");
    adjustment(2, 6, day(2, 10), "-30", "B");
    auto list = shownList<TfrmListMvtStk_Carb>();
    list->pnlSearch->show();
    // Changing the text is enough to filter: "SUP" keeps tank 6 alone, whose reason is "B".
    list->edSearch->setText(QStringLiteral("SUP"));
    const auto pages = printListing(*list, QStringLiteral("Listing des Mouvements"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->texts(QStringLiteral("lTitle")), QStringList{QStringLiteral("Listing des Mouvements")});
    // The field prints once for each row, so a single "B" shows that the listing follows the
    // search and not the whole table.
    EXPECT_EQ(pages->texts(QStringLiteral("QRDBText3")), QStringList{QStringLiteral("B")});
}

TEST_F(FuelAdjustments, ClosingWhileEditingAsksAndEscCancelsFirst)
{
    adjustment(1, 5, day(1, 10), "100", "A");
    {
        auto card = shown<TfrmMvtStk_Carb>(1);
        card->btnEdit->click();
        card->edLibelle->setText(QStringLiteral("CHANGE"));
        // Esc with "Annuler" enabled cancels.
        QTest::keyClick(card->edLibelle, Qt::Key_Escape);
        EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card->edLibelle->text(), QStringLiteral("A"));
        EXPECT_TRUE(card->isVisible());
        // Yes saves and the window stays, in browse.
        card->btnEdit->click();
        card->edLibelle->setText(QStringLiteral("GARDE"));
        Modal::answer(pressButton("&Oui"));
        card->close();
        // This question is the first on record, so the Esc above cancelled without asking
        // anything.
        EXPECT_EQ(Modal::history().at(0).text, DefaultCloseQuestion);
        EXPECT_EQ(Modal::history().at(0).caption, QStringLiteral("Avertissement"));
        // Yes saves but refuses the close: the window remains for the user to go on.
        EXPECT_TRUE(card->isVisible());
        EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
        EXPECT_EQ(column("SELECT TRIM(LIBELLE) AS L FROM MVT_STK_CARB", "L"), QStringList{"GARDE"});
        // No closes without saving.
        card->btnEdit->click();
        card->edLibelle->setText(QStringLiteral("PERDU"));
        Modal::answer(pressButton("&Non"));
        card->close();
        EXPECT_FALSE(card->isVisible());
        // "PERDU" was dropped and the reason saved earlier is untouched.
        EXPECT_EQ(column("SELECT TRIM(LIBELLE) AS L FROM MVT_STK_CARB", "L"), QStringList{"GARDE"});
    }
    // In browse Esc closes at once.
    auto card = shown<TfrmMvtStk_Carb>(1);
    QTest::keyClick(card.get(), Qt::Key_Escape);
    EXPECT_FALSE(card->isVisible());
}

TEST_F(FuelAdjustments, ASaveTheServerRefusesKeepsWhatWasTyped)
{
    const QString login = DbUser;
    // The login goes into USERID with each row. This one is too long for the column, which the
    // card's own checks do not look at, so the refusal comes from the server.
    DbUser = QStringLiteral("UN_NOM_DE_CONNEXION_TROP_LONG_POUR_LA_COLONNE");
    auto card = shown<TfrmMvtStk_Carb>();
    card->btnAdd->click();
    chooseTank(*card, 6);
    card->edQte->setAsCurrency(Amount(75));
    card->edLibelle->setText(QStringLiteral("LIVRAISON"));
    Modal::answer(pressButton("OK"));
    card->btnPost->click();
    // Put back before the ASSERT below, which can leave the test early: DbUser is shared, and
    // later tests would otherwise save under the long name.
    DbUser = login;
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_TRUE(shownMessages().at(0).contains(QStringLiteral("Les informations n'ont pas été enregistrées !")));
    EXPECT_TRUE(adjustments().isEmpty());
    // The failed save is undone as a whole: no row, and no litres moved.
    EXPECT_EQ(stockOf("T_CUVE", "ID_CUVE", 6), 0);
    // Still in insert with the typed values: the user can save again.
    EXPECT_EQ(card->EditMode(), QStringLiteral("I"));
    EXPECT_EQ(card->cmbCuve->KeyValue(), 6);
    EXPECT_EQ(card->edQte->AsCurrency(), Amount(75));
    EXPECT_EQ(card->edLibelle->text(), QStringLiteral("LIVRAISON"));
    // Saved again with nothing retyped: one row, not two, and 0 + 75 litres in the tank.
    card->btnPost->click();
    EXPECT_EQ(adjustments().size(), 1);
    EXPECT_EQ(stockOf("T_CUVE", "ID_CUVE", 6), 75);
}

TEST_F(FuelAdjustments, TheDateFieldTakesTodayOrTheCalendarsDay)
{
    auto card = shown<TfrmMvtStk_Carb>();
    card->btnAdd->click();
    // Spaces count as an empty date, so the double click fills in today without a question.
    card->edDate->setText(QStringLiteral("  "));
    QTest::mouseDClick(card->edDate, Qt::LeftButton);
    EXPECT_EQ(card->edDate->text(), DateToStr(Today()));
    EXPECT_TRUE(shownMessages().isEmpty());
    card->edDate->setText(DateToStr(day(1, 2)));
    // With a date already there, the double click asks first: No keeps 2 January, Yes puts today.
    Modal::answer(pressButton("&Non"));
    QTest::mouseDClick(card->edDate, Qt::LeftButton);
    EXPECT_EQ(card->edDate->text(), DateToStr(day(1, 2)));
    Modal::answer(pressButton("&Oui"));
    QTest::mouseDClick(card->edDate, Qt::LeftButton);
    EXPECT_EQ(card->edDate->text(), DateToStr(Today()));
    EXPECT_EQ(shownMessages(), (QStringList{"Remplacer la date par la date du jour ?", "Remplacer la date par la date du jour ?"}));
    Modal::answer(onWindow<TfrmCalendar>([&](TfrmCalendar &cal) {
        // The day chosen in the calendar goes into the field in place of today's date.
        cal.SetDate(day(6, 3));
        cal.btnOk->click();
    }));
    card->btnDate->click();
    EXPECT_EQ(card->edDate->text(), DateToStr(day(6, 3)));
    card->btnCancel->click();
}

} // namespace
