// The fuels' list and card on a real database: rows in display order with their formats,
// the picker's results (purchase price included), the display order offered to a new
// fuel, the save's checks in their order, the stock left to the triggers, the delete
// refused while a tank holds the fuel, and the code tables opened beside the boxes.
#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "forms/LookupCombo.h"
#include "masterdata/frmCarb.h"
#include "masterdata/frmListCarb.h"
#include "FuelStationData.h"
#include "ui/Colors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace test;

namespace {

// Gives each fuel test the same code rows: families 1 ESSENCE and 2 GAZ, types 1 SUPER and 2
// NORMAL. Tests rely on these keys, so a new row here must not change them: setKeyValue(2) on the
// family box means GAZ, and choosing NORMAL by its text must store type 2.
class Fuels : public FuelStationData {
protected:
    // The base runs first because it sets `dm`, through which db() and exec() reach the database,
    // and because the tables are emptied there; rows put in earlier would be lost.
    void SetUp() override
    {
        FuelStationData::SetUp();
        family(1, "ESSENCE");
        family(2, "GAZ");
        fuelType(1, 20, "SUPER");
        fuelType(2, 10, "NORMAL");
    }
    // Sorted by key, not by NO_ORD, so what a test expects here does not move when a display order
    // is edited.
    static QStringList fuelLabels() { return column("SELECT LIBELLE FROM T_CARB ORDER BY ID_CARB", "LIBELLE"); }
};

TEST_F(Fuels, ListShowsTheFuelsInDisplayOrderWithTheirAmountsAndStock)
{
    // The keys run against the display order: fuel 1 has order 20 and fuel 2 has order 10. SUPER
    // must therefore come first, and a list sorted by key would fail the checks below.
    fuel(1, 20, "GASOIL", "28.10", "19.00", "1234.50", 12345);
    fuel(2, 10, "SUPER", "45.67", "0.00", "55.00", 0);
    auto list = shownList<TfrmListCarb>();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Listing des Carburants"));
    shot(list.get(), "fuel_list");
    EXPECT_EQ(list->grdCarb->objectName(), QStringLiteral("grdCarb"));
    EXPECT_FALSE(list->btnSelect->isVisible());
    QAbstractItemModel *m = list->grdCarb->model();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    // The trailing spaces in three of the titles are part of the expected text.
    EXPECT_EQ(titles, (QStringList{"Carburant", "Px d'achat ", "Tva ", "Px de vente ", "Qté en Stock"}));
    EXPECT_EQ(GridTexts(m, 0), (QStringList{"SUPER", "GASOIL"}));
    EXPECT_EQ(GridTexts(m, 1), (QStringList{"45.67", "28.10"}));
    EXPECT_EQ(GridTexts(m, 2), (QStringList{"0.00", "19.00"}));
    // The grid's display text is compared, not the value: 1234.50 must come out with its thousands
    // separated and both decimals kept.
    EXPECT_EQ(GridTexts(m, 3), (QStringList{"55.00", "1 234.50"}));
    EXPECT_EQ(GridTexts(m, 4), (QStringList{"0", "12 345"}));
    EXPECT_TRUE(m->index(0, 4).data(Qt::FontRole).value<QFont>().bold());
    // The role holds horizontal and vertical flags together in one integer; the mask keeps the
    // horizontal part, so a change of vertical alignment does not fail the test.
    EXPECT_EQ(Qt::Alignment(m->index(0, 4).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("2 Enregs."));
    // The list opens on its first displayed row, which is fuel 2 here and not the lowest key.
    EXPECT_EQ(list->CurrentId(), 2);
}

TEST_F(Fuels, MainMenuItemsOpenTheirLists)
{
    struct Case {
        const char *command, *window, *caption;
    } cases[] = {
        {"mnListCarb", "frmListCarb", "Listing des Carburants"},
        {"mnListCuve", "frmListCuve", "Listing des Cuves"},
        {"mnListCompteur", "frmListCompteur", "Listing des compteurs"},
    };
    for (const Case &c : cases) {
        // An assertion that stops the test, since opening a command that is not registered would
        // leave nothing to examine.
        ASSERT_TRUE(WindowRegistry::IsRegistered(QString::fromLatin1(c.command))) << c.command;
        QString name, caption;
        // The script is queued before Open and runs on the window that comes up. It copies the
        // name and caption out, because they are compared after the window has been closed; if no
        // window came, both stay empty and the comparisons fail.
        Modal::answer(run([&](QWidget *w) {
            name = w->objectName();
            caption = w->windowTitle();
            w->close();
        }));
        EXPECT_TRUE(WindowRegistry::Open(QString::fromLatin1(c.command), nullptr));
        EXPECT_EQ(name, QString::fromLatin1(c.window));
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
    }
}

TEST_F(Fuels, PickerHandsBackTheFuelItsLabelAndPurchasePrice)
{
    fuel(1, 20, "GASOIL", "28.10");
    fuel(2, 10, "SUPER", "45.67");
    {
        // Set as the stock windows set it.
        auto list = std::make_unique<TfrmListCarb>();
        list->PickMode = true;
        // SelectedId works both ways: set before show() it names the fuel to start on, and after
        // the list closes it holds the fuel chosen. Setting it after show() would not test the
        // starting row.
        list->SelectedId = 1;
        list->show();
        QApplication::processEvents();
        EXPECT_TRUE(list->btnSelect->isVisible());
        shot(list.get(), "fuel_picker");
        EXPECT_TRUE(list->btnSelect->isDefault());
        EXPECT_EQ(list->CurrentId(), 1) << "the fuel the caller chose is shown first";
        // In picker mode Return on the grid accepts the current row; outside it the same key opens
        // the card, as EnterOutsidePickerModeOpensTheCardOnTheCurrentFuel checks.
        QTest::keyClick(list->grdCarb, Qt::Key_Return);
        EXPECT_EQ(list->result(), QDialog::Accepted);
        EXPECT_EQ(list->SelectedId, 1);
        EXPECT_EQ(list->SelectedName, QStringLiteral("GASOIL"));
        EXPECT_EQ(list->SelectedPurchasePrice, Amount::fromText(u"28.10"));
    }
    {
        auto list = shownList<TfrmListCarb>(true);
        // Row 1 is GASOIL, key 1, because its order 20 comes after SUPER's 10. No fuel was asked
        // for, so picking the second row shows that the mouse, not the starting position, decides
        // the result.
        const QModelIndex second = list->grdCarb->model()->index(1, 0);
        const QPoint at = list->grdCarb->visualRect(second).center();
        // A plain click on the same point comes first, as in a real double click, so the row is
        // current by the time the double click accepts it.
        QTest::mouseClick(list->grdCarb->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->grdCarb->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(list->result(), QDialog::Accepted);
        EXPECT_EQ(list->SelectedId, 1);
        EXPECT_EQ(list->SelectedPurchasePrice, Amount::fromText(u"28.10"));
    }
    {
        auto list = shownList<TfrmListCarb>(true, 2);
        QTest::keyClick(list->grdCarb, Qt::Key_Escape);
        EXPECT_NE(list->result(), QDialog::Accepted);
        // The list was opened with 2 selected, yet Escape must hand back -1. A caller reading
        // SelectedId then cannot take its own starting value for a choice.
        EXPECT_EQ(list->SelectedId, -1);
        EXPECT_TRUE(list->SelectedLabel.isEmpty());
        EXPECT_EQ(list->SelectedPurchasePrice, Amount());
    }
}

TEST_F(Fuels, EnterOutsidePickerModeOpensTheCardOnTheCurrentFuel)
{
    fuel(7, 10, "SUPER");
    auto list = shownList<TfrmListCarb>();
    // Starts at 0, a value the card cannot give here, so the check on 7 fails if no card opens.
    qint64 shownId = 0;
    QString label;
    Modal::answer(run([&](QWidget *w) {
        auto *card = static_cast<TfrmCarb *>(w);
        shownId = card->CurrentId;
        label = card->edLib->text();
        card->close();
    }));
    QTest::keyClick(list->grdCarb, Qt::Key_Return);
    EXPECT_EQ(shownId, 7);
    EXPECT_EQ(label, QStringLiteral("SUPER"));
    // The card opens over the list, which must stay; only a picker closes on Return.
    EXPECT_TRUE(list->isVisible());
}

TEST_F(Fuels, ANewFuelIsOfferedTheOrderTenAboveTheHighestIdentifier)
{
    // The offered order is the highest key plus ten: 57 + 10 = 67 and 3 + 10 = 13. An empty table
    // gives 1, not 10.
    struct Case {
        QList<int> ids;
        qint64 offered;
    } cases[] = {{{}, 1}, {{5, 57}, 67}, {{3}, 13}};
    for (const Case &c : cases) {
        // The cases share one test and so one database; the fuels of the case before must go or
        // they would raise the highest key.
        exec("DELETE FROM T_CARB");
        // Orders count down while keys go up: fuel 5 gets 100 and fuel 57 gets 99. An offer built
        // on the highest order would be 110, so 67 can only come from the key.
        int order = 100;
        for (int id : c.ids)
            fuel(id, order--, QStringLiteral("F%1").arg(id));
        auto card = shown<TfrmCarb>();
        card->btnAdd->click();
        EXPECT_EQ(card->edNoOrd->AsInteger(), c.offered) << c.ids.size();
        EXPECT_EQ(card->cmbFam->KeyValue(), -1);
        EXPECT_EQ(card->cmbTypeCarb->KeyValue(), -1);
        EXPECT_EQ(card->edPHA->AsCurrency(), Amount());
        EXPECT_EQ(card->focusWidget(), card->cmbFam);
        // Leaves the insertion without saving, so no row is written and the card is not destroyed
        // in the middle of an entry.
        card->btnCancel->click();
    }
}

TEST_F(Fuels, ANewFuelPassesOverKeysATaxAFuelOrAnArticleAlreadyHolds)
{
    // The next three values of the shared generator are held already: a tax the main
    // menu's code table numbered, an article, a fuel of an older version.
    const qint64 next = generator("GEN_ID_ART") + 1;
    exec(QStringLiteral("INSERT INTO T_TAXES (ID_TAXE, LIBELLE) VALUES (%1, 'TAXE')").arg(next));
    exec(QStringLiteral("INSERT INTO FART (ID_ART, DESIG) VALUES (%1, 'HUILE')").arg(next + 1));
    fuel(int(next + 2), 10, QStringLiteral("ANCIEN"));
    auto card = shown<TfrmCarb>();
    card->btnAdd->click();
    card->cmbFam->setKeyValue(1);
    card->cmbTypeCarb->setKeyValue(1);
    card->edLib->setText(QStringLiteral("NOUVEAU"));
    // Both prices must be above zero, otherwise the save stops at its own checks and never reaches
    // the key.
    card->edPHA->setAsCurrency(Amount(10));
    card->edPVente->setAsCurrency(Amount(12));
    card->btnPost->click();
    EXPECT_EQ(card->CurrentId, next + 3);
    // Each key names one row, so the edit that follows renames the new fuel alone.
    card->btnEdit->click();
    card->edLib->setText(QStringLiteral("NOUVEAU 2"));
    card->btnPost->click();
    // The fuels are read before the clean-up and compared after it, so a wrong result still lets
    // the tax and the article be deleted.
    const QStringList fuels = column(QStringLiteral("SELECT ID_CARB || ' ' || LIBELLE AS R FROM T_CARB ORDER BY ID_CARB"),
                                     QStringLiteral("R"));
    // The test removes the tax and the article it added itself, so that their keys do not stay
    // taken in the database the tests share.
    exec(QStringLiteral("DELETE FROM T_TAXES WHERE ID_TAXE=%1").arg(next));
    exec(QStringLiteral("DELETE FROM FART WHERE ID_ART=%1").arg(next + 1));
    EXPECT_EQ(fuels, (QStringList{QStringLiteral("%1 ANCIEN").arg(next + 2), QStringLiteral("%1 NOUVEAU 2").arg(next + 3)}));
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(Fuels, SaveChecksEachFieldInTurnThenWritesTheNewFuel)
{
    auto card = shown<TfrmCarb>();
    card->btnAdd->click();
    // The fills add up: each one supplies the field the message before it asked for, and the next
    // message must then be about the following field. Moving an entry breaks the chain, because an
    // earlier empty field would be reported first.
    expectRefusals(card.get(), {
        {[] {}, "La famille du carburant est manquante !", card->cmbFam},
        {[&] { card->cmbFam->setKeyValue(2); }, "Le type de carburant est manquant !", card->cmbTypeCarb},
        {[&] {
             card->cmbTypeCarb->setCurrentIndex(card->cmbTypeCarb->findText("NORMAL"));
             // Three spaces count as a missing label. The next fill types lower-case letters with
             // spaces around them, and the row must end up holding GPL C, trimmed and in capitals.
             card->edLib->setText(QStringLiteral("   "));
         },
         "Le libellé du carburant est manquant !", card->edLib},
        {[&] { QTest::keyClicks(card->edLib, QStringLiteral(" gpl c ")); }, "Le Prix d'achat doit être  > 0!",
         card->edPHA},
        {[&] { card->edPHA->setAsCurrency(Amount::fromText(u"31.25")); }, "Le Prix de vente doit être  > 0!",
         card->edPVente},
    });
    // Five refused saves must have left the table empty.
    EXPECT_TRUE(fuelLabels().isEmpty());

    // A VAT rate of 0 is accepted.
    card->edPVente->setAsCurrency(Amount::fromText(u"40.10"));
    card->btnPost->click();
    EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
    const qint64 id = card->CurrentId;
    // Holds only while nothing else draws from the generator between the save and this line.
    EXPECT_EQ(id, generator("GEN_ID_ART")) << "the key comes from the generator shared with articles and taxes";
    DataSet row = Query(db(), "SELECT * FROM T_CARB").open();
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.field("ID_CARB").asInteger(), id);
    EXPECT_EQ(row.field("LIBELLE").asString(), QStringLiteral("GPL C"));
    EXPECT_EQ(row.field("ID_FAM").asInteger(), 2);
    EXPECT_EQ(row.field("ID_TYPE_CARB").asInteger(), 2);
    // The order offered for an empty table, saved without being touched.
    EXPECT_EQ(row.field("NO_ORD").asInteger(), 1);
    EXPECT_EQ(row.field("QT_ST").asInteger(), 0);
    // Checked beside the zero because a null can read as 0 too; a later QT_ST - n on a null would
    // stay null.
    EXPECT_FALSE(row.field("QT_ST").isNull());
    EXPECT_EQ(row.field("P_HA").asAmount(), Amount::fromText(u"31.25"));
    EXPECT_EQ(row.field("TVA").asAmount(), Amount());
    EXPECT_EQ(row.field("P_VENTE").asAmount(), Amount::fromText(u"40.10"));
    EXPECT_EQ(card->edLib->text(), QStringLiteral("GPL C"));
    EXPECT_EQ(card->lQteStk->text(), QStringLiteral("0"));

    // Edit after the save changes that same fuel; Edit puts the cursor in the label.
    card->btnEdit->click();
    EXPECT_EQ(card->focusWidget(), card->edLib);
    card->edLib->setText(QStringLiteral("GPL"));
    card->edNoOrd->setAsInteger(5);
    card->btnPost->click();
    // One label and the same CurrentId together show that the second save updated the row; an
    // insertion would have left two fuels.
    EXPECT_EQ(fuelLabels(), QStringList{"GPL"});
    EXPECT_EQ(column("SELECT NO_ORD FROM T_CARB", "NO_ORD"), QStringList{"5"});
    EXPECT_EQ(card->CurrentId, id);
}

TEST_F(Fuels, EditingAFuelLeavesItsStockToTheTriggers)
{
    // The last figure is the stock, 1234, which the reading further down lowers while the card is
    // open.
    fuel(4, 10, "GASOIL", "28.10", "19.00", "30.00", 1234);
    auto card = shown<TfrmCarb>(4);
    shot(card.get(), "fuel_card_browse");
    EXPECT_EQ(card->lQteStk->text(), QStringLiteral("1 234"));
    EXPECT_EQ(card->cmbFam->currentText(), QStringLiteral("ESSENCE"));
    EXPECT_EQ(card->cmbTypeCarb->currentText(), QStringLiteral("SUPER"));
    // The drop-down lists are locked and coloured as the boxes are.
    const auto face = [](QWidget *w) { return w->palette().color(QPalette::Active, QPalette::Button); };
    EXPECT_EQ(face(card->cmbFam), DisabledEditColor);
    EXPECT_EQ(card->edLib->palette().color(QPalette::Active, QPalette::Base), DisabledEditColor);
    card->btnEdit->click();
    EXPECT_EQ(face(card->cmbFam), EditColor);
    EXPECT_EQ(face(card->cmbTypeCarb), EditColor);
    EXPECT_EQ(card->edLib->palette().color(QPalette::Active, QPalette::Base), EditColor);
    shot(card.get(), "fuel_card_edit");
    card->edPHA->setAsCurrency(Amount::fromText(u"29.00"));
    // Meanwhile a reading draws 234 litres from the fuel.
    exec("UPDATE T_CARB SET QT_ST = QT_ST - 234 WHERE ID_CARB = 4");
    // The card still shows the 1234 it loaded. Writing that back would undo the reading, so the
    // save must leave QT_ST out: 1234 - 234 = 1000 stays, while the new price goes in.
    card->btnPost->click();
    DataSet row = Query(db(), "SELECT QT_ST, P_HA FROM T_CARB WHERE ID_CARB = 4").open();
    EXPECT_EQ(row.field("QT_ST").asInteger(), 1000);
    EXPECT_EQ(row.field("P_HA").asAmount(), Amount::fromText(u"29.00"));
    // The card reads the row again after saving, which is how the changed stock reaches its label.
    EXPECT_EQ(card->lQteStk->text(), QStringLiteral("1 000"));
}

TEST_F(Fuels, AFuelHeldByATankIsDeletedNeitherFromTheListNorFromTheCard)
{
    fuel(1, 10, "SUPER");
    fuel(2, 20, "GASOIL");
    // The tank points at fuel 1 through its last argument; fuel 2 stays free.
    tank(30, 10, "CUVE SUPER", 1);
    auto list = shownList<TfrmListCarb>();
    ASSERT_EQ(list->CurrentId(), 1);
    Modal::answer(pressButton("OK"));
    list->btnDelete->click();
    auto card = shown<TfrmCarb>(1);
    Modal::answer(pressButton("OK"));
    card->btnDelete->click();
    // Exactly two messages: the use is checked before the question, so the delete question must
    // not appear in either window.
    EXPECT_EQ(shownMessages(), (QStringList{InUseMessage, InUseMessage}));
    EXPECT_EQ(fuelLabels(), (QStringList{"SUPER", "GASOIL"}));

    // Once the tank is gone the question comes; No keeps the fuel, Yes deletes it.
    exec("DELETE FROM T_CUVE");
    Modal::clearHistory();
    Modal::answer(pressButton("&Non"));
    // No is given on the card and Yes on the list, so both windows are seen asking, and the list
    // that deletes is the one whose count and current row are checked afterwards.
    card->btnDelete->click();
    EXPECT_EQ(fuelLabels(), (QStringList{"SUPER", "GASOIL"}));
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_EQ(shownMessages(), (QStringList{DeleteQuestion, DeleteQuestion}));
    EXPECT_EQ(fuelLabels(), QStringList{"GASOIL"});
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("1 Enregs."));
    // With fuel 1 gone the list must move to the fuel that remains, not keep the deleted key.
    EXPECT_EQ(list->CurrentId(), 2);
}

TEST_F(Fuels, ALabelLongerThanItsColumnIsRefusedByTheDatabaseAndNothingIsWritten)
{
    auto card = shown<TfrmCarb>();
    card->btnAdd->click();
    card->cmbFam->setKeyValue(1);
    card->cmbTypeCarb->setKeyValue(1);
    // The card does not check the length, so 35 letters pass its own checks and it is the database
    // that refuses them.
    const QString label(35, u'A');
    card->edLib->setText(label);
    card->edPHA->setAsCurrency(Amount(10));
    card->edPVente->setAsCurrency(Amount(12));
    Modal::answer(pressButton("OK"));
    card->btnPost->click();
    // Stops here when no message came, since first() on an empty list is not allowed.
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_TRUE(shownMessages().first().contains(QStringLiteral("Les informations n'ont pas été enregistrées")));
    EXPECT_TRUE(fuelLabels().isEmpty());
    // The card stays in insertion with the text as typed, so the user can shorten the label and
    // save again. A box with a maximum length would have cut it in setText, which the next check
    // would show.
    EXPECT_EQ(card->EditMode(), QStringLiteral("I"));
    EXPECT_EQ(card->edLib->text(), label);
}

TEST_F(Fuels, TheButtonsBesideFamilyAndTypeOpenTheirCodeTablesAndTheBoxesListTheirRowsAgain)
{
    fuel(1, 10, "SUPER", "10.00", "19.00", "20.00", 0, 1, 1);
    auto card = shown<TfrmCarb>(1);
    EXPECT_FALSE(card->btnFam->isEnabled()) << "browsing locks the panel and its buttons";
    card->btnEdit->click();
    EXPECT_EQ(card->btnFam->toolTip(), QStringLiteral("Famille carburant"));
    EXPECT_EQ(card->btnTypeCarb->toolTip(), QStringLiteral("Famille carburant"));
    struct Case {
        QPushButton *button;
        TLookupCombo *box;
        const char *caption, *insert;
    } cases[] = {
        {card->btnFam, card->cmbFam, "Familles Carburants", "INSERT INTO T_FAM_CARB (ID_FAM, LIBELLE) VALUES (9, 'BIO')"},
        {card->btnTypeCarb, card->cmbTypeCarb, "Types de Carburants",
         "INSERT INTO T_TYPE_CARB (ID_TYPE, NO_ORD, LIBELLE) VALUES (9, 5, 'BIO')"},
    };
    for (const Case &c : cases) {
        // The choice before the code table opens; listing the rows again must find this key once
        // more, though the box is filled anew.
        const qint64 chosen = c.box->KeyValue();
        Modal::answer(run([&](QWidget *w) {
            EXPECT_EQ(w->objectName(), QStringLiteral("frmListTable"));
            EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_TRUE(w->findChild<QPushButton *>("btnOk")->isVisible()) << "opened to pick from";
            exec(QString::fromLatin1(c.insert));  // as the list's card would
            w->close();
        }));
        c.button->click();
        // findText gives -1 when the text is absent, so 0 or more means the row added while the
        // window was open has reached the box.
        EXPECT_GE(c.box->findText(QStringLiteral("BIO")), 0) << c.caption;
        EXPECT_EQ(c.box->KeyValue(), chosen) << "the card takes no row back";
    }
}

TEST_F(Fuels, AFuelWhoseFamilyIsGoneShowsNoneAndMustBeGivenOneBeforeItIsSaved)
{
    // Family 99 has no row; SetUp makes only 1 and 2. The fuel can still be shown, with the box
    // empty instead of on some other family.
    fuel(3, 10, "SUPER", "10.00", "19.00", "20.00", 0, 99, 1);
    auto card = shown<TfrmCarb>(3);
    EXPECT_EQ(card->cmbFam->currentIndex(), -1);
    EXPECT_EQ(card->cmbFam->KeyValue(), -1);
    card->btnEdit->click();
    // Nothing is filled in before the save: the missing family alone must stop an edit, just as it
    // stops an insertion, and leave the card in its edit state.
    expectRefusals(card.get(), {{[] {}, "La famille du carburant est manquante !", card->cmbFam}});
    card->cmbFam->setKeyValue(2);
    card->btnPost->click();
    EXPECT_EQ(column("SELECT ID_FAM FROM T_CARB", "ID_FAM"), QStringList{"2"});
}

} // namespace
