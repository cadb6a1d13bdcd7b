// The users' grid layouts as stored: a save is read back column for column, under the
// user's and the grid's names in upper case, and a second save replaces the first.
#include "kernel/db/Query.h"
#include "rules/GridLayoutStore.h"
#include "RulesFixture.h"

#include <gtest/gtest.h>

namespace {

class GridLayoutStoreTest : public test::RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        Query(db(), "DELETE FROM T_GRID").exec();
        db().commit();
    }
    void TearDown() override
    {
        RulesTest::TearDown();
        Query(db(), "DELETE FROM T_GRID").exec();
        db().commit();
    }
    // The rows of T_GRID as "user grid num field charset", in the order of the key.
    QStringList rows()
    {
        DataSet ds = Query(db(), "SELECT USER_NAME, GRID_NAME, NUM, FLD_NAME, FLD_FONT_CHARSET FROM T_GRID "
                                     "ORDER BY USER_NAME, GRID_NAME, NUM")
                         .open();
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(ds.field("USER_NAME").asString().trimmed(), ds.field("GRID_NAME").asString().trimmed(),
                            ds.field("NUM").asString(), ds.field("FLD_NAME").asString().trimmed(),
                            ds.field("FLD_FONT_CHARSET").asString());
        return out;
    }
};

GridLayoutColumn column(int num, const char *field, const char *title, int align, int width, qint64 color, const char *font,
                        int size, qint64 fontColor, const char *style)
{
    GridLayoutColumn c;
    c.num = num;
    c.field = QString::fromUtf8(field);
    c.title = QString::fromUtf8(title);
    c.align = align;
    c.width = width;
    c.color = color;
    c.fontName = QString::fromUtf8(font);
    c.fontSize = size;
    c.fontColor = fontColor;
    c.fontStyle = QString::fromUtf8(style);
    return c;
}

TEST_F(GridLayoutStoreTest, ASavedLayoutIsReadBackAndASecondSaveReplacesIt)
{
    GridLayoutStore store(db());
    // Red background (0x0000FF in BBGGRR), blue text (0xFF0000); the third column keeps a
    // place left by a hidden one.
    const QList<GridLayoutColumn> first{
        column(0, "ID_CLIENT", "N°", 2, 50, 0xFFFFFF, "Arial", 9, 0, "0000"),
        column(1, "NOM", "Désignation", 0, 200, 0xFFFFFF, "Arial", 9, 0, "1000"),
        column(3, "SOLDE", "Solde", 2, 90, 0x0000FF, "Tahoma", 11, 0xFF0000, "0110"),
    };
    EXPECT_FALSE(store.Has("manager", "grdClient"));
    store.Replace("manager", "grdClient", first);
    db().commit();

    EXPECT_TRUE(store.Has("MANAGER", "GRDCLIENT"));
    EXPECT_TRUE(store.Has("Manager", "grdclient"));
    EXPECT_FALSE(store.Has("CLERK", "GRDCLIENT"));
    EXPECT_FALSE(store.Has("MANAGER", "GRDFACT"));
    EXPECT_EQ(store.Read("MANAGER", "GRDCLIENT"), first);
    EXPECT_EQ(rows(), (QStringList{"MANAGER GRDCLIENT 0 ID_CLIENT 1", "MANAGER GRDCLIENT 1 NOM 1",
                                   "MANAGER GRDCLIENT 3 SOLDE 1"}));

    // Another user's layout of the same grid stays apart.
    const QList<GridLayoutColumn> clerks{column(0, "NOM", "Client", 0, 120, 0xFFFFFF, "Arial", 9, 0, "0000")};
    store.Replace("clerk", "grdClient", clerks);
    db().commit();

    // Saved again: two columns in a new order, the old rows gone.
    const QList<GridLayoutColumn> second{
        column(0, "SOLDE", "Solde dû", 1, 70, 0x00FF00, "Arial", 10, 0, "0001"),
        column(1, "ID_CLIENT", "Code", 0, 40, 0xFFFFFF, "Arial", 9, 0, "0000"),
    };
    store.Replace("MANAGER", "GRDCLIENT", second);
    db().commit();
    EXPECT_EQ(store.Read("manager", "grdClient"), second);
    EXPECT_EQ(store.Read("CLERK", "GRDCLIENT"), clerks);
    EXPECT_EQ(rows(), (QStringList{"CLERK GRDCLIENT 0 NOM 1", "MANAGER GRDCLIENT 0 SOLDE 1",
                                   "MANAGER GRDCLIENT 1 ID_CLIENT 1"}));
}

TEST_F(GridLayoutStoreTest, TextsAreCutToTheTablesWidthsAndEmptyValuesReadAsNone)
{
    GridLayoutStore store(db());
    GridLayoutColumn c = column(0, "NOM", "", 0, 0, 0, "", 0, 0, "0000");
    c.title = QString(45, QLatin1Char('T'));
    c.fontName = QString(41, QLatin1Char('F'));
    c.width.reset();
    c.color.reset();
    c.fontColor.reset();
    store.Replace("MANAGER", "GRDCLIENT", {c});
    db().commit();

    const QList<GridLayoutColumn> read = store.Read("MANAGER", "GRDCLIENT");
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].title, QString(40, QLatin1Char('T')));
    EXPECT_EQ(read[0].fontName, QString(40, QLatin1Char('F')));
    EXPECT_FALSE(read[0].width.has_value());
    EXPECT_FALSE(read[0].color.has_value());
    EXPECT_FALSE(read[0].fontColor.has_value());
    EXPECT_TRUE(store.Read("NOBODY", "GRDCLIENT").isEmpty());
}

} // namespace
