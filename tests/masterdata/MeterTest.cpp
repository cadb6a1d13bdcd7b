// The meters' list and card on a real database: meters with their tank's label (none for
// a meter without a tank), the count texts, sorting by every title of the joined list,
// the display order offered to a new meter, the save's checks, the card walking the
// labels, and the delete refused once a reading exists.
#include "controls/NimraNumEdit.h"
#include "forms/StatusPanels.h"
#include "forms/LookupCombo.h"
#include "masterdata/frmCompteur.h"
#include "masterdata/frmListCompteur.h"
#include "FuelStationData.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace test;

namespace {

// Checks the list and the card of the meters against rows written straight into the database,
// reading the outcome from the grid, the boxes or T_CPT. The base fixture supplies the connection
// and the helpers that write meters and readings or show a window; two tanks are added here for
// the meters to hang on. Answers to modal boxes are queued before the click that opens them. In
// the card an edit runs from Add or Edit to Post or Cancel, and "B" marks the return to browsing.
class Meters : public FuelStationData {
protected:
    void SetUp() override
    {
        FuelStationData::SetUp();
        fuel(1, 10, "SUPER");
        tank(5, 10, "CUVE SUPER", 1);
        // The label of tank 6 sorts before that of tank 5, so sorting by label and by identifier
        // give different results.
        tank(6, 20, "CUVE GASOIL", 1);
    }
    // Read in identifier order, whatever the order on screen: meter 20 comes first even where the
    // grid shows it second.
    static QStringList meterLabels() { return column("SELECT LIBELLE FROM T_CPT ORDER BY ID_CPT", "LIBELLE"); }
};

TEST_F(Meters, ListShowsEveryMeterWithItsTankAndCountsRecordsThenMeters)
{
    meter(20, 2, "POMPE B", 6);
    meter(21, 1, "POMPE A", 5);
    // The tank -1 does not exist. The meter must still be listed, with an empty tank label, so the
    // join may not drop it.
    meter(22, 3, "POMPE SANS CUVE", -1);
    auto list = shownList<TfrmListCompteur>();
    QAbstractItemModel *m = list->grdCompteur->model();
    QStringList titles;
    for (int c = 0; c < m->columnCount(); ++c)
        titles << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"N°", "Pompe", "C u v e"}));
    EXPECT_EQ(GridTexts(m, 1), (QStringList{"POMPE A", "POMPE B", "POMPE SANS CUVE"}));
    EXPECT_EQ(GridTexts(m, 2), (QStringList{"CUVE SUPER", "CUVE GASOIL", ""}));
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("3 Enregs."));
    shot(list.get(), "meter_list");

    // Closes the card as soon as Edit opens it. Coming back from it is enough to turn the count
    // from "3 Enregs." into "3 Compteurs".
    Modal::answer(run([](QWidget *w) { w->close(); }));
    list->btnEdit->click();
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("3 Compteurs"));
    // The third row is meter 22, so 20 and 21 remain.
    list->grdCompteur->selectRow(2);
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("2 Compteurs"));
    EXPECT_EQ(meterLabels(), (QStringList{"POMPE B", "POMPE A"}));
}

TEST_F(Meters, EveryTitleOfTheJoinedListSorts)
{
    meter(20, 2, "POMPE B", 6);
    meter(21, 1, "POMPE C", 5);
    meter(22, 3, "POMPE A", 5);
    auto list = shownList<TfrmListCompteur>();
    QHeaderView *header = list->grdCompteur->horizontalHeader();
    QAbstractItemModel *m = list->grdCompteur->model();
    // A first click on a title sorts upwards and a second one reverses it. The order numbers run
    // against the labels, so upwards on section 0 gives C (1), B (2), A (3).
    struct Click {
        int section;
        QStringList pumps;
    } clicks[] = {
        {1, {"POMPE A", "POMPE B", "POMPE C"}},
        {1, {"POMPE C", "POMPE B", "POMPE A"}},
        {0, {"POMPE C", "POMPE B", "POMPE A"}},
        {0, {"POMPE A", "POMPE B", "POMPE C"}},
        {2, {"POMPE B"}},  // CUVE GASOIL first; the two meters of CUVE SUPER follow
    };
    for (const Click &c : clicks) {
        emit header->sectionClicked(c.section);
        EXPECT_TRUE(shownMessages().isEmpty()) << list->CurrentSql().toStdString();
        // Compares as many rows as the case names. The last one names a single row, because two
        // meters share a tank and their mutual order is left open.
        EXPECT_EQ(GridTexts(m, 1).mid(0, c.pumps.size()), c.pumps) << list->CurrentSql().toStdString();
    }
}

TEST_F(Meters, ANewMeterIsOfferedTheOrderTwentyAboveTheHighestIdentifier)
{
    // The offer rests on the highest ID_CPT, not on NO_ORD, which is 1 in these rows: 25 + 20 =
    // 45. The empty table is a case of its own and gives 11.
    struct Case {
        QList<int> ids;
        qint64 offered;
    } cases[] = {{{}, 11}, {{4, 25}, 45}};
    for (const Case &c : cases) {
        exec("DELETE FROM T_CPT");
        for (int id : c.ids)
            meter(id, 1, QStringLiteral("P%1").arg(id), 5);
        auto card = shown<TfrmCompteur>();
        card->btnAdd->click();
        EXPECT_EQ(card->edNoOrd->AsInteger(), c.offered);
        EXPECT_EQ(card->cmbCuve->KeyValue(), -1);
        EXPECT_EQ(card->focusWidget(), card->edLib);
        card->btnCancel->click();
    }
}

TEST_F(Meters, SaveWantsALabelAnOrderAboveZeroAndATank)
{
    auto card = shown<TfrmCompteur>();
    card->btnAdd->click();
    // The steps add up on one card: each repairs what the previous one was refused for, which
    // fixes the order of the checks as label, order number, tank.
    expectRefusals(card.get(), {
        {[] {}, "Le libellé de la pompe est est manquant !", card->edLib},
        {[&] {
             QTest::keyClicks(card->edLib, QStringLiteral("pompe 1"));
             card->edNoOrd->setAsInteger(0);
         },
         "Le No d'ordre doit être  > 0!", card->edNoOrd},
        {[&] { card->edNoOrd->setAsInteger(-4); }, "Le No d'ordre doit être  > 0!", card->edNoOrd},
        {[&] { card->edNoOrd->setAsInteger(1); }, "La cuve à laquelle est rattachée cette pompe est manquante !",
         card->cmbCuve},
    });
    EXPECT_TRUE(meterLabels().isEmpty());

    card->cmbCuve->setKeyValue(6);
    card->btnPost->click();
    EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
    shot(card.get(), "meter_card_browse");
    // The generator still stands on the value the new meter received, so the identifier was drawn
    // from it.
    EXPECT_EQ(card->CurrentId, generator("GEN_ID_TABLE"));
    DataSet row = Query(db(), "SELECT * FROM T_CPT").open();
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.field("ID_CPT").asInteger(), card->CurrentId);
    EXPECT_EQ(row.field("LIBELLE").asString(), QStringLiteral("POMPE 1"));
    EXPECT_EQ(row.field("NO_ORD").asInteger(), 1);
    EXPECT_EQ(row.field("ID_CUVE").asInteger(), 6);
    EXPECT_EQ(card->cmbCuve->currentText(), QStringLiteral("CUVE GASOIL"));
}

TEST_F(Meters, TheCardWalksTheMetersByLabel)
{
    meter(20, 1, "POMPE C", 5);
    meter(21, 2, "POMPE A", 5);
    meter(22, 3, "POMPE B", 5);
    auto card = shown<TfrmCompteur>(21);
    QStringList seen{card->edLib->text()};
    // By label the meters run 21, 22, 20. By identifier or order number the walk from 21 would end
    // at 22 without reaching "POMPE C". The third click finds nothing further and stays.
    for (int i = 0; i < 3; ++i) {
        card->btnNext->click();
        seen << card->edLib->text();
    }
    EXPECT_EQ(seen, (QStringList{"POMPE A", "POMPE B", "POMPE C", "POMPE C"}));
}

TEST_F(Meters, AMeterWithAReadingIsNotDeletedButMayMoveToAnotherTank)
{
    exec("UPDATE T_CARB SET QT_ST = 1000");
    // The reading of 150 brings this tank from 1000 to 850. Moving the meter to tank 6 later must
    // leave 850 and 0 as they are.
    exec("UPDATE T_CUVE SET QT_ST = 1000 WHERE ID_CUVE = 5");
    meter(20, 1, "POMPE 1", 5);
    reading(1, 20, 150);
    auto list = shownList<TfrmListCompteur>();
    Modal::answer(pressButton("OK"));
    list->btnDelete->click();
    auto card = shown<TfrmCompteur>(20);
    Modal::answer(pressButton("OK"));
    card->btnDelete->click();
    // One refusal comes from the list and one from the card, with the same message.
    EXPECT_EQ(shownMessages(), (QStringList{InUseMessage, InUseMessage}));
    EXPECT_EQ(meterLabels(), QStringList{"POMPE 1"});

    card->btnEdit->click();
    EXPECT_EQ(card->focusWidget(), card->edLib);
    card->cmbCuve->setKeyValue(6);
    shot(card.get(), "meter_card_edit");
    card->btnPost->click();
    EXPECT_EQ(column("SELECT ID_CUVE FROM T_CPT", "ID_CUVE"), QStringList{"6"});
    // The reading already counted stays where the triggers put it.
    EXPECT_EQ(column("SELECT QT_ST FROM T_CUVE ORDER BY ID_CUVE", "QT_ST"), (QStringList{"850", "0"}));
}

} // namespace
