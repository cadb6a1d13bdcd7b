// The list and record windows every reference table is built on, driven through a small
// list and card of tanks: picker results, sorting text, type-ahead characters, row
// painting, the usage check, the card's states, save, navigation and rights.
#include "controls/NimraNumEdit.h"
#include "rules/Numbering.h"
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "ui/Modal.h"
#include "ui/Command.h"
#include "forms/StatusPanels.h"
#include "kernel/db/Query.h"
#include "patterns/ListWindow.h"
#include "patterns/RecordWindow.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace test;

namespace {

// Selects the same rows as TankRows, but hands the order column over separately from the
// statement. Both sort by NO_ORD, so the list, the card's navigation and tanks() agree on which
// tank comes first.
const ListStatement TankListRows = {QStringLiteral("SELECT * FROM T_CUVE"), QString(), QStringLiteral("NO_ORD")};
const QString TankRows = QStringLiteral("SELECT * FROM T_CUVE ORDER BY NO_ORD");

// Shared by the list and the card. The usage query looks for T_CPT rows that refer to the tank; a
// single one is enough to refuse the deletion, as ATankInUseIsNotDeleted shows.
DeleteRule tankDeleteRule()
{
    DeleteRule rule;
    rule.usageSql = QStringLiteral("SELECT ID_CPT FROM T_CPT WHERE ID_CUVE=:ID");
    rule.statements = {QStringLiteral("DELETE FROM T_CUVE WHERE ID_CUVE=:ID")};
    return rule;
}

class TankCard : public TRecordWindow {
public:
    // The editors are children of pnlMain, so Qt destroys them with the card, and disabling that
    // panel locks them all at once.
    explicit TankCard(QWidget *owner) : TRecordWindow(owner, description())
    {
        edNoOrd = new TNimraNumEdit(pnlMain);
        edNoOrd->setDecimals(0);
        edLib = new QLineEdit(pnlMain);
        edLib->setObjectName(QStringLiteral("edLib"));
        // Together with the trim in CheckFields, this turns a typed " cuve b " into a stored "CUVE
        // B".
        TypeInCapitals(edLib);
        AddField(QStringLiteral("No Ordre : "), edNoOrd);
        AddField(QStringLiteral("Libellé : "), edLib);
    }
    static CardDescription description()
    {
        CardDescription d;
        d.name = QStringLiteral("frmCuve");
        d.caption = QStringLiteral("Fiche Cuve");
        d.rightsKey = QStringLiteral("mnListCuve");
        d.sql = TankRows;
        d.idField = QStringLiteral("ID_CUVE");
        d.generator = QStringLiteral("GEN_ID_TABLE");
        d.deleteRule = tankDeleteRule();
        return d;
    }
    TNimraNumEdit *edNoOrd;
    QLineEdit *edLib;
    // Static because the card is built inside TankList::OpenCard, where a test cannot reach it
    // beforehand. A test that sets it must put it back to false, or later cards in the run lose
    // the right too.
    static inline bool denyRight = false;  // the rights table grants everything in a run

protected:
    // Used here only as a hook that runs while the card opens, so the right is already withdrawn
    // when a test first looks at the buttons.
    void OpenLookups() override
    {
        if (denyRight)
            WriteAllowed = false;
    }
    // Without a row the dataset is not touched: the editors fall back to 0 and an empty text.
    void ShowFields(bool hasRow) override
    {
        edNoOrd->setAsInteger(hasRow ? Rows().field("NO_ORD").asInteger() : 0);
        edLib->setText(hasRow ? Rows().field("LIBELLE").asString() : QString());
    }
    void ClearFields() override
    {
        // The proposal is derived from the highest ID_CUVE, not from the highest NO_ORD. With a
        // highest key of 50, NextNumber gives 60 and the field shows 70.
        edNoOrd->setAsInteger(Numbering(DM->db()).NextNumber("T_CUVE", "ID_CUVE") + 10);
        edLib->clear();
    }
    bool CheckFields() override
    {
        // The trimmed text goes back into the editor because WriteRow reads it from there. A label
        // made only of blanks therefore counts as missing.
        edLib->setText(edLib->text().trimmed());
        if (edLib->text().isEmpty()) {
            ShowInfo(QStringLiteral("Le libellé de la cuve est manquant !"));
            edLib->setFocus();
            // Returning false stops the save before WriteRow, and the card stays in its editing
            // state with the user's input.
            return false;
        }
        return true;
    }
    // Both statements take the same three parameters, so the binding below serves either one. An
    // insert fills ID_CARB, VOLUME and QT_ST with fixed values because the card has no editors for
    // them; an update leaves those columns alone.
    qint64 WriteRow(bool insert, qint64 id) override
    {
        Query q(DM->db(), insert ? QStringLiteral("INSERT INTO T_CUVE (ID_CUVE, ID_CARB, NO_ORD, LIBELLE, VOLUME, QT_ST) "
                                                  "VALUES (:ID, 1, :NO_ORD, :LIB, 0, 0) RETURNING ID_CUVE")
                                 : QStringLiteral("UPDATE T_CUVE SET NO_ORD=:NO_ORD, LIBELLE=:LIB WHERE ID_CUVE=:ID"));
        q.setParam("ID", id);
        q.setParam("NO_ORD", qint64(edNoOrd->AsInteger()));
        q.setParam("LIB", edLib->text());
        // An insert takes the key from the RETURNING clause, while an update hands back the key it
        // was given. The result is the key of the saved row in both cases.
        if (insert)
            return InsertReturningKey(q, QStringLiteral("ID_CUVE"));
        q.exec();
        return id;
    }
    QWidget *FirstField() override { return edNoOrd; }
};

class TankList : public TListWindow {
public:
    TankList() : TListWindow(nullptr, description()) {}
    static ListDescription description()
    {
        ListDescription d;
        d.name = QStringLiteral("frmListCuve");
        d.caption = QStringLiteral("Listing des Cuves");
        d.rightsKey = QStringLiteral("mnListCuve");
        d.statement = TankListRows;
        d.idField = QStringLiteral("ID_CUVE");
        d.labelField = QStringLiteral("LIBELLE");
        d.gridName = QStringLiteral("grdCuve");
        // The order counts: the painting tests address LIBELLE as column 0 and VOLUME as column 1,
        // and rely on the volume being centred.
        d.columns = {{"LIBELLE", QStringLiteral("Cuve"), 150}, {"VOLUME", QStringLiteral("Volume"), 80, Qt::AlignCenter}};
        // The leading blank separates the text from the number put before it, as in "2 Cuves".
        d.countText = QStringLiteral(" Cuves");
        d.deleteRule = tankDeleteRule();
        d.zebra = QColor(245, 245, 245);
        d.search = SearchKind::TypeAhead;
        d.searchField = QStringLiteral("LIBELLE");
        d.searchTitleColor = QColor(192, 192, 192);
        return d;
    }
    int cardsOpened = 0;

protected:
    // CurrentId is set before the modal loop starts so that the card opens on the list's row. The
    // identifier passed in is returned, not the card's last one, which is why the list stays on
    // tank 50 after the card has added another. The card lives on the stack, so a scripted answer
    // may use its pointer only while Modal::exec runs.
    qint64 OpenCard(qint64 id) override
    {
        ++cardsOpened;
        TankCard card(this);
        card.CurrentId = id;
        Modal::exec(&card);
        return id;
    }
};

class Pattern : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Must come before the first use of db(), which reaches the database through this pointer.
        dm = sharedDataModule();
        // Points the ini file into a temporary folder that disappears with the fixture, so nothing
        // written there carries over to the next test.
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        Query(db(), "DELETE FROM T_CUVE").exec();
        Query(db(), "DELETE FROM T_CPT").exec();
        // Committed because the rollback in TearDown would otherwise bring the deleted rows back.
        db().commit();
    }
    void TearDown() override
    {
        dm->Rollback();
        WindowTest::TearDown();
    }
    static Database &db() { return dm->MAIN_DB; }
    // Commits each tank at once, so the row outlives a later rollback on the shared data module.
    static void tank(int id, int order, const QString &label)
    {
        Query q(db(), "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, NO_ORD, LIBELLE, VOLUME, QT_ST) VALUES (:ID, 1, :O, :L, 20000, 0)");
        q.setParam("ID", id);
        q.setParam("O", order);
        q.setParam("L", label);
        q.exec();
        db().commit();
    }
    // The picker mode and the preselected key are set before show(), since the list positions
    // itself on SelectedId when it opens. Processing the events lets the pending show and layout
    // work finish before a test looks at the grid.
    static std::unique_ptr<TankList> showList(bool picker = false, qint64 selected = -1)
    {
        auto list = std::make_unique<TankList>();
        list->PickerMode = picker;
        list->SelectedId = selected;
        list->show();
        QApplication::processEvents();
        return list;
    }
    // Reads the labels straight from the table in NO_ORD order, so a test can check what was
    // stored independently of what a window displays.
    static QStringList tanks()
    {
        QStringList out;
        DataSet ds = Query(db(), TankRows).open();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field("LIBELLE").asString();
        return out;
    }

    static inline TDM *dm = nullptr;
    QTemporaryDir folder;
};

TEST(ListText, TypeAheadTakesCharactersAboveZeroAndTheBlankWhenAllowed)
{
    // The second argument matters only for the blank: '0' and '-' are refused even when it is
    // true.
    EXPECT_FALSE(ExtendsTypeAhead(u'0', true));
    EXPECT_TRUE(ExtendsTypeAhead(u'1', false));
    EXPECT_TRUE(ExtendsTypeAhead(u'a', false));
    EXPECT_TRUE(ExtendsTypeAhead(QChar(0xE9), false));  // é
    EXPECT_FALSE(ExtendsTypeAhead(u'-', true));
    EXPECT_TRUE(ExtendsTypeAhead(u' ', true));
    EXPECT_FALSE(ExtendsTypeAhead(u' ', false));
}

TEST_F(Pattern, PickerReturnsTheCurrentRowOnOkAndNothingOtherwise)
{
    tank(3, 10, "CUVE SUPER");
    tank(4, 20, "CUVE GASOIL");
    {
        auto list = showList(true, 4);
        EXPECT_TRUE(list->btnOk->isVisible());
        EXPECT_EQ(list->CurrentId(), 4);
        // Return in a picker accepts the current row, whereas in an ordinary list it opens the
        // card.
        QTest::keyClick(list->Grid, Qt::Key_Return);
        EXPECT_EQ(list->result(), QDialog::Accepted);
        EXPECT_EQ(list->SelectedId, 4);
        EXPECT_EQ(list->SelectedLabel, QStringLiteral("CUVE GASOIL"));
    }
    {
        auto list = showList(true, 4);
        QTest::keyClick(list->Grid, Qt::Key_Escape);
        EXPECT_FALSE(list->isVisible());
        // The preselected 4 is overwritten with -1, so a caller cannot mistake its own preset for
        // a choice.
        EXPECT_EQ(list->SelectedId, -1);
        EXPECT_TRUE(list->SelectedLabel.isEmpty());
    }
}

// Accepting without a row gives 0, while cancelling gives -1. A caller that tests only for
// Accepted must still expect an identifier of zero.
TEST_F(Pattern, OkInAnEmptyPickerReturnsIdentifierZeroAndNoLabel)
{
    auto list = showList(true);
    EXPECT_FALSE(list->btnDelete->isEnabled());
    list->btnOk->click();
    EXPECT_EQ(list->result(), QDialog::Accepted);
    EXPECT_EQ(list->SelectedId, 0);
    EXPECT_TRUE(list->SelectedLabel.isEmpty());
}

TEST_F(Pattern, RowsAreStripedAndTheSearchedTitleStandsOut)
{
    tank(1, 10, "A");
    tank(2, 20, "B");
    auto list = showList();
    // An invalid colour means no stripe, leaving the grid's own background. Stripes fall on the
    // second row, index 1, and not on the first.
    EXPECT_FALSE(list->Delegate->LookOf(0, 0).background.isValid());
    EXPECT_EQ(list->Delegate->LookOf(1, 0).background, QColor(245, 245, 245));
    EXPECT_EQ(list->Model->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(192, 192, 192));
    EXPECT_FALSE(list->Model->headerData(1, Qt::Horizontal, Qt::ForegroundRole).isValid());
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("2 Cuves"));
    EXPECT_EQ(list->Grid->objectName(), QStringLiteral("grdCuve"));
    // The row chosen in the grid is the one the commands act on.
    list->Grid->selectRow(1);
    EXPECT_EQ(list->CurrentId(), 2);
}

TEST_F(Pattern, TheDelegatePaintsStripesTheSelectionAndRedRows)
{
    tank(1, 10, "CUVE 1");
    tank(2, 20, "CUVE 2");
    tank(3, 30, "CUVE PERCEE");
    ListDescription d = TankList::description();
    d.selectionBackground = QColor(0, 0, 128);
    d.selectionText = Qt::white;
    // The hook receives the row number being painted and reads that row's values by index, so the
    // mark does not depend on which row is selected.
    d.cells = [](const DataSet &rows, int row, const QString &, CellLook &look) {
        if (rows.rowValues(row).value(rows.fieldIndex("LIBELLE")).toString().contains("PERCEE"))
            look.text = Qt::red;
    };
    TListWindow list(nullptr, d);
    list.show();
    QApplication::processEvents();
    list.Grid->selectRow(0);
    const QImage image = list.Grid->viewport()->grab().toImage();
    // Inside the centred volume column, beside its text.
    const int x = list.Grid->columnViewportPosition(1) + 3;
    // Samples 3 pixels inside the left edge of the column and 9 below the top of the row. The
    // centred text of an 80 pixel column stays clear of that point, so the colour found is the
    // background.
    const auto background = [&](int row) { return QColor(image.pixel(x, list.Grid->rowViewportPosition(row) + 9)); };
    EXPECT_EQ(background(0), QColor(0, 0, 128)) << "the selected row";
    EXPECT_EQ(background(1), QColor(245, 245, 245)) << "an even row";
    EXPECT_EQ(background(2), list.Grid->palette().color(QPalette::Base)) << "an odd row";
    // Scans the full height of the row across the viewport and stops at the first match, because
    // the exact place of a glyph depends on the font.
    const auto hasPixel = [&](int row, const std::function<bool(QColor)> &test) {
        const int top = list.Grid->rowViewportPosition(row);
        for (int y = top; y < top + list.Grid->rowHeight(row); ++y)
            for (int px = 0; px < image.width(); ++px)
                if (test(QColor(image.pixel(px, y))))
                    return true;
        return false;
    };
    // The limits are loose because smoothing blends the edges of the letters with the background;
    // a pure 255, 0, 0 is not required.
    const auto red = [](QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
    EXPECT_TRUE(hasPixel(2, red)) << "the row the hook marks is written in red";
    EXPECT_FALSE(hasPixel(1, red));
    // The selection colour 0, 0, 128 has a lightness of 64, far below the limit, so the selected
    // background itself cannot satisfy the test.
    EXPECT_TRUE(hasPixel(0, [](QColor c) { return c.lightness() > 200; })) << "white text on the selection";
}

TEST_F(Pattern, TypingInAPlainListDoesNotSearchTheGrid)
{
    tank(1, 10, "ALPHA");
    tank(2, 20, "BRAVO");
    tank(3, 30, "CHARLIE");
    ListDescription d = TankList::description();
    d.search = SearchKind::None;
    TListWindow list(nullptr, d);
    list.show();
    QApplication::processEvents();
    list.Grid->setFocus();
    QTest::keyClicks(list.Grid, QStringLiteral("ch"));
    EXPECT_EQ(list.CurrentId(), 1) << "the grid's own search would have moved to CHARLIE";
    // All three rows remain, so the keys did not filter the list either.
    EXPECT_EQ(list.Model->rowCount(), 3);
}

TEST_F(Pattern, ATankInUseIsNotDeleted)
{
    tank(1, 10, "CUVE 1");
    Query(db(), "INSERT INTO T_CPT (ID_CPT, ID_CUVE, LIBELLE) VALUES (9, 1, 'P1')").exec();
    db().commit();
    auto list = showList();
    // The answer is queued before the click because the click does not return until the message
    // has been closed. The other tests keep the same order.
    Modal::answer(pressButton("OK"));
    list->btnDelete->click();
    EXPECT_EQ(shownMessages(), QStringList{InUseMessage});
    EXPECT_EQ(tanks(), QStringList{"CUVE 1"});
}

TEST_F(Pattern, CardOnAnEmptyTableOffersOnlyNew)
{
    auto list = showList();
    Modal::answer(run([](QWidget *w) {
        // The cast holds because OpenCard of TankList creates a TankCard and runs it as the modal
        // window.
        auto *card = static_cast<TankCard *>(w);
        EXPECT_TRUE(card->btnAdd->isEnabled());
        EXPECT_FALSE(card->btnEdit->isEnabled());
        EXPECT_FALSE(card->btnDelete->isEnabled());
        EXPECT_FALSE(card->btnPost->isEnabled());
        EXPECT_FALSE(card->pnlMain->isEnabled());
        EXPECT_EQ(card->StatusBar->panelText(3), QStringLiteral("Affichage"));
        EXPECT_EQ(card->CurrentId, -1);
        card->close();
    }));
    QTest::keyClick(list->Grid, Qt::Key_Return);
    EXPECT_EQ(list->cardsOpened, 1);
}

TEST_F(Pattern, SaveWritesANewRowAndShowsIt)
{
    tank(50, 60, "CUVE A");
    auto list = showList();
    qint64 saved = 0;
    Modal::answer(run([&](QWidget *w) {
        auto *card = static_cast<TankCard *>(w);
        QTest::keyClick(card, Qt::Key_Insert);  // "&Nouveau"
        EXPECT_EQ(card->EditMode(), QStringLiteral("I"));
        EXPECT_EQ(card->StatusBar->panelText(3), QStringLiteral("Insertion"));
        EXPECT_EQ(card->edNoOrd->AsInteger(), 70);  // highest key 50, plus 10, plus 10
        // Typed key by key rather than set, so that the text passes through the capitals
        // conversion as a user's input would.
        QTest::keyClicks(card->edLib, QStringLiteral(" cuve b "));
        QTest::keyClick(card, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
        EXPECT_FALSE(card->btnPost->isEnabled());
        // The key is only known after the save, so it is kept for the checks made once the card is
        // gone.
        saved = card->CurrentId;
        EXPECT_EQ(card->edLib->text(), QStringLiteral("CUVE B"));
        // Next on the last row stays there; previous goes back to the first.
        card->btnNext->click();
        EXPECT_EQ(card->CurrentId, saved);
        card->btnPrior->click();
        EXPECT_EQ(card->CurrentId, 50);
        card->btnPrior->click();
        EXPECT_EQ(card->CurrentId, 50);
        card->close();
    }));
    // Blocks until the scripted steps above have closed the card; the checks below therefore see
    // the final state.
    list->btnEdit->click();
    EXPECT_GT(saved, 0);
    EXPECT_NE(saved, 50);
    EXPECT_EQ(tanks(), (QStringList{"CUVE A", "CUVE B"}));
    EXPECT_EQ(list->CurrentId(), 50) << "the list stays on the row it showed before";
    EXPECT_EQ(list->StatusBar->panelText(1), QStringLiteral("2 Cuves"));
}

TEST_F(Pattern, EscCancelsAnEditBeforeClosingAndAFailedCheckKeepsTheState)
{
    tank(1, 10, "CUVE 1");
    auto list = showList();
    Modal::answer(run([&](QWidget *w) {
        auto *card = static_cast<TankCard *>(w);
        // Qt gives keyboard focus only within the active window, which the setFocus call in
        // CheckFields depends on.
        QApplication::setActiveWindow(card);
        card->btnEdit->click();
        card->edLib->setText(QString());
        Modal::answer(pressButton("OK"));
        card->btnPost->click();
        EXPECT_EQ(card->EditMode(), QStringLiteral("E"));
        // The first Esc drops the edit and shows the stored label again; only the second, in the
        // browsing state, closes the card.
        QTest::keyClick(card->edLib, Qt::Key_Escape);
        EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
        EXPECT_EQ(card->edLib->text(), QStringLiteral("CUVE 1"));
        EXPECT_TRUE(card->isVisible());
        QTest::keyClick(card->edLib, Qt::Key_Escape);
        EXPECT_FALSE(card->isVisible());
    }));
    list->btnEdit->click();
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le libellé de la cuve est manquant !")});
    EXPECT_EQ(tanks(), QStringList{"CUVE 1"});
}

TEST_F(Pattern, ClosingWhileEditingAndAnsweringYesSavesAndCloses)
{
    tank(1, 10, "CUVE 1");
    auto list = showList();
    Modal::answer(run([&](QWidget *w) {
        auto *card = static_cast<TankCard *>(w);
        card->btnEdit->click();
        card->edLib->setText(QStringLiteral("CUVE UN"));
        // Queued inside the running card for the question that btnClose raises. Answering yes
        // saves through the usual path and then closes, without a separate click on the save
        // button.
        Modal::answer(pressButton("&Oui"));
        card->btnClose->click();
        EXPECT_FALSE(card->isVisible());
    }));
    list->btnEdit->click();
    EXPECT_EQ(tanks(), QStringList{"CUVE UN"});
    EXPECT_EQ(shownMessages(), QStringList{RecordCloseQuestion});
}

TEST_F(Pattern, WithoutTheWriteRightDeleteAndNewAreRefused)
{
    tank(1, 10, "CUVE 1");
    auto list = showList();
    EXPECT_TRUE(list->btnDelete->isEnabled());
    list->WriteAllowed = false;
    // Changing WriteAllowed does not touch the buttons by itself, so they are refreshed
    // explicitly.
    list->UpdateListButtons();
    EXPECT_FALSE(list->btnDelete->isEnabled());
    TankCard::denyRight = true;
    Modal::answer(pressButton("OK"));
    // Calls the handler directly, since click() does nothing on a disabled button. This shows that
    // the command checks the right itself and does not rely on the button's state.
    RunCommand([&] { list->btnDeleteClick(); });
    Modal::answer(run([&](QWidget *w) {
        auto *card = static_cast<TankCard *>(w);
        EXPECT_FALSE(card->btnAdd->isEnabled());
        Modal::answer(pressButton("OK"));
        RunCommand([&] { card->btnAddClick(); });
        EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
        card->close();
    }));
    list->btnEdit->click();
    TankCard::denyRight = false;
    const QString denied = QStringLiteral("Alerte de sécurité : Ecriture non autorisée !");
    // One refusal comes from the list's delete and the other from the card's new, in that order.
    EXPECT_EQ(shownMessages(), (QStringList{denied, denied}));
    EXPECT_EQ(tanks(), QStringList{"CUVE 1"});
}

} // namespace
