// The connection's writing transaction lives only from a unit's first statement that needs
// it to its commit or rollback: between units a station holds back nobody's old record
// versions, and the statements that write find it however they are written.
#include "kernel/db/Database.h"
#include "kernel/db/DbError.h"
#include "kernel/db/Query.h"
#include "kernel/db/QueryPlan.h"
#include "kernel/db/ScriptProcessor.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <functional>

using namespace test;

namespace {

class WritingTransaction : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tdb = new TempDatabase;
        tdb->run(QStringLiteral(
            "CREATE TABLE T_ROW (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER);"
            "CREATE TABLE T_LOG (WHAT VARCHAR(20));"
            "CREATE SEQUENCE G_T;"));
        // Procedures whose bodies hold ";": one statement each.
        run(tdb->db, "CREATE PROCEDURE P_WRITES RETURNS (N INTEGER) AS BEGIN "
                     "INSERT INTO T_LOG VALUES ('select'); N = 1; SUSPEND; END");
        run(tdb->db, "CREATE PROCEDURE P_EXEC AS BEGIN INSERT INTO T_LOG VALUES ('execute'); END");
        tdb->db.commit();
    }
    static void TearDownTestSuite()
    {
        delete tdb;
        tdb = nullptr;
    }
    void SetUp() override
    {
        run(db(), "DELETE FROM T_ROW");
        run(db(), "DELETE FROM T_LOG");
        run(db(), "INSERT INTO T_ROW (ID, N) VALUES (1, 0)");
        db().commit();
    }
    void TearDown() override { db().rollback(); }
    static Database &db() { return tdb->db; }
    static Database &other() { return tdb->other(); }
    static qint64 writing() { return WritingTransactionsOf(db(), other()); }

    static TempDatabase *tdb;
};

TempDatabase *WritingTransaction::tdb = nullptr;

} // namespace

TEST_F(WritingTransaction, OpensWithAUnitsFirstWriteAndEndsWithItsCommitOrRollback)
{
    // Reads of every kind between units.
    EXPECT_EQ(scalar(db(), "SELECT N FROM T_ROW WHERE ID = 1"), 0);
    EXPECT_GE(scalar(db(), "SELECT GEN_ID(G_T, 1) FROM RDB$DATABASE"), 1);
    EXPECT_FALSE(QueryPlan(db(), "SELECT * FROM T_ROW WHERE ID = 1").isEmpty());
    DataSet browsed = Query(db(), "SELECT ID FROM T_ROW").openInBlocks(1);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(writing(), 0);

    // A write opens it; the unit's reads see the unit's own writes, nobody else does.
    run(db(), "UPDATE T_ROW SET N = 5 WHERE ID = 1");
    EXPECT_TRUE(db().inTransaction());
    EXPECT_EQ(writing(), 1);
    EXPECT_EQ(scalar(db(), "SELECT N FROM T_ROW WHERE ID = 1"), 5);
    EXPECT_EQ(scalar(other(), "SELECT N FROM T_ROW WHERE ID = 1"), 0);
    db().commit();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(writing(), 0);
    EXPECT_EQ(scalar(other(), "SELECT N FROM T_ROW WHERE ID = 1"), 5);
    // The commit left the browsing cursor where it was.
    EXPECT_EQ(browsed.recordCount(), 1);

    run(db(), "UPDATE T_ROW SET N = 6 WHERE ID = 1");
    db().rollback();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(writing(), 0);
    EXPECT_EQ(scalar(db(), "SELECT N FROM T_ROW WHERE ID = 1"), 5);

    // A commit or rollback with nothing written ends nothing and starts nothing.
    db().commit();
    db().rollback();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(writing(), 0);

    // A unit marked running reads in its writing transaction from its first statement on.
    db().beginUnit();
    EXPECT_EQ(scalar(db(), "SELECT N FROM T_ROW WHERE ID = 1"), 5);
    EXPECT_TRUE(db().inTransaction());
    db().endUnit();
    db().commit();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(writing(), 0);
}

TEST_F(WritingTransaction, AConnectionBetweenUnitsHoldsBackNoOtherStationsRecordVersions)
{
    // The station has read, browses a list still half read, and has saved once.
    run(db(), "INSERT INTO T_ROW (ID, N) VALUES (2, 0)");
    db().commit();
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM T_ROW"), 2);
    DataSet browsed = Query(db(), "SELECT ID FROM T_ROW ORDER BY ID").openInBlocks(1);
    ASSERT_EQ(browsed.field("ID").asInteger(), 1);

    // Another station changes one row 3 000 times: its old versions go as they come.
    const qint64 versions = BackVersionsAfterUpdates(other(), "T_ROW", "UPDATE T_ROW SET N = N + 1 WHERE ID = 2");
    EXPECT_GE(versions, 0) << "the statistics tool gave no figure";
    EXPECT_LE(versions, 1);
    EXPECT_EQ(scalar(db(), "SELECT N FROM T_ROW WHERE ID = 2"), 3000);
    EXPECT_EQ(writing(), 0);
}

TEST_F(WritingTransaction, EveryStatementThatWritesRunsInTheWritingTransaction)
{
    struct Case {
        const char *what;
        std::function<void()> run;
        bool writes;      // a writing transaction is open after it
        qint64 logged;    // T_LOG rows the commit stores
    };
    const auto open = [](const char *sql) { return [sql] { Query(db(), sql).open(); }; };
    const auto exec = [](const char *sql) { return [sql] { Query(db(), sql).exec(); }; };
    const Case cases[] = {
        // A generator's step is no write of a transaction: the engine takes it in a read.
        {"generator by GEN_ID", open("SELECT GEN_ID(G_T, 1) FROM RDB$DATABASE"), false, 0},
        {"generator by NEXT VALUE FOR", open("SELECT NEXT VALUE FOR G_T FROM RDB$DATABASE"), false, 0},
        {"selectable procedure that writes, opened", open("SELECT N FROM P_WRITES"), true, 1},
        {"executed procedure", exec("EXECUTE PROCEDURE P_EXEC"), true, 1},
        {"insert returning", open("INSERT INTO T_ROW (ID, N) VALUES (7, 7) RETURNING ID"), true, 0},
        {"select with lock", open("SELECT N FROM T_ROW WHERE ID = 1 WITH LOCK"), true, 0},
        {"block that writes", exec("EXECUTE BLOCK AS BEGIN INSERT INTO T_LOG VALUES ('block'); END"), true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_THROW(c.run());
        EXPECT_EQ(db().inTransaction(), c.writes);
        db().commit();
        EXPECT_EQ(scalar(other(), "SELECT COUNT(*) FROM T_LOG"), c.logged);
        run(db(), "DELETE FROM T_LOG");
        run(db(), "DELETE FROM T_ROW WHERE ID <> 1");
        db().commit();
    }
}

TEST_F(WritingTransaction, ScriptsChangeTheMetadataAndEndTheirUnit)
{
    ScriptProcessor(db(), "CREATE TABLE T_NEW (ID INTEGER); COMMIT; INSERT INTO T_NEW VALUES (1); COMMIT;").execute();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(scalar(other(), "SELECT COUNT(*) FROM T_NEW"), 1);
    other().disconnect();  // the other station lets go of the table it read, prepared statements included
    ScriptProcessor(db(), "DROP TABLE T_NEW; COMMIT;").execute();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_NEW'"), 0);
}
