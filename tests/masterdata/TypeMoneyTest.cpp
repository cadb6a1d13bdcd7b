// The note and coin denominations: the list filtered by kind, the card's checks (a kind,
// a value from 1, no two denominations of one kind and value), a new denomination made the
// card's row, and the delete refused while a money count holds the denomination.
#include "controls/NimraNumEdit.h"
#include "kernel/Clock.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"
#include "kernel/schema/Schema.h"
#include "patterns/DeleteRule.h"
#include "masterdata/frmListType_Money.h"
#include "masterdata/frmTypeMoney.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace test;

namespace {

// Checks the list and the card of note and coin denominations against the shared database. Set-up
// replaces the contents of T_TYPE_MONEY with five known rows, and tear-down empties it again and
// puts the default rows back. Tests place the list on a row, queue a script for the modal card and
// open it, then compare the messages shown and the rows stored. The key under which money counts
// are inserted is fixed here so that tear-down can find them.
constexpr int Group = 9201;
// Expected each time the card is closed while a new denomination is still unsaved.
const QString SellerQuestion = QStringLiteral("Voulez-vous enregistrer les modifications apportées au vendeur ?");

class Denominations : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        // Clears the installed rows, since the tests compare complete lists and not just single
        // entries.
        Query(db(), "DELETE FROM T_TYPE_MONEY").exec();
        // Keys far from the generator's, which numbers what the card adds.
        denomination(901, MoneyKindNote, 1000, "BILLET DE 1000");
        // Kinds and values are mixed in key order, so a sorted list can't come from the keys. A
        // note and a coin both have the value 100, which shows that the value alone does not
        // identify a denomination.
        denomination(902, MoneyKindNote, 100, "BILLET DE 100");
        denomination(903, MoneyKindCoin, 10, "PIECE DE 10");
        denomination(904, MoneyKindNote, 500, "BILLET DE 500");
        denomination(905, MoneyKindCoin, 100, "PIECE DE 100");
        db().commit();
    }
    void TearDown() override
    {
        // Drops pending work first, so the commit below can't store it.
        dm->Rollback();
        // Counts go before denominations, so none is left naming a deleted row.
        Query(db(), QStringLiteral("DELETE FROM F_MONEY WHERE ID_GRP=%1").arg(Group)).exec();
        Query(db(), "DELETE FROM T_TYPE_MONEY").exec();
        db().commit();
        Schema::SeedDefaults(db());  // the installation's twelve denominations again
        db().commit();
        WindowTest::TearDown();
    }
    static Database &db() { return dm->MAIN_DB; }

    static void denomination(int id, int kind, int value, const char *label)
    {
        Query q(db(), "INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) VALUES (:I, :T, :V, :L)");
        q.setParam("I", id);
        q.setParam("T", kind);
        q.setParam("V", value);
        q.setParam("L", label);
        q.exec();
    }
    // "kind value label" of every denomination, by key.
    static QStringList stored()
    {
        QStringList out;
        DataSet ds = Query(db(), "SELECT * FROM T_TYPE_MONEY ORDER BY ID_MONEY").open();
        for (ds.first(); !ds.eof(); ds.next())
            out << QStringLiteral("%1 %2 %3").arg(ds.field("TYPE_MONEY").asInteger()).arg(ds.field("VAL_MONEY").asInteger())
                       .arg(ds.field("LIB_MONEY").asString());
        return out;
    }
    static qint64 tablesGenerator()
    {
        // A step of 0 reads the current value and draws no key.
        return Query(db(), "SELECT GEN_ID(GEN_ID_TABLE, 0) AS V FROM RDB$DATABASE").open().field("V").asInteger();
    }
    // "Type Valeur" of the rows the list shows, in order.
    static QStringList shown(TfrmListType_Money &list)
    {
        QStringList out;
        // Reads the text the model displays, so the kind appears as a word here, whereas stored()
        // gives its number: 0 for a note, 1 for a coin.
        for (int r = 0; r < list.Model->rowCount(); ++r)
            out << list.Model->data(list.Model->index(r, 0)).toString() + u' '
                       + list.Model->data(list.Model->index(r, 1)).toString();
        return out;
    }
    static std::unique_ptr<TfrmListType_Money> openList()
    {
        auto list = std::make_unique<TfrmListType_Money>();
        list->show();
        // Focus checks and key presses need an active window.
        QApplication::setActiveWindow(list.get());
        QApplication::processEvents();
        return list;
    }
    static void locate(TfrmListType_Money &list, int id)
    {
        // Moves the data cursor by key; the view is then brought to the same row, as the grid does
        // not follow by itself. A failed assertion leaves only this helper, and the test that
        // called it goes on.
        ASSERT_TRUE(list.Rows().locate("ID_MONEY", id));
        list.Model->syncViewToCursor();
    }
    // Opens the card on the list's current row and runs `script` on it.
    static void withCard(TfrmListType_Money &list, std::function<void(TfrmTypeMoney &)> script)
    {
        // Must be queued before the click, which does not return until the card is closed.
        Modal::answer(onWindow<TfrmTypeMoney>(script));
        list.btnEdit->click();
    }
    static void choose(TfrmListType_Money &list, int position)
    {
        list.cmbTypeMoney->setCurrentIndex(position);
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice,
        // so the signal is sent by hand.
        emit list.cmbTypeMoney->activated(position);
    }

    static inline TDM *dm = nullptr;
    QTemporaryDir folder;
};

TEST_F(Denominations, TheKindChosenFiltersNotesFirstThenCoinsEachLargestFirst)
{
    // Position -1 is the box as it opens, with nothing chosen. 0 shows both kinds, 1 the notes and
    // 2 the coins. The card's box has no entry for both, so there the kind's number is itself the
    // index.
    struct Case {
        int position;
        QStringList rows;
    } cases[] = {
        {-1, {"Billet 1000", "Billet 500", "Billet 100", "Pièce 100", "Pièce 10"}},
        {1, {"Billet 1000", "Billet 500", "Billet 100"}},
        {2, {"Pièce 100", "Pièce 10"}},
        {0, {"Billet 1000", "Billet 500", "Billet 100", "Pièce 100", "Pièce 10"}},
    };
    // Built without openList because the flag below has to be set before the window is shown.
    auto list = std::make_unique<TfrmListType_Money>();
    list->PickerMode = true;  // asked for, refused: the list only manages denominations
    list->show();
    QApplication::processEvents();
    shot(list.get(), "money-list.png");
    EXPECT_FALSE(list->btnOk->isVisible());
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Type de monnaies"));
    EXPECT_EQ(list->cmbTypeMoney->currentIndex(), -1);
    EXPECT_EQ(list->StatusBar->panelText(0), DbUser);
    EXPECT_EQ(list->StatusBar->panelText(1), QString::number(ExerciseYear));
    EXPECT_EQ(list->StatusBar->panelText(2), DateToStr(Today()));
    for (const Case &c : cases) {
        // The first case leaves the box untouched and checks the rows as the list opened. The last
        // one follows the coins, so it also shows that the filter can be lifted.
        if (c.position >= 0)
            choose(*list, c.position);
        EXPECT_EQ(shown(*list), c.rows) << c.position;
        EXPECT_EQ(list->Grid->currentIndex().row(), 0) << "the first row is current";
    }
    // The window comes where the system puts it and leaves no position behind.
    list->btnClose->click();
    EXPECT_FALSE(list->isVisible());
    // Closing the window must not have written a section for it to the settings file.
    EXPECT_FALSE(IniFile(IniFileName).sectionExists(QStringLiteral("frmListType_Money")));
}

TEST_F(Denominations, ClosingTheListOfKindsReadsTheRowsAgainChosenOrNot)
{
    auto list = openList();
    choose(*list, 2);
    // Starts on the second coin, so that finding 905 current afterwards proves the cursor went
    // back to the first row.
    locate(*list, 903);
    // Another window adds a coin meanwhile; dropping the list down and closing it without a
    // choice shows it, the first row current.
    denomination(906, MoneyKindCoin, 50, "PIECE DE 50");
    db().commit();
    list->cmbTypeMoney->showPopup();
    // Lets the events of opening the list run before it is closed again.
    QApplication::processEvents();
    list->cmbTypeMoney->hidePopup();
    QApplication::processEvents();
    EXPECT_EQ(shown(*list), (QStringList{"Pièce 100", "Pièce 50", "Pièce 10"}));
    EXPECT_EQ(list->CurrentId(), 905);
    // Chosen with the keys, the list closed, the kind applies.
    list->cmbTypeMoney->setFocus();
    // From position 2 the key moves the box to 1, the notes, without the list being dropped down.
    QTest::keyClick(list->cmbTypeMoney, Qt::Key_Up);
    EXPECT_EQ(list->cmbTypeMoney->currentIndex(), 1);
    EXPECT_EQ(shown(*list), (QStringList{"Billet 1000", "Billet 500", "Billet 100"}));
}

TEST_F(Denominations, SaveIsRefusedWithoutAKindWithAValueBelowOneOrForATakenDenomination)
{
    // Each case has a single fault: no kind with a valid value, a value of 0 with a valid kind,
    // and a pair already held by row 902.
    struct Case {
        int kind, value;
        const char *message;
        bool focusOnKind;
    } cases[] = {
        {-1, 5, "Le type de monnaie est manquant !", true},
        {MoneyKindNote, 0, "La valeur de la monnaie est incorrecte !", false},
        {MoneyKindNote, 100, "Cette monnaie vendeur existe déjà !", false},
    };
    auto list = openList();
    const QStringList before = stored();
    for (const Case &c : cases) {
        Modal::clearHistory();
        withCard(*list, [&](TfrmTypeMoney &card) {
            card.btnAdd->click();
            EXPECT_EQ(card.edValMoney->AsInteger(), 1) << "a new denomination is offered the value 1";
            card.cmbTypeMoney->setCurrentIndex(c.kind);
            card.edValMoney->setAsInteger(c.value);
            card.edLib->setText(QStringLiteral("BILLET"));
            Modal::answer(pressButton("OK"));
            card.btnPost->click();
            // A refused save leaves the card in its adding mode with the entries in place.
            EXPECT_EQ(card.EditMode(), QStringLiteral("I")) << c.message;
            // The cast gives both branches of the conditional a common pointer type; the two boxes
            // are of different classes.
            EXPECT_EQ(card.focusWidget(), c.focusOnKind ? static_cast<QWidget *>(card.cmbTypeMoney) : card.edValMoney)
                << c.message;
            // Ends the entry, so that closing the card does not ask about unsaved changes and add
            // a message to the history.
            card.btnCancel->click();
        });
        EXPECT_EQ(shownMessages(), QStringList{QString::fromUtf8(c.message)});
        for (const Modal::Record &r : Modal::history())
            if (r.kind == QLatin1String("message")) {
                EXPECT_EQ(r.caption, QStringLiteral("Avertissement")) << "a warning, not an information";
            }
    }
    EXPECT_EQ(stored(), before);
}

TEST_F(Denominations, ACoinAndANoteMayShareAValue)
{
    // Frees the pair of coin and 100 while the note of 100 stays, so only a check on the value
    // alone would refuse the save.
    Query(db(), "DELETE FROM T_TYPE_MONEY WHERE ID_MONEY=905").exec();  // the coin of 100
    db().commit();
    auto list = openList();
    withCard(*list, [](TfrmTypeMoney &card) {
        card.btnAdd->click();
        card.cmbTypeMoney->setCurrentIndex(MoneyKindCoin);
        card.edValMoney->setAsInteger(100);
        card.edLib->setText(QStringLiteral("PIECE DE 100"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
    });
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_TRUE(stored().contains(QStringLiteral("1 100 PIECE DE 100")));
    EXPECT_TRUE(stored().contains(QStringLiteral("0 100 BILLET DE 100")));
}

TEST_F(Denominations, AnEditMayKeepItsKindAndValueButNotTakeAnothers)
{
    auto list = openList();
    locate(*list, 904);  // the note of 500
    withCard(*list, [](TfrmTypeMoney &card) {
        EXPECT_EQ(card.CurrentId, 904);
        card.btnEdit->click();
        card.edLib->setText(QStringLiteral("BILLET DE 500 DA"));
        // The kind and value are unchanged, so the search for a duplicate has to leave out the row
        // being edited; otherwise 904 would collide with itself.
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
        card.btnEdit->click();
        // 1000 already belongs to the note 901, so this save is refused and the card stays in edit
        // mode.
        card.edValMoney->setAsInteger(1000);
        Modal::answer(pressButton("OK"));
        card.btnPost->click();
        EXPECT_EQ(card.EditMode(), QStringLiteral("E"));
        card.btnCancel->click();
        // Cancel brings back the stored value in place of the refused 1000.
        EXPECT_EQ(card.edValMoney->AsInteger(), 500);
    });
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Cette monnaie vendeur existe déjà !")});
    // The label from the first save is kept, while the refused value left no trace.
    EXPECT_TRUE(stored().contains(QStringLiteral("0 500 BILLET DE 500 DA")));
    EXPECT_TRUE(stored().contains(QStringLiteral("0 1000 BILLET DE 1000")));
}

TEST_F(Denominations, TheValueBoxStopsAtWhatItsColumnHolds)
{
    auto list = openList();
    withCard(*list, [&](TfrmTypeMoney &card) {
        card.btnAdd->click();
        card.cmbTypeMoney->setCurrentIndex(MoneyKindNote);
        // The column is a Smallint: 40 000 typed becomes 32 767 when the box is left.
        card.edValMoney->setFocus();
        // Selects the offered 1 so that the typed digits replace it instead of joining it.
        card.edValMoney->selectAll();
        QTest::keyClicks(card.edValMoney, QStringLiteral("40000"));
        // Leaving the box is what applies the limit, so the focus has to move before the value is
        // read.
        card.edLib->setFocus();
        QApplication::processEvents();
        // 32 767 is the largest number a signed 16-bit column can hold.
        EXPECT_EQ(card.edValMoney->AsInteger(), 32767);
        card.edLib->setText(QStringLiteral("BILLET DE 32767"));
        card.btnPost->click();
        EXPECT_TRUE(shownMessages().isEmpty()) << qPrintable(shownMessages().join(u'|'));
        EXPECT_EQ(card.EditMode(), QStringLiteral("B"));
    });
    EXPECT_TRUE(stored().contains(QStringLiteral("0 32767 BILLET DE 32767")));
}

TEST_F(Denominations, ANewDenominationBecomesTheCardsRowSoEditAndDeleteReachIt)
{
    auto list = openList();
    // The card is opened on the note of 100. If the edit or the delete below reached that row
    // instead of the new one, the final comparison would show it.
    locate(*list, 902);
    const qint64 generatorBefore = tablesGenerator();
    qint64 newId = -1;
    withCard(*list, [&](TfrmTypeMoney &card) {
        card.btnAdd->click();
        EXPECT_EQ(card.focusWidget(), card.cmbTypeMoney);
        card.cmbTypeMoney->setCurrentIndex(MoneyKindCoin);
        card.edValMoney->setAsInteger(50);
        // Typed with blanks on both sides and in small letters; the save trims the label and puts
        // it in capitals, and the card shows the result at once.
        QTest::keyClicks(card.edLib, QStringLiteral("  piece de 50 "));
        shot(&card, "money-card.png");
        card.btnPost->click();
        newId = card.CurrentId;
        EXPECT_EQ(card.edLib->text(), QStringLiteral("PIECE DE 50"));
        card.btnEdit->click();
        card.edValMoney->setAsInteger(20);
        card.btnPost->click();
        // The edit from 50 to 20 must keep the key and not add a second coin.
        EXPECT_EQ(card.CurrentId, newId);
        // One answer is enough here: deleting a denomination asks a single question.
        Modal::answer(pressButton("&Oui"));
        card.btnDelete->click();
    });
    EXPECT_EQ(newId, generatorBefore + 1) << "keys come from the tables' generator";
    EXPECT_EQ(shownMessages(), QStringList{DeleteQuestion});
    // The note of 100 the card was opened on is untouched; the coin went in, was changed and went out.
    EXPECT_EQ(stored(), (QStringList{"0 1000 BILLET DE 1000", "0 100 BILLET DE 100", "1 10 PIECE DE 10",
                                     "0 500 BILLET DE 500", "1 100 PIECE DE 100"}));
}

TEST_F(Denominations, ADenominationInAMoneyCountCannotBeDeleted)
{
    // Seven pieces of coin 903 are counted under the key reserved for these tests, so tear-down
    // removes the count.
    Query(db(), QStringLiteral("INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (%1, '2026-03-01', 903, 7)")
                    .arg(Group))
        .exec();
    db().commit();
    auto list = openList();
    locate(*list, 903);
    Modal::answer(pressButton("OK"));
    list->btnDelete->click();
    // The refused delete left the list on 903, so the card opens on the same coin and must refuse
    // as well.
    withCard(*list, [](TfrmTypeMoney &card) {
        EXPECT_EQ(card.CurrentId, 903);
        Modal::answer(pressButton("OK"));
        card.btnDelete->click();
    });
    EXPECT_EQ(shownMessages(), (QStringList{InUseMessage, InUseMessage}));
    EXPECT_TRUE(stored().contains(QStringLiteral("1 10 PIECE DE 10")));

    // One no count holds goes after the question; the list is read again from its first row.
    choose(*list, 2);
    locate(*list, 905);
    Modal::answer(pressButton("&Oui"));
    list->btnDelete->click();
    EXPECT_FALSE(stored().contains(QStringLiteral("1 100 PIECE DE 100")));
    EXPECT_EQ(shown(*list), QStringList{"Pièce 10"});
}

TEST_F(Denominations, ClosingWhileAddingAsksAboutTheSeller)
{
    auto list = openList();
    const QStringList before = stored();
    withCard(*list, [](TfrmTypeMoney &card) {
        card.btnAdd->click();
        card.cmbTypeMoney->setCurrentIndex(MoneyKindNote);
        card.edValMoney->setAsInteger(2000);
        // Cancelling the question keeps the card open with the typed 2000 still in it. The second
        // attempt answers no, which closes the card and stores nothing.
        Modal::answer(pressButton("Annuler"));
        card.close();
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.edValMoney->AsInteger(), 2000);
        Modal::answer(pressButton("&Non"));
        card.close();
        EXPECT_FALSE(card.isVisible());
    });
    // The question comes up at each attempt to close, so it is expected twice.
    EXPECT_EQ(shownMessages(), (QStringList{SellerQuestion, SellerQuestion}));
    EXPECT_EQ(stored(), before);
}

TEST_F(Denominations, TheCardOpensOnADoubleClickAndTheListKeepsItsKindAfterwards)
{
    auto list = openList();
    choose(*list, 2);
    locate(*list, 903);
    // Queued directly instead of through withCard, because here a double click opens the card and
    // not the edit button.
    Modal::answer(run([](QWidget *w) {
        auto *card = qobject_cast<TfrmTypeMoney *>(w);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->CurrentId, 903);
        EXPECT_FALSE(card->btnNext->isVisible());
        w->close();
    }));
    // The signal carries the grid's current row, which locate placed on 903.
    emit list->Grid->doubleClicked(list->Model->index(list->Grid->currentIndex().row(), 0));
    // Coins only: coming back from the card reads the rows again without losing the kind chosen.
    EXPECT_EQ(shown(*list), (QStringList{"Pièce 100", "Pièce 10"}));
    EXPECT_EQ(list->CurrentId(), 905) << "the first row is current again";
    // Enter in the grid means nothing here.
    QTest::keyClick(list->Grid, Qt::Key_Return);
}

TEST_F(Denominations, TheMenuItemOpensTheList)
{
    // The list opened from the menu is modal, so the script is queued first and has to close the
    // window itself; otherwise Open would not return.
    Modal::answer(run([](QWidget *w) {
        EXPECT_NE(qobject_cast<TfrmListType_Money *>(w), nullptr);
        w->close();
    }));
    // True tells that a window is registered under this menu name; the script checks that it is
    // the right one.
    EXPECT_TRUE(WindowRegistry::Open(QStringLiteral("mnTypeMoney"), nullptr));
}

} // namespace
