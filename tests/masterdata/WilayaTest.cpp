// The regions: the list of the 48 seeded regions by name, its card on the list's rows
// (codes kept unique, names in capitals, a new region made the card's row) and the delete
// refused while a customer or a supplier names the region, not the company alone.
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"
#include "kernel/schema/Schema.h"
#include "patterns/DeleteRule.h"
#include "masterdata/frmListWilaya.h"
#include "masterdata/frmWilaya.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace test;

namespace {

// Both ids stand as plain numbers in the INSERT statements of
// ARegionNamedByAnAddressCannotBeDeleted, while cleanUp deletes by these constants. Changing one
// place without the other would leave an address behind that still names region 7.
constexpr int Customer = 9101;
constexpr int Supplier = 9102;

// The tests share one database, so what a test commits outlives it. SetUp notes the company's
// region and reseeds the table, and TearDown puts both back through cleanUp, which a test may also
// call between two cases. Windows are driven by queued answers: the answer to a card or a message
// is queued before the click that brings it up, and nested ones are queued from inside the card's
// script.
class Regions : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
        // Settings reached through this name stay in the test's own temporary folder, which
        // QTemporaryDir removes with the fixture.
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        // Read before a test can change it, and kept as a QVariant so that cleanUp can tell a NULL
        // from a region's id.
        company = Query(db(), "SELECT ID_WIL FROM FDOS").open().field("ID_WIL").value();
        reseed();
    }
    void TearDown() override
    {
        cleanUp();
        WindowTest::TearDown();
    }
    // Takes away the addresses the test gave a region and puts the seeded regions back.
    void cleanUp()
    {
        // A test that stopped half-way may have left a change uncommitted; without the rollback,
        // the commit below would store it along with the clean-up.
        dm->Rollback();
        Query(db(), QStringLiteral("DELETE FROM FCL WHERE ID_CLIENT=%1").arg(Customer)).exec();
        Query(db(), QStringLiteral("DELETE FROM FFR WHERE ID_FOUR=%1").arg(Supplier)).exec();
        // A null QVariant turns into 0 through toLongLong, so restoring it by the parameter would
        // store region 0 instead of no region.
        if (company.isNull()) {
            Query(db(), "UPDATE FDOS SET ID_WIL=NULL").exec();
        } else {
            Query restore(db(), "UPDATE FDOS SET ID_WIL=:ID_WIL");
            restore.setParam("ID_WIL", qint64(company.toLongLong()));
            restore.exec();
        }
        db().commit();
        reseed();
    }
    static Database &db() { return dm->MAIN_DB; }

    // The 48 seeded regions and no other; the next region drawn is 49.
    static void reseed()
    {
        // Emptying the table first takes away the regions a test added, such as 49, and undoes
        // renamed and deleted ones.
        Query(db(), "DELETE FROM T_WIL").exec();
        db().commit();
        Schema::SeedDefaults(db());
        db().commit();
    }
    // Gives "16|ALGER" for region 16, or an empty string when no row has the id, which is how the
    // delete tests see that a region is gone. Only the code is trimmed: a space stored at the end
    // of a label would show in the comparison.
    static QString region(int id)
    {
        Query q(db(), "SELECT CODE, LIBELLE FROM T_WIL WHERE ID_WIL=:ID");
        q.setParam("ID", id);
        DataSet ds = q.open();
        return ds.isEmpty() ? QString() : ds.field("CODE").asString().trimmed() + u'|' + ds.field("LIBELLE").asString();
    }
    static int regionCount() { return int(Query(db(), "SELECT ID_WIL FROM T_WIL").open().recordCount()); }

    // The pending events are run before the list is handed over, so that a test acts on a window
    // already shown. The caller owns the list and ends it with the pointer.
    static std::unique_ptr<TfrmListWilaya> openList()
    {
        auto list = std::make_unique<TfrmListWilaya>();
        list->show();
        QApplication::setActiveWindow(list.get());
        QApplication::processEvents();
        return list;
    }
    // Places the list on a region, opens the card there and runs `script` on it.
    static void withCard(TfrmListWilaya &list, int id, std::function<void(TfrmWilaya &)> script)
    {
        // A failed ASSERT leaves this helper only: the script then never runs, and the calling
        // test goes on to its own checks.
        ASSERT_TRUE(list.Rows().locate("ID_WIL", id));
        // locate moves the cursor of the rows; the view has to follow it before the button is
        // clicked.
        list.Model->syncViewToCursor();
        // Queued before the click, because callers check messages and stored rows right after
        // withCard and count on the script having run by then.
        Modal::answer(onWindow<TfrmWilaya>(script));
        list.btnEdit->click();
    }

    // Static so that the static helpers, which have no fixture object, can reach the database;
    // SetUp sets it before each test.
    static inline TDM *dm = nullptr;
    QVariant company;
    QTemporaryDir folder;
};

TEST_F(Regions, ListShowsTheSeededRegionsByNameAndIsNoPicker)
{
    auto list = std::make_unique<TfrmListWilaya>();
    list->PickerMode = true;  // asked for, refused: the list only manages regions
    list->show();
    QApplication::processEvents();
    shot(list.get(), "wilaya-list.png");
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Listing des Wilayas"));
    EXPECT_FALSE(list->btnOk->isVisible());
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("48 Wilayas"));
    EXPECT_EQ(list->Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Code"));
    EXPECT_EQ(list->Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Libellé"));
    // By name: ADRAR, AIN DEFLA, AIN TEMOUCHENT, ALGER...
    QStringList first;
    // Code and label are joined so that one comparison checks both columns and the order: sorted
    // by code, 44 would not come second.
    for (int r = 0; r < 4; ++r)
        first << list->Model->data(list->Model->index(r, 0)).toString().trimmed() + u' '
                     + list->Model->data(list->Model->index(r, 1)).toString();
    EXPECT_EQ(first, (QStringList{"01 ADRAR", "44 AIN DEFLA", "46 AIN TEMOUCHENT", "16 ALGER"}));
    // Enter opens the card; it closes with no choice made.
    Modal::answer(run([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Fiche Wilaya"));
        w->close();
    }));
    QTest::keyClick(list->Grid, Qt::Key_Return);
    QTest::keyClick(list->Grid, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    // -1 and an empty label stand for no choice: neither Enter on a row nor Escape counted as
    // picking a region.
    EXPECT_EQ(list->SelectedId, -1);
    EXPECT_TRUE(list->SelectedLabel.isEmpty());
}

// Each case passes the checks before the one it aims at: a blank code, then a code already taken,
// then the free code 49 with a blank label. The code " 16" is refused as 16, so a leading space
// does not get round the comparison.
TEST_F(Regions, SaveChecksCodeThenItsUniquenessThenLabel)
{
    struct Case {
        const char *code, *label, *message;
        bool focusOnCode;
    } cases[] = {
        {"  ", "BARIKA", "Le code wilaya est manquant !", true},
        {" 16", "BARIKA", "Le code wilaya existe déjà !\r\rWilaya : 16 - ALGER", true},
        {"49", "   ", "Le libellé de la wilaya est est manquant !", false},
    };
    auto list = openList();
    for (const Case &c : cases) {
        Modal::clearHistory();
        // The card is opened on region 5, so the taken code 16 belongs to another region than the
        // one shown; the next test takes the shown region itself.
        withCard(*list, 5, [&](TfrmWilaya &card) {
            card.btnAdd->click();
            EXPECT_EQ(card.focusWidget(), card.edCode);
            card.edCode->setText(QString::fromUtf8(c.code));
            card.edLib->setText(QString::fromUtf8(c.label));
            Modal::answer(pressButton("OK"));
            card.btnPost->click();
            // A refused save keeps the insertion open with the focus on the field at fault.
            EXPECT_EQ(card.EditMode(), QStringLiteral("I")) << c.message;
            EXPECT_EQ(card.focusWidget(), c.focusOnCode ? card.edCode : card.edLib) << c.message;
            card.btnCancel->click();
        });
        EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(c.message)});
    }
    EXPECT_EQ(regionCount(), 48);
}

// Saving an edit of region 16 under its own code is allowed, as
// RenamingKeepsTheCodeAndStoresCapitals shows. In an insertion opened from that same region, the
// row shown before must not be left out of the comparison.
TEST_F(Regions, ANewRegionIsComparedWithTheRegionShownBeforeToo)
{
    auto list = openList();
    withCard(*list, 16, [](TfrmWilaya &card) {
        EXPECT_EQ(card.edCode->text(), QStringLiteral("16"));
        card.btnAdd->click();
        card.edCode->setText(QStringLiteral("16"));
        card.edLib->setText(QStringLiteral("ALGER EST"));
        Modal::answer(pressButton("OK"));
        card.btnPost->click();
        card.btnCancel->click();
    });
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le code wilaya existe déjà !\r\rWilaya : 16 - ALGER")});
    EXPECT_EQ(regionCount(), 48);
}

// "490" is neither blank nor taken, so it passes the card's own checks and is stopped only by the
// column's two characters.
TEST_F(Regions, ACodeLongerThanItsColumnIsRefusedByTheDatabaseAndNothingStored)
{
    auto list = openList();
    withCard(*list, 1, [](TfrmWilaya &card) {
        card.btnAdd->click();
        card.edCode->setText(QStringLiteral("490"));
        card.edLib->setText(QStringLiteral("EL MGHAIER"));
        Modal::answer(pressButton("OK"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("I")) << "what was typed stays to be corrected";
        EXPECT_EQ(card.edCode->text(), QStringLiteral("490"));
        card.btnCancel->click();
    });
    const QStringList shown = shownMessages();
    // An ASSERT, since shown[0] is read next and would be out of range on an empty list.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Texte trop long : 2 caractères au plus.\r"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Les informations n'ont pas été enregistrées !")));
    EXPECT_EQ(regionCount(), 48);
}

TEST_F(Regions, RenamingKeepsTheCodeAndStoresCapitals)
{
    auto list = openList();
    withCard(*list, 16, [](TfrmWilaya &card) {
        card.btnEdit->click();
        EXPECT_EQ(card.focusWidget(), card.edLib);
        card.edLib->clear();
        // Typed key by key to see the capitals appear during typing. The space at the end stays in
        // the field until the save, which trims it.
        QTest::keyClicks(card.edLib, QStringLiteral("alger centre "));
        EXPECT_EQ(card.edLib->text(), QStringLiteral("ALGER CENTRE "));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card.edLib->text(), QStringLiteral("ALGER CENTRE"));
    });
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(region(16), QStringLiteral("16|ALGER CENTRE"));
}

// The card is opened on region 1. Had it kept that id after the insertion, the second save would
// have renamed ADRAR instead of region 49, hence the check of both rows.
TEST_F(Regions, ANewRegionBecomesTheCardsRowAndTheEditThatFollowsChangesItAlone)
{
    auto list = openList();
    withCard(*list, 1, [](TfrmWilaya &card) {
        card.btnAdd->click();
        EXPECT_EQ(card.StatusBar->panelText(3), QStringLiteral("Insertion"));
        shot(&card, "wilaya-card.png");
        card.edCode->setText(QStringLiteral("49"));
        card.edLib->setText(QStringLiteral("EL MGHAIER"));
        card.btnPost->click();
        EXPECT_EQ(card.CurrentId, 49) << "the regions' generator restarts after the 48 seeded";
        EXPECT_EQ(card.edLib->text(), QStringLiteral("EL MGHAIER"));
        card.btnEdit->click();
        card.edLib->setText(QStringLiteral("EL MEGHAIER"));
        card.btnPost->click();
    });
    EXPECT_EQ(region(49), QStringLiteral("49|EL MEGHAIER"));
    EXPECT_EQ(region(1), QStringLiteral("01|ADRAR"));
    // The list shows the new region in its place and stays on it, where the card left it.
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("49 Wilayas"));
    EXPECT_EQ(list->CurrentId(), 49);
}

TEST_F(Regions, TheCardShowsTheListsRegionWithoutPreviousOrNextButtons)
{
    auto list = openList();
    withCard(*list, 16, [](TfrmWilaya &card) {
        shot(&card, "wilaya-card-browse.png");
        EXPECT_EQ(card.edLib->text(), QStringLiteral("ALGER"));
        EXPECT_FALSE(card.btnPrior->isVisible());
        EXPECT_FALSE(card.btnNext->isVisible());
        // Captions are gathered as well, so that a visible button under another member name would
        // be caught too.
        QStringList captions;
        for (const QPushButton *b : card.findChildren<QPushButton *>())
            if (b->isVisible())
                captions << b->text();
        EXPECT_FALSE(captions.contains(QStringLiteral("<")));
        EXPECT_FALSE(captions.contains(QStringLiteral(">")));
    });
    EXPECT_EQ(list->CurrentId(), 16);
}

TEST_F(Regions, ARegionNamedByAnAddressCannotBeDeleted)
{
    struct Case {
        const char *user;
        const char *sql;
    } cases[] = {
        {"customer", "INSERT INTO FCL (ID_CLIENT, NOM, ID_WIL) VALUES (9101, 'CLIENT WIL', 7)"},
        {"supplier", "INSERT INTO FFR (ID_FOUR, NOM, ID_WIL) VALUES (9102, 'FOURNISSEUR WIL', 7)"},
    };
    for (const Case &c : cases) {
        Query(db(), QString::fromUtf8(c.sql)).exec();
        db().commit();
        auto list = openList();
        Modal::clearHistory();
        ASSERT_TRUE(list->Rows().locate("ID_WIL", 7));
        list->Model->syncViewToCursor();
        Modal::answer(pressButton("OK"));
        list->btnDelete->click();
        // The refusal is the only message: the delete question is not asked first.
        EXPECT_EQ(shownMessages(), QStringList{InUseMessage}) << c.user;
        // The card applies the same rule.
        withCard(*list, 7, [](TfrmWilaya &card) {
            Modal::answer(pressButton("OK"));
            card.btnDelete->click();
        });
        EXPECT_EQ(region(7), QStringLiteral("07|BISKRA")) << c.user;
        // The customer has to go before the supplier's turn, or it alone would explain the second
        // refusal.
        cleanUp();
    }
}

TEST_F(Regions, ARegionOfTheCompanyAloneIsDeletedFromTheCardAndTheList)
{
    Query(db(), "UPDATE FDOS SET ID_WIL=7").exec();
    db().commit();
    auto list = openList();
    withCard(*list, 7, [](TfrmWilaya &card) {
        Modal::answer(pressButton("&Oui"));
        card.btnDelete->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        // With its row deleted, the card goes back to browsing and no longer holds id 7.
        EXPECT_NE(card.CurrentId, 7);
    });
    EXPECT_EQ(shownMessages(), QStringList{DeleteQuestion});
    EXPECT_TRUE(region(7).isEmpty());
    EXPECT_EQ(regionCount(), 47);

    // Starts the list's half again from 48 regions and the company's own region, so that it does
    // not depend on the card's deletion.
    cleanUp();
    Query(db(), "UPDATE FDOS SET ID_WIL=9").exec();
    db().commit();
    Modal::clearHistory();
    // The earlier list was read before the reseeding; a new one reads the table as it now stands.
    list = openList();
    ASSERT_TRUE(list->Rows().locate("ID_WIL", 9));
    list->Model->syncViewToCursor();
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_EQ(shownMessages(), QStringList{DeleteQuestion});
    EXPECT_TRUE(region(9).isEmpty());
    EXPECT_EQ(list->CurrentId(), 1);
}

TEST_F(Regions, DeletingFromTheListAsksAndGoesBackToTheFirstRow)
{
    auto list = openList();
    ASSERT_TRUE(list->Rows().locate("ID_WIL", 31));  // O R A N
    list->Model->syncViewToCursor();
    // After "&Non" the list stays on region 31: the second click deletes it without placing the
    // list again.
    Modal::answer(pressButton("&Non"));
    list->btnDelete->click();
    EXPECT_EQ(region(31), QStringLiteral("31|O R A N"));
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_EQ(shownMessages(), (QStringList{DeleteQuestion, DeleteQuestion}));
    EXPECT_TRUE(region(31).isEmpty());
    // Region 1, ADRAR, is the first row by name.
    EXPECT_EQ(list->CurrentId(), 1);
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("47 Wilayas"));
}

TEST_F(Regions, TheKeysOfTheListAndOfTheCard)
{
    auto list = openList();
    QStringList items;
    for (QAction *a : list->PopMenu->actions())
        if (a->isVisible() && !a->isSeparator())
            items << a->text();
    EXPECT_EQ(items, (QStringList{"Ajouter/Modifier", "Supprimer l'enregistrement", "Imprimer le listing", "Fermer"}));
    withCard(*list, 16, [](TfrmWilaya &card) {
        QTest::keyClick(&card, Qt::Key_Insert);
        EXPECT_EQ(card.EditMode(), QStringLiteral("I"));
        EXPECT_EQ(card.focusWidget(), card.edCode);
        QTest::keyClicks(card.edCode, QStringLiteral("49"));
        QTest::keyClicks(card.edLib, QStringLiteral("el mghaier"));
        // Ctrl+S saves the insertion begun with Insert; F2 then edits the region just made, with
        // the focus on its label.
        QTest::keyClick(&card, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        QTest::keyClick(&card, Qt::Key_F2);
        EXPECT_EQ(card.EditMode(), QStringLiteral("E"));
        EXPECT_EQ(card.focusWidget(), card.edLib);
        card.edLib->setText(QStringLiteral("PERDU"));
        // Esc drops the edit, then closes the card.
        QTest::keyClick(card.edLib, Qt::Key_Escape);
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card.edLib->text(), QStringLiteral("EL MGHAIER"));
        QTest::keyClick(card.edLib, Qt::Key_Escape);
        EXPECT_FALSE(card.isVisible());
    });
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(region(49), QStringLiteral("49|EL MGHAIER"));
    // Ctrl+F closes the list.
    QTest::keyClick(list.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(Regions, TheMenuItemOpensTheList)
{
    Modal::answer(run([](QWidget *w) {
        EXPECT_NE(qobject_cast<TfrmListWilaya *>(w), nullptr);
        w->close();
    }));
    // The script queued above checks the window's type while it is open, then closes it.
    EXPECT_TRUE(WindowRegistry::Open(QStringLiteral("mnWilaya"), nullptr));
}

} // namespace
