/*
 * Checks the data set that an opened query returns, and the model that shows it in a grid. The
 * cases share one small database but open their own data sets, so cursors and filters do not pass
 * from one to another. Rows are read through a cursor: moving, locating, filtering and refreshing
 * change the current row, and field() reads from it. The last case joins the model to a view and
 * checks that the grid's current row and the data set's cursor stay on the same record.
 */
#include "kernel/db/DataSet.h"
#include "ui/DataSetModel.h"
#include "kernel/db/DbError.h"
#include "kernel/db/Query.h"
#include "support/TestDatabase.h"

#include <QTableView>
#include <gtest/gtest.h>

using test::TempDatabase;

namespace {

// Five customers and two regions, shared by the cases; each case reads them and changes
// nothing, or puts back what it changed.
class DataSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tdb = new TempDatabase;
        tdb->run(QStringLiteral(
            "CREATE TABLE CLI (ID INTEGER NOT NULL, NOM VARCHAR(40) CHARACTER SET WIN1252, ID_WIL INTEGER,"
            " SOLDE NUMERIC(15,2), DATEC DATE);"
            "CREATE TABLE WIL (ID_WIL INTEGER, LIBELLE VARCHAR(30) CHARACTER SET WIN1252);"));
        // Rows go in once the tables are committed.
        tdb->run(QStringLiteral(
            "INSERT INTO CLI VALUES (1, 'Benali', 16, 100.50, '2026-01-05');"
            "INSERT INTO CLI VALUES (2, 'benamar', 31, -20.25, '2026-01-06');"
            "INSERT INTO CLI VALUES (3, 'Chérif', 16, 0, NULL);"
            "INSERT INTO CLI VALUES (4, 'Djamel', 99, 7.10, '2026-02-01');"
            "INSERT INTO CLI VALUES (5, 'Élise', NULL, NULL, '2026-03-01');"
            "INSERT INTO WIL VALUES (16, 'Alger');"
            "INSERT INTO WIL VALUES (31, 'Oran');"));
    }
    static void TearDownTestSuite()
    {
        delete tdb;
        tdb = nullptr;
    }
    // Each call runs the query anew. The sort puts customer n at position n - 1, and the row
    // numbers expected in the cases rest on that.
    static DataSet customers(const QString &where = {})
    {
        return Query(tdb->db, "SELECT ID, NOM, ID_WIL, SOLDE, DATEC FROM CLI " + where + " ORDER BY ID").open();
    }
    // Walks the whole set with its own cursor and so leaves it past the end. A caller that needs
    // its place must move back afterwards.
    static QList<qint64> ids(DataSet &ds)
    {
        QList<qint64> out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field("ID").asInteger();
        return out;
    }
    static TempDatabase *tdb;
};

TempDatabase *DataSetTest::tdb = nullptr;

} // namespace

TEST_F(DataSetTest, NavigationStopsAtBothEnds)
{
    DataSet ds = customers();
    EXPECT_EQ(ds.recordCount(), 5);
    // Positions count from zero.
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ids(ds), (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.field("ID").asInteger(), 5);  // stays on the last row past the end
    ds.last();
    // Moving to the last row is not the same as running past it: the customer is the same, but eof
    // is cleared.
    EXPECT_FALSE(ds.eof());
    ds.prior();
    EXPECT_EQ(ds.field("NOM").asString(), QStringLiteral("Djamel"));
    ds.first();
    // Going back from the first row stays on it and only sets bof.
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.field("ID").asInteger(), 1);
    EXPECT_EQ(ds.field("solde").asAmount(), Amount::fromText(u"100.5"));  // names ignore case
    EXPECT_THROW(ds.field("NO_SUCH"), DbError);

    // An empty set is at both ends at once. Its known fields read as null, whereas an unknown
    // field name raises an error.
    DataSet none = customers("WHERE ID < 0");
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(none.eof());
    EXPECT_TRUE(none.bof());
    EXPECT_TRUE(none.field("ID").isNull());
    EXPECT_EQ(none.field("NOM").asString(), QString());
}

TEST_F(DataSetTest, LocateByValuesWithCaseAndPartialOptions)
{
    DataSet ds = customers();
    struct Case {
        const char *fields;
        QVariantList values;
        LocateOptions options;
        int id;  // 0: not found
    };
    // With several fields, all of them must match: region 31 with Chérif fails because he is in
    // region 16. A partial key is a beginning, so "ben" skips Benali by its capital and finds
    // customer 2, while "BENA" without regard to case stops at customer 1. Text is compared with
    // an amount by value, so "7.1" finds 7.10. A null finds the missing balance of customer 5, not
    // the zero of customer 3.
    const Case cases[] = {
        {"NOM", {"benali"}, 0, 0},
        {"NOM", {"benali"}, LocateCaseInsensitive, 1},
        {"NOM", {"Ben"}, LocatePartialKey, 1},
        {"NOM", {"ben"}, LocatePartialKey, 2},
        {"NOM", {"BENA"}, LocateCaseInsensitive | LocatePartialKey, 1},
        {"NOM", {"Chérif"}, 0, 3},
        {"ID_WIL;NOM", {16, "Chérif"}, 0, 3},
        {"ID_WIL;NOM", {31, "Chérif"}, 0, 0},
        {"SOLDE", {QVariant::fromValue(Amount::fromText(u"-20.25"))}, 0, 2},
        {"SOLDE", {"7.1"}, 0, 4},
        {"SOLDE", {QVariant()}, 0, 5},
        {"DATEC", {QDate(2026, 2, 1)}, 0, 4},
        {"ID", {qint64(3)}, 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((QString::fromLatin1(c.fields) + " " + c.values.value(c.values.size() - 1).toString()).toStdString());
        // Starts from the last row, customer 5, so finding an earlier one proves that the search
        // does not begin at the cursor.
        ds.setRecNo(4);
        EXPECT_EQ(ds.locate(c.fields, c.values, c.options), c.id != 0);
        EXPECT_EQ(ds.field("ID").asInteger(), c.id ? c.id : 5);  // not found: stays in place
    }
}

TEST_F(DataSetTest, FilterBookmarkAndRefreshKeepThePlace)
{
    DataSet ds = customers();
    // Keeps 100.50 and 7.10. The negative, the zero and the missing balance all fail the test.
    ds.setFilter([](const RowRef &r) { return r.field("SOLDE").asAmount() > Amount(); });
    EXPECT_EQ(ids(ds), (QList<qint64>{1, 4}));
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_FALSE(ds.locate("ID", 2));  // filtered out
    ds.clearFilter();
    EXPECT_EQ(ds.recordCount(), 5);

    ds.locate("ID", 4);
    const DataSet::Bookmark mark = ds.bookmark();
    ds.first();
    EXPECT_TRUE(ds.gotoBookmark(mark));
    EXPECT_EQ(ds.field("ID").asInteger(), 4);

    // Another station adds a row before ours: the refresh stays on customer 4 by its key,
    // and without a key on the same position.
    Database &other = tdb->other();
    // Number 0 sorts before the others, so customer 4 moves from position 3 to 4. The commit is
    // what lets the refresh see the new row.
    Query(other, "INSERT INTO CLI (ID, NOM) VALUES (0, 'Aaron')").exec();
    other.commit();
    ds.setKeyFields("ID");
    ds.refresh();
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_EQ(ds.field("ID").asInteger(), 4);
    EXPECT_EQ(ds.recNo(), 4);
    ds.setKeyFields(QString());
    ds.refresh();
    EXPECT_EQ(ds.recNo(), 4);
    // Also puts the shared table back to five customers for the other cases.
    Query(other, "DELETE FROM CLI WHERE ID = 0").exec();
    other.commit();
    // The set still holds six rows, so this is position 5. After the refresh only positions 0 to 4
    // exist.
    ds.last();
    ds.refresh();  // the last row went: the cursor goes to the new last one
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(ds.field("ID").asInteger(), 5);

    // A refresh runs the statement with the values it was opened with.
    Query q(tdb->db, "SELECT ID FROM CLI WHERE ID_WIL = :W ORDER BY ID");
    q.setParam("W", 16);
    DataSet byRegion = q.open();
    // Changed after the opening, so it must have no effect: region 16 gives customers 1 and 3,
    // where 31 would give customer 2.
    q.setParam("W", 31);
    byRegion.refresh();
    EXPECT_EQ(ids(byRegion), (QList<qint64>{1, 3}));
}

TEST_F(DataSetTest, CalculatedAndLookupFieldsFollowEachRow)
{
    DataSet ds = customers();
    const DataSet regions = Query(tdb->db, "SELECT ID_WIL, LIBELLE FROM WIL").open();
    // Finds the region whose ID_WIL equals the customer's and takes its LIBELLE. Region 99 does
    // not exist and Élise has none, so both labels end in empty brackets.
    ds.addLookupField("REGION", "ID_WIL", regions, "ID_WIL", "LIBELLE");
    ds.addCalculatedField("DOUBLE_SOLDE", FieldKind::Numeric, [](const RowRef &r) {
        return QVariant::fromValue(r.field("SOLDE").asAmount() + r.field("SOLDE").asAmount());
    });
    // Reads REGION, itself a lookup field, so one computed field can build on another added before
    // it.
    ds.addCalculatedField("LABEL", FieldKind::Text, [](const RowRef &r) {
        return r.field("NOM").asString() + " (" + r.field("REGION").asString() + ")";
    });
    const QStringList expected = {"Benali (Alger)", "benamar (Oran)", "Chérif (Alger)", "Djamel ()", "Élise ()"};
    QStringList labels;
    for (ds.first(); !ds.eof(); ds.next())
        labels << ds.field("LABEL").asString();
    EXPECT_EQ(labels, expected);
    ds.first();
    EXPECT_EQ(ds.field("DOUBLE_SOLDE").asAmount(), Amount(201));
    EXPECT_TRUE(ds.fieldDef(ds.fieldIndex("REGION")).calculated);
    ds.locate("ID", 4);
    EXPECT_TRUE(ds.field("REGION").isNull());

    // They survive a refresh.
    ds.refresh();
    EXPECT_EQ(ds.field("LABEL").asString(), QStringLiteral("Djamel ()"));
}

TEST_F(DataSetTest, ModelShowsVisibleColumnsAndFollowsTheGrid)
{
    // The grid becomes the model's parent and deletes it, so the test must not.
    auto *model = new DataSetModel;
    QTableView grid;
    model->setParent(&grid);
    model->setDataSet(customers());
    // Until columns are set, the model shows the five fields of the query, and the numeric one is
    // aligned right.
    EXPECT_EQ(model->columnCount(), 5);
    EXPECT_EQ(model->data(model->index(0, 3), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));

    DataSetColumn solde{"SOLDE", "Solde", 90, Qt::AlignRight | Qt::AlignVCenter};
    solde.color = Qt::yellow;
    solde.format = [](const Field &f) { return f.asAmount().toFixed(2); };
    DataSetColumn hidden{"ID", "Code", 40};
    hidden.visible = false;
    DataSetColumn nom{"NOM", "Nom", 150};
    QFont bold;
    bold.setBold(true);
    nom.font = bold;
    // The hidden column takes no place, but GONE keeps one although no such field exists, and its
    // cells are blank. That leaves NOM at 0, SOLDE at 1 and GONE at 2.
    model->setColumns({hidden, nom, solde, {"GONE", "Absent", 30}});
    model->attachView(&grid);

    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nom"));
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QStringLiteral("100.50"));
    EXPECT_EQ(model->data(model->index(1, 1)).toString(), QStringLiteral("-20.25"));
    EXPECT_EQ(model->data(model->index(2, 0)).toString(), QStringLiteral("Chérif"));
    EXPECT_EQ(model->data(model->index(0, 2)).toString(), QString());
    EXPECT_EQ(model->data(model->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_TRUE(model->data(model->index(0, 0), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model->visibleColumnOf("ID"), -1);
    EXPECT_EQ(model->visibleColumnOf("solde"), 1);
    EXPECT_EQ(grid.columnWidth(0), 150);

    // Selecting a row in the grid moves the cursor of the data set.
    grid.setCurrentIndex(model->index(3, 0));
    EXPECT_EQ(model->dataSet().field("NOM").asString(), QStringLiteral("Djamel"));
    // With a key, the refresh finds customer 4 again and the grid stays on that row.
    model->dataSet().setKeyFields("ID");
    model->refresh();
    EXPECT_EQ(grid.currentIndex().row(), 3);
    EXPECT_EQ(model->dataSet().field("ID").asInteger(), 4);

    // Customers 4 and 5 remain. The current customer, 4, goes from row 3 to row 0, and the grid's
    // selection must follow.
    model->setFilter([](const RowRef &r) { return r.field("ID").asInteger() >= 4; });
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 0);
}
