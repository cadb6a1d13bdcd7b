// The fuel, tank and meter lists and cards among other rows: the lists open their card on
// the row chosen; a row saved by New lands in its sorted place, the card stays on it, and
// the Edit and the Delete that follow reach that row and leave the others as they were.
#include "controls/NimraNumEdit.h"
#include "forms/LookupCombo.h"
#include "patterns/DeleteRule.h"
#include "masterdata/frmCarb.h"
#include "masterdata/frmCompteur.h"
#include "masterdata/frmCuve.h"
#include "masterdata/frmListCarb.h"
#include "masterdata/frmListCompteur.h"
#include "masterdata/frmListCuve.h"
#include "FuelStationData.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QTest>

using namespace test;

namespace {

class CardAfterSave : public FuelStationData {
protected:
    void SetUp() override
    {
        FuelStationData::SetUp();
        family(1, QStringLiteral("ESSENCE"));
        fuelType(1, 1, QStringLiteral("SUPER"));
        // Keys far above what the generators give in these tests.
        fuel(30001, 10, QStringLiteral("ALPHA"));
        fuel(30002, 30, QStringLiteral("ZETA"));
        tank(30003, 10, QStringLiteral("ALPHA"), 30001);
        tank(30004, 30, QStringLiteral("ZETA"), 30002);
        meter(30005, 10, QStringLiteral("ALPHA"), 30003);
        meter(30006, 30, QStringLiteral("ZETA"), 30004);
    }

    // `fill` gives the new row its fields, the label "MILIEU" and an order of 20, so that
    // it sits between the two rows there were in either order of the cards.
    template <typename Card>
    static void expectFollowsItsSave(const char *table, const char *idField, std::function<void(Card &)> fill)
    {
        const QString select = QStringLiteral("SELECT %1, LIBELLE FROM %2 ORDER BY LIBELLE")
                                   .arg(QLatin1String(idField), QLatin1String(table));
        auto card = shown<Card>(-1);
        card->btnAdd->click();
        fill(*card);
        card->btnPost->click();
        ASSERT_EQ(card->EditMode(), QStringLiteral("B")) << table;
        const qint64 id = card->CurrentId;
        EXPECT_EQ(id, column(select, QString::fromLatin1(idField)).value(1).toLongLong()) << table;
        EXPECT_EQ(card->edLib->text(), QStringLiteral("MILIEU")) << table;
        EXPECT_EQ(card->Rows().recNo(), 1) << table << " the new row sits between the others";

        card->btnEdit->click();
        card->edLib->setText(QStringLiteral("MILIEU BIS"));
        card->btnPost->click();
        EXPECT_EQ(card->CurrentId, id) << table;
        EXPECT_EQ(column(select, QStringLiteral("LIBELLE")), (QStringList{"ALPHA", "MILIEU BIS", "ZETA"})) << table;

        Modal::answer(pressButton(QStringLiteral("&Oui")));
        card->btnDelete->click();
        EXPECT_EQ(shownMessages(), QStringList{DeleteQuestion}) << table;
        EXPECT_EQ(column(select, QStringLiteral("LIBELLE")), (QStringList{"ALPHA", "ZETA"})) << table;
        EXPECT_NE(card->CurrentId, id) << table;
        Modal::clearHistory();
    }

    // Enter in the grid and a double-click open the card on the row chosen, ZETA's, and
    // leave the list open.
    template <typename List, typename Card>
    static void expectOpensItsCard(qint64 zeta)
    {
        auto list = shownList<List>();
        list->Grid->selectRow(1);
        const std::function<void()> triggers[] = {
            [&] { QTest::keyClick(list->Grid, Qt::Key_Return); },
            [&] { emit list->Grid->doubleClicked(list->Model->index(1, 0)); },
        };
        for (const auto &trigger : triggers) {
            qint64 shownId = -1;
            Modal::answer(run([&](QWidget *w) {
                auto *card = qobject_cast<Card *>(w);
                ASSERT_NE(card, nullptr);
                shownId = card->CurrentId;
                w->close();
            }));
            trigger();
            EXPECT_EQ(shownId, zeta) << list->windowTitle().toStdString();
            EXPECT_TRUE(list->isVisible());
            EXPECT_EQ(list->CurrentId(), zeta);
        }
    }
};

} // namespace

TEST_F(CardAfterSave, EditAndDeleteAfterASaveReachTheRowJustSaved)
{
    expectFollowsItsSave<TfrmCarb>("T_CARB", "ID_CARB", [](TfrmCarb &card) {
        card.cmbFam->setKeyValue(1);
        card.cmbTypeCarb->setKeyValue(1);
        card.edLib->setText(QStringLiteral("MILIEU"));
        card.edNoOrd->setAsInteger(20);
        card.edPHA->setAsCurrency(Amount(10));
        card.edPVente->setAsCurrency(Amount(12));
    });
    expectFollowsItsSave<TfrmCuve>("T_CUVE", "ID_CUVE", [](TfrmCuve &card) {
        card.edLib->setText(QStringLiteral("MILIEU"));
        card.edNoOrd->setAsInteger(20);
        card.cmbCarb->setKeyValue(30002);
    });
    expectFollowsItsSave<TfrmCompteur>("T_CPT", "ID_CPT", [](TfrmCompteur &card) {
        card.edLib->setText(QStringLiteral("MILIEU"));
        card.edNoOrd->setAsInteger(20);
        card.cmbCuve->setKeyValue(30004);
    });
}

// The row a card shows was deleted on another station: the card's change and its delete are
// refused in French rather than passing for done, and the card shows what is stored.
TEST_F(CardAfterSave, AChangeOrADeleteOfARowAnotherStationDeletedIsRefusedAndTheCardShowsWhatIsStored)
{
    const QString refusal = QStringLiteral("Cet enregistrement a été modifié ou supprimé sur un autre poste.\r"
                                           "Les informations n'ont pas été enregistrées ! La fenêtre montre ce qui est enregistré.");
    db().commit();
    OtherStation other;
    const auto deletedElsewhere = [&](qint64 id) {
        run(other.db(), QStringLiteral("DELETE FROM T_CPT WHERE ID_CPT=%1").arg(id));
        other.db().commit();
    };
    const QString meters = QStringLiteral("SELECT LIBELLE FROM T_CPT ORDER BY LIBELLE");

    auto card = shown<TfrmCompteur>(30005);
    ASSERT_EQ(card->edLib->text(), QStringLiteral("ALPHA"));
    card->btnEdit->click();
    card->edLib->setText(QStringLiteral("CHANGE"));
    deletedElsewhere(30005);
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("OK")));
    card->btnPost->click();
    EXPECT_EQ(shownMessages(), QStringList{refusal});
    EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
    EXPECT_EQ(column(meters, QStringLiteral("LIBELLE")), QStringList{"ZETA"});
    EXPECT_EQ(card->CurrentId, 30006);
    EXPECT_EQ(card->edLib->text(), QStringLiteral("ZETA"));

    deletedElsewhere(30006);
    Modal::clearHistory();
    Modal::answer(pressButton(QStringLiteral("&Oui")));
    Modal::answer(pressButton(QStringLiteral("OK")));
    card->btnDelete->click();
    EXPECT_TRUE(shownMessages().contains(refusal)) << shownMessages().join('|').toStdString();
    EXPECT_EQ(column(meters, QStringLiteral("LIBELLE")), QStringList());
    EXPECT_TRUE(card->edLib->text().isEmpty());
}

TEST_F(CardAfterSave, ListsOpenTheirCardOnEnterAndOnADoubleClick)
{
    expectOpensItsCard<TfrmListCarb, TfrmCarb>(30002);
    expectOpensItsCard<TfrmListCuve, TfrmCuve>(30004);
    expectOpensItsCard<TfrmListCompteur, TfrmCompteur>(30006);
}
