// Data sets read in blocks on a real database: a table of more rows than one block; moves,
// searches and counts that need more rows read them; commits, rollbacks and a lost
// connection in the middle leave every row to read; the grid's model shows the rows read
// and asks for more.
#include "kernel/db/DataSet.h"
#include "kernel/db/Database.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "support/TestDatabase.h"

#include <QTableView>
#include <gtest/gtest.h>

using test::TempDatabase;

namespace {

constexpr int Rows = 250;
constexpr int Block = 100;

class BlockRead : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tdb = new TempDatabase;
        tdb->run(QStringLiteral("CREATE TABLE DOC (ID INTEGER NOT NULL, NUM CHAR(6), AMOUNT NUMERIC(15,2));"
                                "CREATE TABLE NOTE (ID INTEGER)"));
        Query insert(tdb->db, QStringLiteral("INSERT INTO DOC VALUES (:ID, :NUM, :AMOUNT)"));
        for (int id = 1; id <= Rows; ++id) {
            insert.setParam(QStringLiteral("ID"), id);
            insert.setParam(QStringLiteral("NUM"), QStringLiteral("%1").arg(id * 10, 6, 10, QLatin1Char('0')));
            insert.setParam(QStringLiteral("AMOUNT"), Amount::fromText(QStringLiteral("%1.25").arg(id)));
            insert.exec();
        }
        tdb->db.commit();
    }
    static void TearDownTestSuite()
    {
        delete tdb;
        tdb = nullptr;
    }
    void TearDown() override { tdb->db.rollback(); }

    static DataSet ascending() { return Query(tdb->db, "SELECT ID, NUM, AMOUNT FROM DOC ORDER BY NUM").openInBlocks(Block); }
    static qint64 id(const DataSet &ds) { return ds.field("ID").asInteger(); }
    static QList<qint64> forward(DataSet &ds)
    {
        QList<qint64> out;
        for (ds.first(); !ds.eof(); ds.next())
            out << id(ds);
        return out;
    }
    static QList<qint64> oneTo(int n)
    {
        QList<qint64> out;
        for (int i = 1; i <= n; ++i)
            out << i;
        return out;
    }
    static TempDatabase *tdb;
};

TempDatabase *BlockRead::tdb = nullptr;

TEST_F(BlockRead, FromTheStartOneBlockIsReadAndEveryMoveSearchAndCountReadsWhatItNeeds)
{
    DataSet ds = ascending();
    EXPECT_EQ(ds.fetchedCount(), Block);
    EXPECT_TRUE(ds.canFetchMore());
    EXPECT_EQ(id(ds), 1);
    EXPECT_FALSE(ds.isEmpty());
    // Next past the block reads the next one.
    ds.setRecNo(Block - 1);
    ds.next();
    EXPECT_EQ(id(ds), Block + 1);
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.fetchedCount(), 2 * Block);
    // A search finds a row beyond the rows read, and the text search the first from the top.
    ASSERT_TRUE(ds.locate("NUM", QStringLiteral("002300")));
    EXPECT_EQ(id(ds), 230);
    EXPECT_EQ(ds.recNo(), 229);
    ASSERT_TRUE(ds.locate("NUM", QStringLiteral("0012"), LocatePartialKey));
    EXPECT_EQ(id(ds), 120);   // 001200, before 001210..001290
    EXPECT_FALSE(ds.locate("ID", 9999));
    EXPECT_EQ(id(ds), 120);
    // The count, the last row and a walk see every row once, in order.
    DataSet counted = ascending();
    EXPECT_EQ(counted.recordCount(), Rows);
    DataSet last = ascending();
    last.last();
    EXPECT_EQ(id(last), Rows);
    last.next();
    EXPECT_TRUE(last.eof());
    DataSet walked = ascending();
    EXPECT_EQ(forward(walked), oneTo(Rows));
    // A copy holds every row; a value far down is read on request.
    const DataSet copy = ascending();
    DataSet second = copy;
    EXPECT_EQ(second.recordCount(), Rows);
    EXPECT_EQ(ascending().fieldAt(Rows - 1, "AMOUNT").asAmount(), Amount::fromText(u"250.25"));
    // A filter applies to every row.
    DataSet filtered = ascending();
    filtered.setFilter([](const RowRef &r) { return r.field("ID").asInteger() % 50 == 0; });
    EXPECT_EQ(forward(filtered), (QList<qint64>{50, 100, 150, 200, 250}));
}

// A statement counts once when it runs, however many rows and blocks it hands out.
TEST_F(BlockRead, EachStatementRunCountsOnceWhateverItReads)
{
    Database &db = tdb->db;
    const quint64 start = db.statementsRun();
    EXPECT_EQ(Query(db, "SELECT ID FROM DOC").open().recordCount(), Rows);
    EXPECT_EQ(db.statementsRun(), start + 1);
    DataSet blocks = ascending();
    EXPECT_EQ(blocks.recordCount(), Rows);   // three blocks
    EXPECT_EQ(db.statementsRun(), start + 2);
    Query(db, "INSERT INTO NOTE VALUES (3)").exec();
    EXPECT_EQ(db.statementsRun(), start + 3);
}

// A calculated field may look at the rows read before its own, block after block, and reads
// none more: each row's running sum of the amounts read so far.
TEST_F(BlockRead, ACalculatedFieldSeesTheRowsReadSoFar)
{
    DataSet ds = ascending();
    ds.addCalculatedField(QStringLiteral("READ"), FieldKind::Integer, [](const RowRef &r) {
        EXPECT_GT(r.dataSet().readRowCount(), r.index());
        return QVariant(qlonglong(r.dataSet().readRowCount()));
    });
    EXPECT_EQ(ds.field("READ").asInteger(), Block);
    ds.setRecNo(Block);   // the second block: read with it, the calculation sees both
    EXPECT_EQ(ds.field("READ").asInteger(), 2 * Block);
    EXPECT_EQ(ds.fetchedCount(), 2 * Block);
}

// The cursors read in the browsing transaction: the writing one commits and rolls back
// under them without their reading a row more, and they go on where they stood.
TEST_F(BlockRead, CommitsAndRollbacksLeaveTheCursorsWhereTheyStandWithoutReadingTheirRest)
{
    Database &db = tdb->db;
    DataSet start = ascending();
    DataSet other = ascending();
    other.next();
    ASSERT_TRUE(start.canFetchMore());
    const quint64 before = db.rowsFetched();
    Query(db, "INSERT INTO NOTE VALUES (1)").exec();
    db.commit();
    Query(db, "INSERT INTO NOTE VALUES (2)").exec();
    db.rollback();
    EXPECT_EQ(db.rowsFetched(), before);
    EXPECT_EQ(start.fetchedCount(), Block);
    EXPECT_EQ(forward(start), oneTo(Rows));
    EXPECT_EQ(db.rowsFetched(), before + Rows - Block);
    EXPECT_EQ(other.recordCount(), Rows);
    // The commit kept its own work; the rollback undid its own.
    EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM NOTE").open().field(0).asInteger(), 1);

    // The browsing transaction sees what is committed, not what is being written.
    Query(db, "INSERT INTO DOC VALUES (9999, '999999', 1)").exec();
    EXPECT_EQ(ascending().recordCount(), Rows);
    db.commit();
    EXPECT_EQ(ascending().recordCount(), Rows + 1);
    tdb->run(QStringLiteral("DELETE FROM NOTE; DELETE FROM DOC WHERE ID=9999"));
}

// A connection that goes while a cursor is half read: its next read runs the statement again
// on a new connection and goes on after the rows it had handed out.
TEST_F(BlockRead, AConnectionLostUnderACursorIsMadeAgainAndTheReadGoesOn)
{
    Database &db = tdb->db;
    DataSet ds = ascending();
    ASSERT_EQ(ds.fetchedCount(), Block);
    db.disconnect();
    EXPECT_EQ(forward(ds), oneTo(Rows));
    EXPECT_TRUE(db.connected());
}

// A cursor run again (a change of the metadata, a connection made again) goes on after the
// last row it handed out, whatever another station added or deleted above it meanwhile:
// every row once, in order; a row added above the place is not among the rows to come.
TEST_F(BlockRead, ACursorRunAgainGoesOnAfterItsLastRowWhateverChangedAboveIt)
{
    struct Case {
        const char *name;
        const char *change;
        const char *undo;
    };
    const Case cases[] = {
        {"a row added above", "INSERT INTO DOC VALUES (900, '000005', 1)", "DELETE FROM DOC WHERE ID=900"},
        {"a row deleted above", "DELETE FROM DOC WHERE ID=3", "INSERT INTO DOC VALUES (3, '000030', 3.25)"},
        {"the last row handed out deleted", "DELETE FROM DOC WHERE ID=100",
         "INSERT INTO DOC VALUES (100, '001000', 100.25)"},
        {"rows added and deleted above", "INSERT INTO DOC VALUES (900, '000005', 1); INSERT INTO DOC VALUES (901, '000006', 1); DELETE FROM DOC WHERE ID=3",
         "DELETE FROM DOC WHERE ID>=900; INSERT INTO DOC VALUES (3, '000030', 3.25)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool keyed : {true, false}) {
            SCOPED_TRACE(keyed ? "by its key" : "by the whole row");
            DataSet ds = ascending();
            if (keyed)
                ds.setKeyFields(QStringLiteral("ID"));
            ASSERT_EQ(ds.fetchedCount(), Block);
            tdb->run(QString::fromLatin1(c.change));
            tdb->db.releaseBrowsing();
            EXPECT_EQ(forward(ds), oneTo(Rows));
            tdb->run(QString::fromLatin1(c.undo));
        }
    }
    // A connection made again finds its place the same way.
    DataSet ds = ascending();
    ds.setKeyFields(QStringLiteral("ID"));
    tdb->run(QStringLiteral("DELETE FROM DOC WHERE ID=3"));
    tdb->db.disconnect();
    EXPECT_EQ(forward(ds), oneTo(Rows));
    tdb->run(QStringLiteral("INSERT INTO DOC VALUES (3, '000030', 3.25)"));
}

TEST_F(BlockRead, TheGridShowsTheRowsReadAndAsksForMoreAsItScrolls)
{
    QTableView view;
    view.resize(300, 200);
    DataSetModel model;
    model.setDataSet(ascending());
    model.attachView(&view);
    view.show();
    EXPECT_EQ(model.rowCount(), Block);
    EXPECT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 2 * Block);
    // Scrolling to the bottom reads the rest.
    ASSERT_TRUE(test::waitFor([&] {
        view.scrollToBottom();
        return model.rowCount() == Rows;
    }));
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(model.data(model.index(Rows - 1, 0)).toString(), QStringLiteral("250"));

    // A search beyond the rows shown shows the rows up to it and makes it current.
    model.setDataSet(ascending());
    EXPECT_EQ(model.rowCount(), Block);
    ASSERT_TRUE(model.dataSet().locate("ID", 240));
    model.syncViewToCursor();
    EXPECT_GE(model.rowCount(), 240);
    EXPECT_EQ(view.currentIndex().row(), 239);
    // A refresh starts again from one block and stays on the row.
    model.refresh();
    EXPECT_EQ(model.dataSet().field("ID").asInteger(), 240);
    EXPECT_EQ(view.currentIndex().row(), 239);
}

} // namespace
