// Grid layouts kept per user and grid in T_GRID: what is stored from a grid or from the
// shared field lists, and what loading gives back, on the shared data module's database.
#include "core/DataModule.h"
#include "core/Globals.h"
#include "core/db/DataSetModel.h"
#include "core/db/Query.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QHeaderView>
#include <QTableView>
#include <memory>

using namespace test;

namespace {

class GridLayoutsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
        GridFieldNames.clear();
        GridFieldTitles.clear();
    }
    void TearDown() override
    {
        dm->Rollback();
        Query(db(), "DELETE FROM T_GRID").exec();
        db().commit();
        WindowTest::TearDown();
    }
    static Database &db() { return dm->MAIN_DB; }

    // The customer list's grid as the window builds it, before any stored layout.
    std::unique_ptr<QTableView> customerGrid()
    {
        auto grid = std::make_unique<QTableView>();
        grid->setObjectName(QStringLiteral("grdClient"));
        auto *model = new DataSetModel(grid.get());
        model->setDataSet(DataSet({{"ID_CLIENT", FieldKind::Integer}, {"NOM", FieldKind::Text},
                                   {"VILLE", FieldKind::Text}, {"SOLDE", FieldKind::Numeric, 2}},
                                  {{1, QStringLiteral("Sarl Hoggar"), QStringLiteral("Béjaïa"), QVariant::fromValue(Amount(1250))}}));
        DataSetColumn code{"ID_CLIENT", QStringLiteral("N°"), 50, Qt::AlignRight | Qt::AlignVCenter};
        DataSetColumn name{"NOM", QStringLiteral("Désignation"), 200};
        DataSetColumn town{"VILLE", QStringLiteral("Ville"), 100};
        town.visible = false;
        DataSetColumn balance{"SOLDE", QStringLiteral("Solde"), 90, Qt::AlignRight | Qt::AlignVCenter};
        balance.color = QColor(255, 0, 0);
        balance.fontColor = QColor(0, 0, 255);
        QFont f(QStringLiteral("Arial"), 9);
        f.setItalic(true);
        f.setUnderline(true);
        balance.font = f;
        model->setColumns({code, name, town, balance});
        model->attachView(grid.get());
        return grid;
    }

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
        Query q(db(), "SELECT * FROM T_GRID WHERE USER_NAME=:U AND GRID_NAME=:G ORDER BY NUM");
        q.setParam("U", user);
        q.setParam("G", grid);
        DataSet ds = q.open();
        QStringList rows;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList r;
            for (const char *f : {"NUM", "FLD_NAME", "FLD_ALIGN", "FLD_WIDTH", "FLD_TITLE", "FLD_FONT_STYLE"})
                r << ds.field(f).asString();
            rows << r.join(' ');
        }
        return rows;
    }

    static qint64 storedValue(const QString &field, const QString &column)
    {
        Query q(db(), "SELECT " + column + " FROM T_GRID WHERE FLD_NAME=:F");
        q.setParam("F", field);
        return q.open().field(0).asInteger();
    }

    static inline TDM *dm = nullptr;
};

constexpr int Red = 0x0000FF;   // Windows colour values: 0x00BBGGRR
constexpr int Green = 0x00FF00;
constexpr int Blue = 0xFF0000;

int colorRef(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace

TEST_F(GridLayoutsTest, SavedLayoutComesBackForThatUserOnly)
{
    auto grid = customerGrid();
    EXPECT_FALSE(dm->HasGridLayout("MANAGER", grid.get()));
    dm->SaveGridLayout("manager", grid.get());

    // One row per shown column, numbered by the column's place among all of them.
    EXPECT_EQ(stored("MANAGER", "GRDCLIENT"), (QStringList{"0 ID_CLIENT 2 50 N° 0000", "1 NOM 0 200 Désignation 0000",
                                                          "3 SOLDE 2 90 Solde 0110"}));
    EXPECT_EQ(storedValue("SOLDE", "FLD_COLOR"), Red);
    EXPECT_EQ(storedValue("SOLDE", "FLD_FONT_COLOR"), Blue);
    EXPECT_EQ(storedValue("SOLDE", "FLD_FONT_SIZE"), 9);
    EXPECT_EQ(storedValue("NOM", "FLD_COLOR"), colorRef(grid->palette().color(QPalette::Base)));

    EXPECT_TRUE(dm->HasGridLayout("MANAGER", grid.get()));
    EXPECT_TRUE(dm->HasGridLayout("Manager", grid.get()));  // names differing by case share one
    EXPECT_FALSE(dm->HasGridLayout("CLERK", grid.get()));

    // Another window's grid, laid out differently, takes the stored layout.
    auto other = customerGrid();
    QList<DataSetColumn> reversed = model(other.get())->columns();
    std::reverse(reversed.begin(), reversed.end());
    for (DataSetColumn &c : reversed) {
        c.visible = true;
        c.font.reset();
        c.color = QColor();
        c.width = 10;
    }
    model(other.get())->setColumns(reversed);
    dm->LoadGridLayout("Manager", other.get());
    EXPECT_EQ(shown(other.get()), (QStringList{"ID_CLIENT", "NOM", "SOLDE"}));
    EXPECT_EQ(GridFieldNames, (QStringList{"ID_CLIENT", "NOM", "SOLDE"}));
    EXPECT_EQ(GridFieldTitles, (QStringList{"N°", "Désignation", "Solde"}));
    EXPECT_FALSE(column(other.get(), "VILLE").visible);
    const DataSetColumn balance = column(other.get(), "SOLDE");
    EXPECT_EQ(balance.width, 90);
    EXPECT_EQ(balance.title, "Solde");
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
    EXPECT_EQ(other->horizontalHeader()->sectionSize(2), 90);  // the view follows

    // A user without a layout: the grid stays as it is and the lists are emptied.
    auto clerks = customerGrid();
    GridFieldNames = QStringList{"X"};
    GridFieldTitles = QStringList{"Y"};
    dm->LoadGridLayout("CLERK", clerks.get());
    EXPECT_EQ(shown(clerks.get()), (QStringList{"ID_CLIENT", "NOM", "SOLDE"}));
    EXPECT_EQ(column(clerks.get(), "NOM").width, 200);
    EXPECT_TRUE(GridFieldNames.isEmpty());
    EXPECT_TRUE(GridFieldTitles.isEmpty());
}

TEST_F(GridLayoutsTest, TwoUsersKeepTwoLayoutsOfOneGrid)
{
    auto grid = customerGrid();
    dm->SaveGridLayout("MANAGER", grid.get());
    QList<DataSetColumn> cols = model(grid.get())->columns();
    cols[1].visible = false;  // the clerk drops the name
    cols[2].visible = true;   // and shows the town
    model(grid.get())->setColumns(cols);
    dm->SaveGridLayout("CLERK", grid.get());

    auto a = customerGrid();
    dm->LoadGridLayout("MANAGER", a.get());
    EXPECT_EQ(shown(a.get()), (QStringList{"ID_CLIENT", "NOM", "SOLDE"}));
    auto b = customerGrid();
    dm->LoadGridLayout("CLERK", b.get());
    EXPECT_EQ(shown(b.get()), (QStringList{"ID_CLIENT", "VILLE", "SOLDE"}));
}

TEST_F(GridLayoutsTest, StoredRowsAreReadAsTheyStand)
{
    // Rows as another station or an older version left them: a field the grid no longer
    // has, a style text, a centred column, a system colour for the font.
    const char *insert = "INSERT INTO T_GRID (USER_NAME, GRID_NAME, NUM, FLD_NAME, FLD_ALIGN, FLD_WIDTH, FLD_COLOR, "
                         "FLD_TITLE, FLD_FONT_CHARSET, FLD_FONT_COLOR, FLD_FONT_NAME, FLD_FONT_SIZE, FLD_FONT_STYLE) "
                         "VALUES ('MANAGER', 'GRDCLIENT', :NUM, :FLD, :ALIGN, 150, :COLOR, :TITLE, 1, :FONT_COLOR, 'Tahoma', 11, :STYLE)";
    struct Row {
        int num;
        const char *field, *title, *style;
        int align, color, fontColor;
    };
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
    dm->LoadGridLayout("MANAGER", grid.get());
    EXPECT_EQ(GridFieldNames, (QStringList{"NOM", "ID_CLIENT"}));
    EXPECT_EQ(GridFieldTitles, (QStringList{"Raison sociale", "Code"}));
    EXPECT_EQ(shown(grid.get()), (QStringList{"NOM", "ID_CLIENT"}));
    const DataSetColumn name = column(grid.get(), "NOM");
    EXPECT_EQ(name.alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(name.color, QColor(0, 255, 0));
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
    dm->SaveGridLayout("MANAGER", grid.get());
    EXPECT_EQ(stored("MANAGER", "GRDCLIENT"),
              (QStringList{"0 NOM 1 150 Raison sociale 0110", "2 ID_CLIENT 2 150 Code 1001"}));
}

TEST_F(GridLayoutsTest, LayoutFromTheSharedLists)
{
    auto grid = customerGrid();
    GridFieldNames = QStringList{"NOM", "SOLDE", "ID_CLIENT", "EXTRA"};
    GridFieldTitles = QStringList{"Nom du client", "Solde dû", "N°", "Autre"};
    dm->SaveGridLayoutFromLists("manager", grid.get());
    // Width, alignment and style from the grid's column, defaults for a field it lacks.
    EXPECT_EQ(stored("MANAGER", "GRDCLIENT"), (QStringList{"0 NOM 0 200 Nom du client 0000", "1 SOLDE 2 90 Solde dû 0110",
                                                          "2 ID_CLIENT 2 50 N° 0000", "3 EXTRA 0 40 Autre 0000"}));
    // Colour and font are the grid's own.
    EXPECT_EQ(storedValue("SOLDE", "FLD_COLOR"), colorRef(grid->palette().color(QPalette::Base)));
    EXPECT_EQ(storedValue("SOLDE", "FLD_FONT_SIZE"), grid->font().pointSize());

    dm->LoadGridLayout("MANAGER", grid.get());
    EXPECT_EQ(shown(grid.get()), (QStringList{"NOM", "SOLDE", "ID_CLIENT"}));
    EXPECT_EQ(column(grid.get(), "NOM").title, "Nom du client");

    // Empty lists change nothing.
    GridFieldNames.clear();
    GridFieldTitles.clear();
    dm->SaveGridLayoutFromLists("MANAGER", grid.get());
    EXPECT_EQ(stored("MANAGER", "GRDCLIENT").size(), 4);
}

TEST_F(GridLayoutsTest, AFailedSaveKeepsTheOldLayout)
{
    auto grid = customerGrid();
    dm->SaveGridLayout("MANAGER", grid.get());
    const QStringList before = stored("MANAGER", "GRDCLIENT");

    QList<DataSetColumn> cols = model(grid.get())->columns();
    cols.append(DataSetColumn{"A_FIELD_NAME_FAR_TOO_LONG", "Trop long", 60});
    model(grid.get())->setColumns(cols);
    EXPECT_THROW(dm->SaveGridLayout("MANAGER", grid.get()), DbError);
    // The delete made before the failure must not reach the next commit.
    db().commit();
    EXPECT_EQ(stored("MANAGER", "GRDCLIENT"), before);
}
