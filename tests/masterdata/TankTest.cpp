// The tanks' list and card on a real database: rows in display order with their litres,
// the display order offered to a new tank, the save's checks, the delete refused while a
// meter draws from the tank, and a change of fuel that moves no litres.
#include "controls/NimraNumEdit.h"
#include "forms/StatusPanels.h"
#include "forms/LookupCombo.h"
#include "masterdata/frmCuve.h"
#include "masterdata/frmListCuve.h"
#include "FuelStationData.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace test;

namespace {

// Drives the tank list and the tank card through their own widgets, then reads T_CUVE and T_CARB
// back with SQL to see what was stored. The fixture adds two fuels with keys 1 and 2, and each
// test creates the tanks it needs. Answers to message boxes are queued before the click that opens
// them, because a modal box holds that click until it is closed. Later steps in a test build on
// earlier ones, so their order matters.
class Tanks : public FuelStationData {
protected:
    void SetUp() override
    {
        FuelStationData::SetUp();
        fuel(1, 10, "SUPER");
        fuel(2, 20, "GASOIL");
    }
    static QStringList tankLabels() { return column("SELECT LIBELLE FROM T_CUVE ORDER BY ID_CUVE", "LIBELLE"); }
    static qint64 stock(const char *sql)
    {
        // The result is read under the name QT_ST, so the query passed in must return a column of
        // that name; its first row is the one read.
        return Query(db(), QString::fromLatin1(sql)).open().field(QStringLiteral("QT_ST")).asInteger();
    }
};

TEST_F(Tanks, ListShowsTheTanksInDisplayOrderWithCapacityAndStock)
{
    // The tank with order 20 is inserted first and has the lower key, so the expected 10, 20 can
    // come from neither insertion nor key order.
    tank(5, 20, "CUVE GASOIL", 2, 30000, 1250);
    tank(6, 10, "CUVE SUPER", 1, 20000, 0);
    auto list = shownList<TfrmListCuve>();
    QAbstractItemModel *m = list->grdCuve->model();
    shot(list.get(), "tank_list");
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"N° Ordre", "Cuve", "Contenance", "Qté en stock"}));
    EXPECT_EQ(GridTexts(m, 0), (QStringList{"10", "20"}));
    EXPECT_EQ(GridTexts(m, 1), (QStringList{"CUVE SUPER", "CUVE GASOIL"}));
    EXPECT_EQ(GridTexts(m, 2), (QStringList{"20 000", "30 000"}));
    EXPECT_EQ(GridTexts(m, 3), (QStringList{"0", "1 250"}));
    // Column 1, the label, is left out of the centring check. The mask drops the vertical part of
    // the alignment before comparing.
    for (int c : {0, 2, 3})
        EXPECT_EQ(Qt::Alignment(m->index(0, c).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter) << c;
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("2 Cuves"));
    EXPECT_FALSE(list->btnOk->isVisible());
}

TEST_F(Tanks, ANewTankIsOfferedTheOrderTwentyAboveTheHighestIdentifier)
{
    struct Case {
        QList<int> ids;
        // An empty table offers 11; keys 12 and 40 offer 40 + 20 = 60. The tanks all have display
        // order 1, so the 60 can only follow from the keys.
        qint64 offered;
    } cases[] = {{{}, 11}, {{12, 40}, 60}};
    for (const Case &c : cases) {
        exec("DELETE FROM T_CUVE");
        for (int id : c.ids)
            tank(id, 1, QStringLiteral("C%1").arg(id), 1);
        auto card = shown<TfrmCuve>();
        card->btnAdd->click();
        EXPECT_EQ(card->edNoOrd->AsInteger(), c.offered);
        // -1 is the key the box gives while no fuel is chosen.
        EXPECT_EQ(card->cmbCarb->KeyValue(), -1);
        EXPECT_EQ(card->edVolume->AsInteger(), 0);
        EXPECT_EQ(card->focusWidget(), card->edLib);
        card->btnCancel->click();
    }
}

TEST_F(Tanks, SaveWantsALabelAndAFuelAndAcceptsACapacityOfZero)
{
    auto card = shown<TfrmCuve>();
    card->btnAdd->click();
    // The steps build on each other: blanks alone count as no label, then the typed label lets the
    // save reach the fuel check. Each refusal names the control concerned.
    expectRefusals(card.get(), {
        {[&] { card->edLib->setText(QStringLiteral("  ")); }, "Le libellé de la cuve est est manquant !", card->edLib},
        {[&] { QTest::keyClicks(card->edLib, QStringLiteral("cuve 3 ")); }, "Le type de carburant est manquant !",
         card->cmbCarb},
    });
    EXPECT_TRUE(tankLabels().isEmpty());

    // The fuels are listed by label.
    EXPECT_EQ(card->cmbCarb->itemText(0), QStringLiteral("GASOIL"));
    card->cmbCarb->setCurrentIndex(0);
    card->btnPost->click();
    EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
    EXPECT_EQ(card->CurrentId, generator("GEN_ID_TABLE"));
    DataSet row = Query(db(), "SELECT * FROM T_CUVE").open();
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.field("LIBELLE").asString(), QStringLiteral("CUVE 3"));
    // Index 0 was GASOIL, whose key is 2; the position in the box is not what gets stored.
    EXPECT_EQ(row.field("ID_CARB").asInteger(), 2);
    EXPECT_EQ(row.field("NO_ORD").asInteger(), 11);
    EXPECT_EQ(row.field("VOLUME").asInteger(), 0);
    EXPECT_EQ(row.field("QT_ST").asInteger(), 0);
    // Checked apart from the value, since a new tank's stock must be a stored 0 and not NULL.
    EXPECT_FALSE(row.field("QT_ST").isNull());

    // Edit starts in the display order and changes the tank just saved.
    card->btnEdit->click();
    EXPECT_EQ(card->focusWidget(), card->edNoOrd);
    shot(card.get(), "tank_card_edit");
    card->edNoOrd->setAsInteger(3);
    card->edVolume->setAsInteger(45000);
    card->btnPost->click();
    row = Query(db(), "SELECT * FROM T_CUVE").open();
    // Still one row: the second save updated the tank instead of inserting another.
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.field("NO_ORD").asInteger(), 3);
    EXPECT_EQ(row.field("VOLUME").asInteger(), 45000);
    EXPECT_EQ(card->edVolume->text(), QStringLiteral("45 000"));
}

TEST_F(Tanks, ATankAMeterDrawsFromIsNotDeleted)
{
    tank(5, 10, "CUVE 1", 1);
    tank(6, 20, "CUVE 2", 1);
    meter(9, 11, "POMPE 1", 5);
    auto list = shownList<TfrmListCuve>();
    Modal::answer(pressButton("OK"));
    list->btnDelete->click();
    auto card = shown<TfrmCuve>(5);
    Modal::answer(pressButton("OK"));
    card->btnDelete->click();
    // One refusal came from the list and one from the card, so both windows apply the rule.
    EXPECT_EQ(shownMessages(), (QStringList{InUseMessage, InUseMessage}));
    EXPECT_EQ(tankLabels(), (QStringList{"CUVE 1", "CUVE 2"}));

    // A tank no meter uses goes after the question.
    card->btnNext->click();
    // An assertion, because the delete below would otherwise hit the wrong tank.
    ASSERT_EQ(card->CurrentId, 6);
    Modal::answer(pressButton("&Oui"));
    card->btnDelete->click();
    EXPECT_EQ(tankLabels(), QStringList{"CUVE 1"});
    // With tank 6 gone, the card falls back to the remaining one.
    EXPECT_EQ(card->CurrentId, 5);
}

TEST_F(Tanks, ChangingTheFuelOfATankMovesNoLitres)
{
    exec("UPDATE T_CARB SET QT_ST = 7000 WHERE ID_CARB = 1");
    exec("UPDATE T_CARB SET QT_ST = 500 WHERE ID_CARB = 2");
    // The tank holds all 7000 litres of SUPER. Had the litres followed the fuel, the two fuels
    // would read 0 and 7500 instead of 7000 and 500.
    tank(5, 10, "CUVE 1", 1, 20000, 7000);
    auto card = shown<TfrmCuve>(5);
    EXPECT_EQ(card->cmbCarb->currentText(), QStringLiteral("SUPER"));
    shot(card.get(), "tank_card_browse");
    card->btnEdit->click();
    card->cmbCarb->setKeyValue(2);
    card->btnPost->click();
    EXPECT_EQ(column("SELECT ID_CARB FROM T_CUVE", "ID_CARB"), QStringList{"2"});
    EXPECT_EQ(stock("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE = 5"), 7000);
    EXPECT_EQ(stock("SELECT QT_ST FROM T_CARB WHERE ID_CARB = 1"), 7000);
    EXPECT_EQ(stock("SELECT QT_ST FROM T_CARB WHERE ID_CARB = 2"), 500);
}

} // namespace
