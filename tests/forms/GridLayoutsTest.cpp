// Grid layouts kept per user and grid in T_GRID: what is stored from a grid or from the
// shared field lists, and what loading gives back, on the shared data module's database;
// the column chooser (the chosen fields, their order, what OK stores for the user) and the
// appearance editor (a column's look changed on the grid at once, through scripted colour
// and font dialogs).
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "forms/GridLayouts.h"
#include "kernel/IniFile.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "forms/frmConfig_Fact_Grid.h"
#include "forms/frmGet_Fields.h"
#include "controls/NimraNumEdit.h"
#include "support/DataModuleDatabase.h"
#include "support/OtherStation.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace test;

namespace {

// Shared ground for the tests below: one data module and its database serve them all, so each test
// must leave T_GRID empty for the next. The helpers turn columns and stored rows into short lists
// that one comparison can check.
class GridLayoutsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
    }
    void TearDown() override
    {
        // Whatever transaction a failed test left open is dropped first, so that the commit below
        // makes nothing but the delete permanent.
        dm->Rollback();
        // Saved layouts are committed, and the database outlives the test: rows left here would
        // make a later test find a layout it never stored.
        Query(db(), "DELETE FROM T_GRID").exec();
        db().commit();
        WindowTest::TearDown();
    }
    // Static like the helpers that use it, so it reaches the data module through the static dm;
    // valid only once SetUp has run.
    static Database &db() { return dm->MAIN_DB; }

    // The customer list's grid as the window builds it, before any stored layout.
    std::unique_ptr<QTableView> customerGrid()
    {
        auto grid = std::make_unique<QTableView>();
        // The object's name is the key the layout is stored under, in capitals: grdClient gives
        // GRID_NAME 'GRDCLIENT'.
        grid->setObjectName(QStringLiteral("grdClient"));
        // The grid is the model's parent and deletes it, so the returned pointer owns both.
        auto *model = new DataSetModel(grid.get());
        model->setDataSet(DataSet({{"ID_CLIENT", FieldKind::Integer}, {"NOM", FieldKind::Text},
                                   {"VILLE", FieldKind::Text}, {"SOLDE", FieldKind::Numeric, 2}},
                                  {{1, QStringLiteral("Sarl Hoggar"), QStringLiteral("Béjaïa"), QVariant::fromValue(Amount(1250))}}));
        // The four columns stand at places 0 to 3. The tests below rely on those numbers, both in
        // cols[1] or cols[2] and in the stored NUM.
        DataSetColumn code{"ID_CLIENT", QStringLiteral("N°"), 50, Qt::AlignRight | Qt::AlignVCenter};
        DataSetColumn name{"NOM", QStringLiteral("Désignation"), 200};
        DataSetColumn town{"VILLE", QStringLiteral("Ville"), 100};
        // Hidden, but still holding place 2: a saved layout therefore numbers its rows 0, 1 and 3.
        town.visible = false;
        DataSetColumn balance{"SOLDE", QStringLiteral("Solde"), 90, Qt::AlignRight | Qt::AlignVCenter};
        // Red behind and blue in front: a mix-up of the two colours, or of the red and blue bytes
        // within one, changes the stored value.
        balance.color = QColor(255, 0, 0);
        balance.fontColor = QColor(0, 0, 255);
        // Italic and underlined without bold or strikeout is stored as the style text "0110". The
        // two middle digits stand for italic and underline, the outer two for bold and strikeout.
        QFont f(QStringLiteral("Arial"), 9);
        f.setItalic(true);
        f.setUnderline(true);
        balance.font = f;
        model->setColumns({code, name, town, balance});
        model->attachView(grid.get());
        return grid;
    }

    // The cast gives null for a view with another model; the callers pass only grids from
    // customerGrid.
    static DataSetModel *model(QTableView *grid) { return qobject_cast<DataSetModel *>(grid->model()); }

    // The visible columns' fields, in order.
    static QStringList shown(QTableView *grid)
    {
        QStringList fields;
        for (const DataSetColumn &c : model(grid)->columns())
            if (c.visible)
                fields << c.field;
        return fields;
    }

    // Finds a column by its exact field name and returns a copy, so changing the result does not
    // touch the grid. For a missing field it marks the test as failed and returns a default
    // column; the test itself goes on.
    static DataSetColumn column(QTableView *grid, const QString &field)
    {
        for (const DataSetColumn &c : model(grid)->columns())
            if (c.field == field)
                return c;
        ADD_FAILURE() << "no column " << field.toStdString();
        return {};
    }

    // Stored rows of a user's grid: "NUM FLD_NAME FLD_ALIGN FLD_WIDTH FLD_TITLE FLD_FONT_STYLE".
    static QStringList stored(const QString &user, const QString &grid)
    {
        // Both names are compared as given, so callers write them in capitals, as they are stored.
        // The order by NUM lets the result be compared with a fixed list, whatever order the rows
        // were inserted in.
        Query q(db(), "SELECT * FROM T_GRID WHERE USER_NAME=:U AND GRID_NAME=:G ORDER BY NUM");
        q.setParam("U", user);
        q.setParam("G", grid);
        DataSet ds = q.open();
        QStringList rows;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList r;
            for (const char *f : {"NUM", "FLD_NAME", "FLD_ALIGN", "FLD_WIDTH", "FLD_TITLE", "FLD_FONT_STYLE"})
                r << ds.field(f).asString();
            // A row becomes one text, for example "1 NOM 0 200 Désignation 0000": place, field,
            // alignment, width, title, style.
            rows << r.join(' ');
        }
        return rows;
    }

    // Reads one number from the first row found for a field. Neither user nor grid is asked for,
    // so the answer is certain only while a single stored layout holds that field.
    static qint64 storedValue(const QString &field, const QString &column)
    {
        // A column's name cannot be a bound parameter, so it is joined into the text; only the
        // field's value is bound.
        Query q(db(), "SELECT " + column + " FROM T_GRID WHERE FLD_NAME=:F");
        q.setParam("F", field);
        return q.open().field(0).asInteger();
    }

    static inline TDM *dm = nullptr;
};

constexpr int Red = 0x0000FF;   // Windows colour values: 0x00BBGGRR
constexpr int Green = 0x00FF00;
constexpr int Blue = 0xFF0000;

// Packs a Qt colour the way T_GRID holds it, red in the lowest byte: QColor(255, 0, 0) gives 255,
// and QColor(0, 0, 255) gives 255 << 16 = 16711680.
int colorRef(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// The column chooser and the appearance editor, as the current user sees them.
class GridDialogs : public GridLayoutsTest {
protected:
    void SetUp() override
    {
        GridLayoutsTest::SetUp();
        // The folder is a member, made anew for each test, so no window finds a place that another
        // test's window wrote.
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        savedUser = CurrentUserName;
        // Mixed case on purpose: the rows are looked for under 'MANAGER', so these tests also
        // check that the name is put in capitals.
        CurrentUserName = QStringLiteral("Manager");
    }
    void TearDown() override
    {
        // The user's name is a global and would otherwise stay "Manager" for the tests that
        // follow.
        CurrentUserName = savedUser;
        GridLayoutsTest::TearDown();
    }

    // Titles of grdDst's rows down to the last filled one.
    static QStringList chosen(TfrmGet_Fields &w)
    {
        // Only empty rows at the end are dropped. An empty row between two filled ones stays in
        // the list as an empty text, so a gap left by a removal or a move makes the comparison
        // fail.
        QStringList out;
        for (int r = 0; r < w.grdDst->rowCount(); ++r) {
            const QTableWidgetItem *item = w.grdDst->item(r, 1);
            // A cell never filled has no item at all and counts as empty.
            out << (item ? item->text() : QString());
        }
        while (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }
    // The third column of the source list, hidden from the user, marks each field: "1" when it is
    // chosen, "0" when it is not.
    static QString flag(TfrmGet_Fields &w, int row)
    {
        const QTableWidgetItem *item = w.grdSrc->item(row, 2);
        return item ? item->text() : QString();
    }
    static std::unique_ptr<TfrmGet_Fields> openChooser(QTableView *grid)
    {
        // The grid is handed over before the window is shown, because the tests expect both lists
        // to be filled from it as soon as this returns.
        auto w = std::make_unique<TfrmGet_Fields>();
        w->Grid = grid;
        w->show();
        QApplication::processEvents();
        return w;
    }

    QTemporaryDir folder;
    QString savedUser;
};

} // namespace

// Saves a layout under a name in small letters, then loads it into a grid made different in every
// respect, so that each value found there can only have come from the stored rows. A user with no
// rows must get nothing.
TEST_F(GridLayoutsTest, SavedLayoutComesBackForThatUserOnly)
{
    auto grid = customerGrid();
    EXPECT_FALSE(HasGridLayout(dm->db(), "MANAGER", grid.get()));
    SaveGridLayout(*dm, "manager", grid.get());

    // One row per shown column, numbered by the column's place among all of them.
    EXPECT_EQ(stored("MANAGER", "GRDCLIENT"), (QStringList{"0 ID_CLIENT 2 50 N° 0000", "1 NOM 0 200 Désignation 0000",
                                                          "3 SOLDE 2 90 Solde 0110"}));
    EXPECT_EQ(storedValue("SOLDE", "FLD_COLOR"), Red);
    EXPECT_EQ(storedValue("SOLDE", "FLD_FONT_COLOR"), Blue);
    EXPECT_EQ(storedValue("SOLDE", "FLD_FONT_SIZE"), 9);
    // The name column has no colour of its own, so the grid's background colour is stored for it.
    EXPECT_EQ(storedValue("NOM", "FLD_COLOR"), colorRef(grid->palette().color(QPalette::Base)));

    EXPECT_TRUE(HasGridLayout(dm->db(), "MANAGER", grid.get()));
    EXPECT_TRUE(HasGridLayout(dm->db(), "Manager", grid.get()));  // names differing by case share one
    EXPECT_FALSE(HasGridLayout(dm->db(), "CLERK", grid.get()));

    // Another window's grid, laid out differently, takes the stored layout.
    auto other = customerGrid();
    // Order turned round, town shown, fonts and colours taken away, every width 10: nothing the
    // checks below expect is there before the load.
    QList<DataSetColumn> reversed = model(other.get())->columns();
    std::reverse(reversed.begin(), reversed.end());
    for (DataSetColumn &c : reversed) {
        c.visible = true;
        c.font.reset();
        c.color = QColor();
        c.width = 10;
    }
    model(other.get())->setColumns(reversed);
    const GridFields loaded = LoadGridLayout(dm->db(), "Manager", other.get());
    // The town was made visible just above but has no stored row, so loading hides it again.
    EXPECT_EQ(shown(other.get()), (QStringList{"ID_CLIENT", "NOM", "SOLDE"}));
    EXPECT_EQ(loaded.names, (QStringList{"ID_CLIENT", "NOM", "SOLDE"}));
    EXPECT_EQ(loaded.titles, (QStringList{"N°", "Désignation", "Solde"}));
    EXPECT_FALSE(column(other.get(), "VILLE").visible);
    const DataSetColumn balance = column(other.get(), "SOLDE");
    EXPECT_EQ(balance.width, 90);
    EXPECT_EQ(balance.title, "Solde");
    // Only the horizontal part is compared; the vertical flag is no part of what FLD_ALIGN is
    // checked for here.
    EXPECT_EQ(balance.alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(balance.color, QColor(255, 0, 0));
    EXPECT_EQ(balance.fontColor, QColor(0, 0, 255));
    ASSERT_TRUE(balance.font.has_value());
    EXPECT_TRUE(balance.font->italic());
    EXPECT_TRUE(balance.font->underline());
    EXPECT_FALSE(balance.font->bold());
    EXPECT_FALSE(balance.font->strikeOut());
    EXPECT_EQ(balance.font->pointSize(), 9);
    EXPECT_EQ(column(other.get(), "NOM").alignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // The balance is the third column shown, hence section 2; a width of 10 here would mean the
    // header had not followed the model.
    EXPECT_EQ(other->horizontalHeader()->sectionSize(2), 90);  // the view follows

    // A user without a layout: the grid stays as it is and no field is laid out.
    auto clerks = customerGrid();
    // The empty lists returned are how a caller can tell that nothing was stored, since the grid
    // itself looks the same as before.
    const GridFields none = LoadGridLayout(dm->db(), "CLERK", clerks.get());
    EXPECT_EQ(shown(clerks.get()), (QStringList{"ID_CLIENT", "NOM", "SOLDE"}));
    EXPECT_EQ(column(clerks.get(), "NOM").width, 200);
    EXPECT_TRUE(none.names.isEmpty());
    EXPECT_TRUE(none.titles.isEmpty());
}

// The second save must replace only its own user's rows: if it cleared the grid's rows for
// everybody, the first user's layout would be gone when it is loaded below.
TEST_F(GridLayoutsTest, TwoUsersKeepTwoLayoutsOfOneGrid)
{
    auto grid = customerGrid();
    SaveGridLayout(*dm, "MANAGER", grid.get());
    QList<DataSetColumn> cols = model(grid.get())->columns();
    cols[1].visible = false;  // the clerk drops the name
    cols[2].visible = true;   // and shows the town
    // The list changed above is a copy; the grid takes the changes only when it is set again.
    model(grid.get())->setColumns(cols);
    SaveGridLayout(*dm, "CLERK", grid.get());

    // Both layouts are loaded into fresh grids, as the one used for saving already looks like the
    // clerk's.
    auto a = customerGrid();
    LoadGridLayout(dm->db(), "MANAGER", a.get());
    EXPECT_EQ(shown(a.get()), (QStringList{"ID_CLIENT", "NOM", "SOLDE"}));
    auto b = customerGrid();
    LoadGridLayout(dm->db(), "CLERK", b.get());
    EXPECT_EQ(shown(b.get()), (QStringList{"ID_CLIENT", "VILLE", "SOLDE"}));
}

TEST_F(GridLayoutsTest, StoredRowsAreReadAsTheyStand)
{
    // Rows as another station or an older version left them: a field the grid no longer
    // has, a style text, a centred column, a system colour for the font.
    const char *insert = "INSERT INTO T_GRID (USER_NAME, GRID_NAME, NUM, FLD_NAME, FLD_ALIGN, FLD_WIDTH, FLD_COLOR, "
                         "FLD_TITLE, FLD_FONT_CHARSET, FLD_FONT_COLOR, FLD_FONT_NAME, FLD_FONT_SIZE, FLD_FONT_STYLE) "
                         "VALUES ('MANAGER', 'GRDCLIENT', :NUM, :FLD, :ALIGN, 150, :COLOR, :TITLE, 1, :FONT_COLOR, 'Tahoma', 11, :STYLE)";
    // The rows below fill this by position: number, then field, title and style, then alignment,
    // background and font colour.
    struct Row {
        int num;
        const char *field, *title, *style;
        int align, color, fontColor;
    };
    // Each row tries one oddity. ANCIEN is not in the grid; alignment 7 is outside the 0, 1 and 2
    // used elsewhere; and -16777208 is 0xFF000008, whose highest byte is set, so it is no
    // 0x00BBGGRR value.
    for (const Row &r : {Row{0, "ANCIEN", "Ancien champ", "1000", 0, Green, 0},
                         Row{1, "NOM", "Raison sociale", "0110", 1, Green, -16777208},
                         Row{2, "ID_CLIENT", "Code", "1001", 7, 0, 0}}) {
        Query q(db(), insert);
        q.setParam("NUM", r.num);
        q.setParam("FLD", r.field);
        q.setParam("ALIGN", r.align);
        q.setParam("COLOR", r.color);
        q.setParam("TITLE", r.title);
        q.setParam("FONT_COLOR", r.fontColor);
        q.setParam("STYLE", r.style);
        q.exec();
    }
    db().commit();

    auto grid = customerGrid();
    const GridFields loaded = LoadGridLayout(dm->db(), "MANAGER", grid.get());
    // The order comes from NUM, 1 before 2, and the unknown field leaves no gap in the lists.
    EXPECT_EQ(loaded.names, (QStringList{"NOM", "ID_CLIENT"}));
    EXPECT_EQ(loaded.titles, (QStringList{"Raison sociale", "Code"}));
    EXPECT_EQ(shown(grid.get()), (QStringList{"NOM", "ID_CLIENT"}));
    const DataSetColumn name = column(grid.get(), "NOM");
    EXPECT_EQ(name.alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(name.color, QColor(0, 255, 0));
    // An invalid QColor means that the column has no font colour of its own.
    EXPECT_FALSE(name.fontColor.isValid());  // a system colour: the grid's own
    EXPECT_EQ(name.font->family(), "Tahoma");
    EXPECT_EQ(name.font->pointSize(), 11);
    EXPECT_TRUE(name.font->italic() && name.font->underline());
    EXPECT_FALSE(name.font->bold() || name.font->strikeOut());
    const DataSetColumn code = column(grid.get(), "ID_CLIENT");
    EXPECT_EQ(code.alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);  // any other value
    EXPECT_TRUE(code.font->bold() && code.font->strikeOut());

    // Saved again, the style texts are kept and the dropped field is gone; each column
    // went to its stored place, the hidden town now standing between them.
    SaveGridLayout(*dm, "MANAGER", grid.get());
    // Two rows only: the town and the balance had no stored row, so loading hid them and the save
    // passes them over.
    EXPECT_EQ(stored("MANAGER", "GRDCLIENT"),
              (QStringList{"0 NOM 1 150 Raison sociale 0110", "2 ID_CLIENT 2 150 Code 1001"}));
}

// Here the fields, their order and their titles come from two parallel lists, matched by position,
// and the grid's columns supply only the rest. EXTRA has no column, so it is stored with alignment
// 0, width 40 and no style.
TEST_F(GridLayoutsTest, LayoutFromTheSharedLists)
{
    auto grid = customerGrid();
    SaveGridLayoutFromLists(*dm, "manager", grid.get(),
                            GridFields{{"NOM", "SOLDE", "ID_CLIENT", "EXTRA"}, {"Nom du client", "Solde dû", "N°", "Autre"}});
    // Width, alignment and style from the grid's column, defaults for a field it lacks.
    EXPECT_EQ(stored("MANAGER", "GRDCLIENT"), (QStringList{"0 NOM 0 200 Nom du client 0000", "1 SOLDE 2 90 Solde dû 0110",
                                                          "2 ID_CLIENT 2 50 N° 0000", "3 EXTRA 0 40 Autre 0000"}));
    // Colour and font are the grid's own.
    EXPECT_EQ(storedValue("SOLDE", "FLD_COLOR"), colorRef(grid->palette().color(QPalette::Base)));
    // The balance column has a font of size 9 and a red background, yet this way of saving takes
    // both from the grid. Only its style digits, "0110" above, still come from the column.
    EXPECT_EQ(storedValue("SOLDE", "FLD_FONT_SIZE"), grid->font().pointSize());

    LoadGridLayout(dm->db(), "MANAGER", grid.get());
    // EXTRA has a row but no column to show, and the town has a column but no row; neither
    // appears.
    EXPECT_EQ(shown(grid.get()), (QStringList{"NOM", "SOLDE", "ID_CLIENT"}));
    EXPECT_EQ(column(grid.get(), "NOM").title, "Nom du client");

    // Empty lists change nothing.
    SaveGridLayoutFromLists(*dm, "MANAGER", grid.get(), GridFields{});
    // The four rows must survive: a save that deleted first and looked at the lists afterwards
    // would leave none.
    EXPECT_EQ(stored("MANAGER", "GRDCLIENT").size(), 4);
}

// A save replaces the old rows, so one that fails halfway could lose them. This checks that the
// user is told, that the transaction is closed, and that the old rows are still there.
TEST_F(GridLayoutsTest, AFailedSaveKeepsTheOldLayout)
{
    auto grid = customerGrid();
    SaveGridLayout(*dm, "MANAGER", grid.get());
    const QStringList before = stored("MANAGER", "GRDCLIENT");

    QList<DataSetColumn> cols = model(grid.get())->columns();
    // A field name of 25 characters, which the save is expected to fail on; the columns before it
    // are good ones.
    cols.append(DataSetColumn{"A_FIELD_NAME_FAR_TOO_LONG", "Trop long", 60});
    model(grid.get())->setColumns(cols);
    Modal::clearHistory();
    // The answer is lined up before the save, because the message is modal and would otherwise
    // wait for somebody to press OK.
    Modal::answer(pressButton("OK"));
    EXPECT_FALSE(SaveGridLayout(*dm, "MANAGER", grid.get()));
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_TRUE(shownMessages().value(0).contains(QStringLiteral("Les informations n'ont pas été enregistrées !")));
    // The save must end its own transaction when it fails, as it only returns false and leaves the
    // caller nothing to undo.
    EXPECT_FALSE(db().inTransaction());
    // The delete made before the failure must not reach the next commit.
    db().commit();
    EXPECT_EQ(stored("MANAGER", "GRDCLIENT"), before);
}

// A list closed as it was opened has nothing to store: it writes nothing, and so neither
// waits on nor fights another station of the same user changing the layout meanwhile. A
// grid changed since is stored.
TEST_F(GridLayoutsTest, AGridClosedAsItIsStoredWritesNothing)
{
    auto grid = customerGrid();
    // This first save must succeed, or the second one below would have something to write.
    ASSERT_TRUE(SaveGridLayout(*dm, "MANAGER", grid.get()));
    const QStringList before = stored("MANAGER", "GRDCLIENT");
    ASSERT_EQ(before.size(), 3);

    // A second connection changes the same rows and does not commit. A save that touched them now
    // would run into that pending change, so silence and a true result show that nothing was
    // written.
    OtherStation other;
    Query(other.db(), "UPDATE T_GRID SET FLD_TITLE = 'Ailleurs' WHERE USER_NAME = 'MANAGER'").exec();
    Modal::clearHistory();
    EXPECT_TRUE(SaveGridLayout(*dm, "MANAGER", grid.get()));
    EXPECT_EQ(shownMessages(), QStringList());
    EXPECT_FALSE(db().inTransaction());
    // Lets go of the rows so that the real save below can write them; the title 'Ailleurs' is
    // never stored.
    other.db().rollback();

    QList<DataSetColumn> cols = model(grid.get())->columns();
    // One width changed from 200 to 240 is enough to make the layout differ from the stored one.
    cols[1].width = 240;
    model(grid.get())->setColumns(cols);
    EXPECT_TRUE(SaveGridLayout(*dm, "MANAGER", grid.get()));
    QStringList after = before;
    // Only the name's row is expected to change. The spaces around 200 keep the replacement to the
    // width field.
    after[1].replace(QStringLiteral(" 200 "), QStringLiteral(" 240 "));
    EXPECT_EQ(stored("MANAGER", "GRDCLIENT"), after);
}

// The same promise for the save from lists, which writes its rows by another function: the good
// field NOM comes before the one that fails, and neither may replace the old two rows.
TEST_F(GridLayoutsTest, AFailedSaveFromTheListsKeepsTheOldLayout)
{
    auto grid = customerGrid();
    SaveGridLayoutFromLists(*dm, "MANAGER", grid.get(), GridFields{{"NOM", "SOLDE"}, {"Nom du client", "Solde dû"}});
    const QStringList before = stored("MANAGER", "GRDCLIENT");
    ASSERT_EQ(before.size(), 2);

    Modal::clearHistory();
    Modal::answer(pressButton("OK"));
    EXPECT_FALSE(SaveGridLayoutFromLists(*dm, "MANAGER", grid.get(),
                                         GridFields{{"NOM", "A_FIELD_NAME_FAR_TOO_LONG"}, {"Nom du client", "Trop long"}}));
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_FALSE(db().inTransaction());
    db().commit();
    EXPECT_EQ(stored("MANAGER", "GRDCLIENT"), before);
}

// Follows one field through the chooser: the hidden town is added, moved up and stored, then
// loaded into a fresh grid. The field's name in small letters shows where capitals come in: the
// chosen list keeps "ville", the database gets VILLE.
TEST_F(GridDialogs, ChooserStartsFromTheGridAndOkStoresTheChoiceForThatUserOnly)
{
    auto grid = customerGrid();
    QList<DataSetColumn> cols = model(grid.get())->columns();
    cols[2].field = QStringLiteral("ville");  // stored in capitals all the same
    model(grid.get())->setColumns(cols);
    auto w = openChooser(grid.get());
    shot(w.get(), QStringLiteral("get_fields.png"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Configuration de la grille"));
    ASSERT_EQ(w->grdSrc->rowCount(), 4);
    EXPECT_EQ(chosen(*w), (QStringList{"N°", "Désignation", "Solde"}));
    EXPECT_EQ(w->Count, 3);
    // One mark for each column of the grid, hidden ones included: only the town, row 2, is not
    // chosen yet.
    EXPECT_EQ((QStringList{flag(*w, 0), flag(*w, 1), flag(*w, 2), flag(*w, 3)}), (QStringList{"1", "1", "0", "1"}));
    EXPECT_TRUE(w->grdSrc->isColumnHidden(0) && w->grdSrc->isColumnHidden(2));

    // The town goes after the others, then one place up.
    w->grdSrc->setCurrentCell(2, 1);
    EXPECT_TRUE(w->btnAdd->isEnabled());
    w->btnAdd->click();
    // Adding moves the selection on to the next field, here from row 2 to row 3, so that several
    // can be added by repeated clicks.
    EXPECT_EQ(w->grdSrc->currentRow(), 3);
    EXPECT_FALSE(w->btnAdd->isEnabled());  // the balance is chosen already
    // The town was put in the first free row, 3. Moving it up swaps it with the balance, and the
    // selection goes with it to row 2.
    w->grdDst->setCurrentCell(3, 1);
    w->btnUp->click();
    EXPECT_EQ(w->grdDst->currentRow(), 2);
    EXPECT_EQ(chosen(*w), (QStringList{"N°", "Désignation", "Ville", "Solde"}));
    w->btnOk->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);

    // The result follows the order of the chosen list, not that of the grid's columns.
    EXPECT_EQ(w->Fields.names, (QStringList{"ID_CLIENT", "NOM", "ville", "SOLDE"}));
    // Names in capitals, each column's own look, numbered from 0, under the user's name
    // in capitals.
    EXPECT_EQ(stored("MANAGER", "GRDCLIENT"), (QStringList{"0 ID_CLIENT 2 50 N° 0000", "1 NOM 0 200 Désignation 0000",
                                                          "2 VILLE 0 100 Ville 0000", "3 SOLDE 2 90 Solde 0110"}));
    EXPECT_EQ(storedValue("SOLDE", "FLD_COLOR"), Red);

    // Loaded back for the same user, however the name is written; another user has none.
    auto again = customerGrid();
    EXPECT_TRUE(HasGridLayout(dm->db(), "MANAGER", again.get()));
    LoadGridLayout(dm->db(), "manager", again.get());
    EXPECT_EQ(shown(again.get()), (QStringList{"ID_CLIENT", "NOM", "VILLE", "SOLDE"}));
    const DataSetColumn balance = column(again.get(), "SOLDE");
    ASSERT_TRUE(balance.font.has_value());
    EXPECT_TRUE(balance.font->italic() && balance.font->underline());
    EXPECT_FALSE(balance.font->bold() || balance.font->strikeOut());
    auto clerks = customerGrid();
    EXPECT_FALSE(HasGridLayout(dm->db(), "CLERK", clerks.get()));
    LoadGridLayout(dm->db(), "CLERK", clerks.get());
    EXPECT_EQ(shown(clerks.get()), (QStringList{"ID_CLIENT", "NOM", "SOLDE"}));
}

// Walks the chosen list through its changes. Adding appends, removing closes the gap, moving swaps
// two neighbours, and Count must agree with the filled rows throughout, since the next field added
// goes right after them.
TEST_F(GridDialogs, RemovedFieldAddedAgainGoesRightAfterTheOthers)
{
    auto grid = customerGrid();
    auto w = openChooser(grid.get());
    w->grdSrc->setCurrentCell(2, 1);
    // Adding all puts the fields in the grid's order: the town comes third, not after the three
    // already chosen.
    w->btnAddAll->click();
    EXPECT_EQ(w->Count, 4);
    EXPECT_EQ(chosen(*w), (QStringList{"N°", "Désignation", "Ville", "Solde"}));
    EXPECT_FALSE(w->btnAdd->isEnabled());

    w->grdDst->setCurrentCell(1, 1);
    w->btnRetire->click();
    // Row 1 is taken out and the rows below move up; a gap would show as an empty text in the
    // list.
    EXPECT_EQ(w->Count, 3);
    EXPECT_EQ(chosen(*w), (QStringList{"N°", "Ville", "Solde"}));
    // Without clearing the mark, the field would still count as chosen and could not be added
    // again below.
    EXPECT_EQ(flag(*w, 1), "0");

    w->grdSrc->setCurrentCell(1, 1);
    w->btnAdd->click();
    EXPECT_EQ(chosen(*w), (QStringList{"N°", "Ville", "Solde", "Désignation"}));
    EXPECT_EQ(w->Count, 4);

    // Down onto an empty row and up from the first row change nothing.
    w->grdDst->setCurrentCell(3, 1);
    // Row 3 is the last of four filled rows, so there is nothing below to swap with.
    w->btnDown->click();
    w->grdDst->setCurrentCell(0, 1);
    w->btnUp->click();
    EXPECT_EQ(chosen(*w), (QStringList{"N°", "Ville", "Solde", "Désignation"}));
    // The selection is still on row 0, so "N°" and "Ville" change places and the selection follows
    // "N°" to row 1.
    w->btnDown->click();
    EXPECT_EQ(chosen(*w), (QStringList{"Ville", "N°", "Solde", "Désignation"}));
    EXPECT_EQ(w->grdDst->currentRow(), 1);

    w->btnRetireAll->click();
    EXPECT_TRUE(chosen(*w).isEmpty());
    // With nothing chosen OK is shut, so an empty layout cannot be stored from here.
    EXPECT_FALSE(w->btnOk->isEnabled());
    EXPECT_EQ(flag(*w, 3), "0");
    w->close();
    EXPECT_TRUE(stored("MANAGER", "GRDCLIENT").isEmpty());
}

// Checks the list's colours from the pixels really drawn, since the look depends on each row's
// state: chosen, left out or selected.
TEST_F(GridDialogs, ChosenFieldsAreGreyedTheSelectedFieldWhiteOnNavy)
{
    auto grid = customerGrid();
    auto w = openChooser(grid.get());
    w->grdSrc->setCurrentCell(3, 1);
    // One picture, taken after the selection is set, serves all the checks; its pixels are in the
    // viewport's coordinates, like the rectangles of the items.
    const QImage shown = w->grdSrc->viewport()->grab().toImage();
    // The darkest grey drawn inside a row (its grid line left out), and whether a colour
    // is drawn there.
    auto rowRect = [&](int row) { return w->grdSrc->visualItemRect(w->grdSrc->item(row, 1)).adjusted(1, 1, -2, -2); };
    // Starts from white, 255, and keeps the lowest grey value found, so a row holding light text
    // alone never gives a low number.
    auto darkest = [&](int row) {
        int dark = 255;
        const QRect r = rowRect(row);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                dark = qMin(dark, qGray(shown.pixel(x, y)));
        return dark;
    };
    // Asks for the exact colour, so blended pixels at the edges of letters do not count; one solid
    // pixel is enough.
    auto has = [&](int row, const QColor &c) {
        const QRect r = rowRect(row);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (shown.pixelColor(x, y) == c)
                    return true;
        return false;
    };
    // Silver is 192 in each channel, so its grey is 192, well above 150. The dark text of the
    // field left out must fall below 100, which keeps the two cases clearly apart.
    EXPECT_GE(darkest(0), 150) << "a chosen field in silver";
    EXPECT_GE(darkest(1), 150);
    EXPECT_LT(darkest(2), 100) << "a field left out in the text colour";
    EXPECT_TRUE(has(3, QColor(0, 0, 128)) && has(3, Qt::white)) << "the selected field white on navy";
    w->close();
}

TEST_F(GridDialogs, FieldChosenAlreadyIsNotAddedTwice)
{
    auto grid = customerGrid();
    auto w = openChooser(grid.get());
    Modal::answer(pressButton("OK"));
    w->grdSrc->setCurrentCell(1, 1);
    // The slot is called directly: the button is disabled for a field already chosen, so a click
    // on it would do nothing.
    w->btnAddClick();  // a double click on the name
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Le champs est déjà sélectionné !")});
    EXPECT_EQ(chosen(*w), (QStringList{"N°", "Désignation", "Solde"}));
    EXPECT_EQ(w->Count, 3);
    w->close();
}

// Goes from stored rows to the grid, from there to the chooser and back to the table. A field
// without a column is lost at the first step, so pressing OK also cleans it out of the table.
TEST_F(GridDialogs, StoredFieldTheGridNoLongerHasIsLeftOut)
{
    for (auto [num, field, title] : {std::tuple{0, "ANCIEN", "Ancien champ"}, std::tuple{1, "NOM", "Raison sociale"}}) {
        Query q(db(), "INSERT INTO T_GRID (USER_NAME, GRID_NAME, NUM, FLD_NAME, FLD_ALIGN, FLD_WIDTH, FLD_TITLE, "
                      "FLD_FONT_STYLE) VALUES ('MANAGER', 'GRDCLIENT', :NUM, :F, 0, 120, :T, '0000')");
        q.setParam("NUM", num);
        q.setParam("F", field);
        q.setParam("T", title);
        q.exec();
    }
    db().commit();
    auto grid = customerGrid();
    // The layout is loaded before the chooser opens, because the chooser starts from the columns
    // of the grid and not from the table.
    EXPECT_EQ(LoadGridLayout(dm->db(), CurrentUserName, grid.get()).names, QStringList{"NOM"});
    auto w = openChooser(grid.get());
    EXPECT_EQ(chosen(*w), QStringList{"Raison sociale"});
    w->btnOk->click();
    // The row stored with NUM 1 comes back as 0, since the chooser numbers what it stores afresh
    // from 0.
    EXPECT_EQ(stored("MANAGER", "GRDCLIENT"), QStringList{"0 NOM 0 120 Raison sociale 0000"});
}

// Each control is used in turn on the balance column and the grid is read straight afterwards,
// with no OK in between. The last checks make sure that the neighbouring column and the table were
// not touched.
TEST_F(GridDialogs, AppearanceEditorChangesTheGridColumnAtOnce)
{
    auto grid = customerGrid();
    // The order the stored layout leaves: the listed columns first.
    QList<DataSetColumn> cols = model(grid.get())->columns();
    // The hidden town goes from place 2 to the end, which brings the balance to place 2, the same
    // number as its row in the editor.
    cols.move(2, 3);
    model(grid.get())->setColumns(cols);

    TfrmConfig_Fact_Grid w;
    w.Grid = grid.get();
    // The editor lists what is in Fields, not every column of the grid, so the town gets no row.
    w.Fields = GridFields{{"ID_CLIENT", "NOM", "SOLDE"}, {"N°", "Désignation", "Solde"}};
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.grdCols->rowCount(), 3);
    EXPECT_EQ(w.grdCols->horizontalHeaderItem(0)->text(), QStringLiteral("Colonnes"));
    EXPECT_EQ(w.grdCols->currentRow(), 0);
    EXPECT_EQ(w.edTitle->text(), QStringLiteral("N°"));
    EXPECT_EQ(w.cmbAlign->currentText(), QStringLiteral("Droite"));

    // Selecting a row fills the controls from that column; everything changed from here on goes to
    // the balance.
    w.grdCols->setCurrentCell(2, 0);
    shot(&w, QStringLiteral("config_fact_grid.png"));
    EXPECT_EQ(w.edTitle->text(), QStringLiteral("Solde"));
    EXPECT_EQ(w.edWidth->AsInteger(), 90);
    EXPECT_EQ(w.edFonte->text(), QStringLiteral("Arial"));
    // The font box doubles as a sample: the column's colours are its background and its text
    // colour.
    EXPECT_EQ(w.edFonte->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(w.edFonte->palette().color(QPalette::Text), QColor(0, 0, 255));

    w.edTitle->setFocus();
    w.edTitle->selectAll();
    // Typed key by key, so the title must reach the grid without Enter and without leaving the
    // box.
    QTest::keyClicks(w.edTitle, QStringLiteral("Solde net"));
    EXPECT_EQ(column(grid.get(), "SOLDE").title, QStringLiteral("Solde net"));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Solde net"));

    w.edWidth->setAsInteger(120);
    EXPECT_EQ(column(grid.get(), "SOLDE").width, 120);
    // The arrow adds one pixel to the width in the box, 120 to 121, and must carry it on to the
    // column and the header.
    w.UpDownUp->click();
    EXPECT_EQ(w.edWidth->AsInteger(), 121);
    EXPECT_EQ(column(grid.get(), "SOLDE").width, 121);
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(2), 121);

    w.cmbAlign->setCurrentIndex(1);
    // Setting the index from code does not send activated, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand.
    emit w.cmbAlign->activated(1);
    EXPECT_EQ(column(grid.get(), "SOLDE").alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // A colour given up changes nothing; a colour chosen goes on the column and the sample.
    Modal::answer(run([](QWidget *d) {
        auto *dlg = qobject_cast<QColorDialog *>(d);
        // A failed assertion here leaves only this function, not the test, but it keeps a null
        // dialog from being used.
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->currentColor(), QColor(255, 0, 0));
        // Another colour is picked before giving up, so a result read in spite of the refusal
        // would show on the column.
        dlg->setCurrentColor(QColor(0, 0, 0));
        dlg->reject();
    }));
    // The dialog runs inside this click, which is why its answer was set up beforehand.
    w.btnGetColor->click();
    EXPECT_EQ(column(grid.get(), "SOLDE").color, QColor(255, 0, 0));
    Modal::answer(run([](QWidget *d) {
        auto *dlg = qobject_cast<QColorDialog *>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->setCurrentColor(QColor(0, 255, 0));
        dlg->accept();
    }));
    w.btnGetColor->click();
    EXPECT_EQ(column(grid.get(), "SOLDE").color, QColor(0, 255, 0));
    // The new colour must show in three places: the column, the colour patch and the sample.
    EXPECT_EQ(w.shpColor->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(w.edFonte->palette().color(QPalette::Base), QColor(0, 255, 0));

    // The font dialog opens on the column's font.
    Modal::answer(run([](QWidget *d) {
        auto *dlg = qobject_cast<QFontDialog *>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->currentFont().pointSize(), 9);
        QFont f(QStringLiteral("DejaVu Sans"), 12);
        f.setBold(true);
        dlg->setCurrentFont(f);
        dlg->accept();
    }));
    w.BitBtn2->click();
    const DataSetColumn balance = column(grid.get(), "SOLDE");
    ASSERT_TRUE(balance.font.has_value());
    EXPECT_TRUE(balance.font->bold());
    // The chosen font replaces the old one whole: its italic is gone, not merged with the new
    // bold.
    EXPECT_FALSE(balance.font->italic());
    EXPECT_EQ(balance.font->pointSize(), 12);
    EXPECT_EQ(w.edFonte->font().pointSize(), 12);
    EXPECT_EQ(w.edFonte->text(), QStringLiteral("DejaVu Sans"));

    // The other columns are left alone; nothing is stored until the grid's window closes.
    EXPECT_EQ(column(grid.get(), "NOM").title, QStringLiteral("Désignation"));
    EXPECT_EQ(column(grid.get(), "NOM").width, 200);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(stored("MANAGER", "GRDCLIENT").isEmpty());
}

// The window keeps its place in the INI file under its own name. The test writes one place, checks
// that the window opens there, then moves it and reads back what closing wrote.
TEST_F(GridDialogs, AppearanceEditorKeepsItsPlaceAndOpensEmptyWithoutColumns)
{
    {
        // The braces end this object, and with it its hold on the file, before the window reads
        // its place.
        IniFile ini(IniFileName);
        ini.writeInteger(QStringLiteral("frmConfig_Fact_Grid"), QStringLiteral("TOP"), 120);
        ini.writeInteger(QStringLiteral("frmConfig_Fact_Grid"), QStringLiteral("LEFT"), 140);
    }
    auto grid = customerGrid();
    TfrmConfig_Fact_Grid w;
    w.Grid = grid.get();
    w.show();
    QApplication::processEvents();
    // LEFT is x and TOP is y, so 120 and 140 come back as the point (140, 120); different numbers
    // show up a swap.
    EXPECT_EQ(w.geometry().topLeft(), QPoint(140, 120));
    // No listed column: nothing to change.
    EXPECT_EQ(w.grdCols->rowCount(), 0);
    // Fields was not set, so there is no column for the controls to change and they stay shut.
    EXPECT_FALSE(w.edTitle->isEnabled());
    EXPECT_FALSE(w.btnGetColor->isEnabled());
    EXPECT_FALSE(w.BitBtn2->isEnabled());
    w.setGeometry(QRect(QPoint(200, 90), w.size()));
    w.btnClose->click();
    // A new object made after the close, so the values come from the file as the window left it.
    IniFile ini(IniFileName);
    EXPECT_EQ(ini.readInteger(QStringLiteral("frmConfig_Fact_Grid"), QStringLiteral("TOP")), 90);
    EXPECT_EQ(ini.readInteger(QStringLiteral("frmConfig_Fact_Grid"), QStringLiteral("LEFT")), 200);
}

// A first opening lays out the window's default fields and stores them; later openings must leave
// the stored choice alone, or the user's own layout would be lost each time.
TEST_F(GridDialogs, WindowOpeningWithoutALayoutGetsItsDefaultFieldsStoredAtOnce)
{
    const QStringList fields{"NOM", "SOLDE"};
    const QStringList titles{"Client", "Solde"};
    auto grid = customerGrid();
    RestoreGridLayout(CurrentUserName, grid.get(), fields, titles);
    EXPECT_EQ(shown(grid.get()), fields);
    // Titles come from the defaults, width, alignment and style from the grid's columns: "Client"
    // stands over a column still 200 wide.
    EXPECT_EQ(stored("MANAGER", "GRDCLIENT"), (QStringList{"0 NOM 0 200 Client 0000", "1 SOLDE 2 90 Solde 0110"}));

    // Once stored, the user's own layout wins over the window's defaults.
    SaveGridLayoutFromLists(*dm, CurrentUserName, grid.get(), GridFields{{"ID_CLIENT"}, {"N°"}});
    auto again = customerGrid();
    // The same defaults are offered again, NOM and SOLDE, but the stored row for ID_CLIENT
    // decides.
    RestoreGridLayout(CurrentUserName, again.get(), fields, titles);
    EXPECT_EQ(shown(again.get()), QStringList{"ID_CLIENT"});
}

// Runs the chooser as a window would, by its static call: no value back means that the user gave
// up and nothing was stored, while a value means that the grid already shows the new layout.
TEST_F(GridDialogs, ChooserClosedWithOkPutsTheNewLayoutOnTheGrid)
{
    auto grid = customerGrid();
    Modal::answer(pressButton("Annuler"));
    EXPECT_FALSE(TfrmGet_Fields::Execute(nullptr, grid.get()).has_value());
    EXPECT_TRUE(stored("MANAGER", "GRDCLIENT").isEmpty());

    Modal::answer(run([](QWidget *w) {
        auto *chooser = qobject_cast<TfrmGet_Fields *>(w);
        // The dialog is made inside the call, so the test can reach its lists and buttons only
        // from this scripted answer.
        ASSERT_NE(chooser, nullptr);
        chooser->grdDst->setCurrentCell(0, 1);
        chooser->btnRetire->click();
        chooser->btnOk->click();
    }));
    const std::optional<GridFields> chosen = TfrmGet_Fields::Execute(nullptr, grid.get());
    ASSERT_TRUE(chosen.has_value());
    // The grid has changed by the time the call returns; the caller need not load the layout
    // itself.
    EXPECT_EQ(shown(grid.get()), (QStringList{"NOM", "SOLDE"}));
    EXPECT_EQ(chosen->names, (QStringList{"NOM", "SOLDE"}));
    EXPECT_EQ(chosen->titles, (QStringList{"Désignation", "Solde"}));
}
