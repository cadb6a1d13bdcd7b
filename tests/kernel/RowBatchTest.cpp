// Rows inserted a block at a time: whole blocks and the rest, NULLs, amounts and texts
// converted as a plain INSERT converts them, text that looks like SQL or parameters kept
// as it is, and a refused row failing the block.
#include "kernel/Amount.h"
#include "kernel/db/DbError.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowBatch.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class RowBatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tdb.run(QStringLiteral("CREATE DOMAIN CHAR_40 AS VARCHAR(40) CHARACTER SET WIN1252 COLLATE WIN1252;"
                               "CREATE TABLE WORK_ROWS (ID INTEGER NOT NULL, D DATE, T TIME, LIBELLE CHAR_40, "
                               "MT DECIMAL(15,2), QT DECIMAL(15,4))"));
    }
    static QStringList rows(Database &db, const QString &sql)
    {
        QStringList out;
        DataSet ds = Query(db, sql).open();
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList cells;
            for (int c = 0; c < ds.fieldCount(); ++c)
                cells << (ds.field(c).isNull() ? QStringLiteral("NULL") : ds.field(c).asString());
            out << cells.join(u'|');
        }
        return out;
    }
    test::TempDatabase tdb;
};

TEST_F(RowBatchTest, WholeBlocksAndTheRestGoInAsPlainInserts)
{
    const QStringList columns = {"ID", "D", "T", "LIBELLE", "MT", "QT"};
    {
        RowBatch batch(tdb.db, "WORK_ROWS", columns, 4);
        for (int i = 1; i <= 10; ++i)
            batch.add({i, QDate(2026, 3, i), i % 3 ? QVariant(QTime(8, i)) : QVariant(), QStringLiteral("LIGNE %1").arg(i),
                       QVariant::fromValue(Amount::fromText(u"1.2355") * Amount(i)), QVariant::fromValue(Amount::fromText(u"0.1234"))});
        // The two blocks of four are in; the last two wait for the flush.
        EXPECT_EQ(Query(tdb.db, "SELECT COUNT(*) FROM WORK_ROWS").open().field(0).asInteger(), 8);
        batch.flush();
    }
    Query plain(tdb.db, "INSERT INTO WORK_ROWS (ID, MT, QT, LIBELLE) VALUES (:ID, :MT, :QT, :L)");
    plain.setParam("ID", 100);
    plain.setParam("MT", Amount::fromText(u"1.2355"));
    plain.setParam("QT", Amount::fromText(u"0.1234"));
    plain.setParam("L", QStringLiteral("Crédit N° 1"));
    plain.exec();
    RowBatch odd(tdb.db, "WORK_ROWS", columns);
    odd.add({101, QVariant(), QVariant(), QStringLiteral("Crédit N° 1"), QVariant::fromValue(Amount::fromText(u"1.2355")),
             QVariant::fromValue(Amount::fromText(u"0.1234"))});
    // Quotes, ";" and ":NAME" in a text are values, never statement text.
    odd.add({102, QVariant(), QVariant(), QStringLiteral("O'Hara; DROP TABLE X :R0_0 \"q\""), QVariant(), QVariant()});
    odd.flush();

    const QStringList all = rows(tdb.db, "SELECT ID, D, T, LIBELLE, MT, QT FROM WORK_ROWS ORDER BY ID");
    ASSERT_EQ(all.size(), 13);
    EXPECT_EQ(all[0], rows(tdb.db, "SELECT 1, DATE '2026-03-01', TIME '08:01', 'LIGNE 1', CAST(1.2355 AS DECIMAL(15,2)), "
                                   "CAST(0.1234 AS DECIMAL(15,4)) FROM RDB$DATABASE").value(0));
    EXPECT_EQ(all[2].section(u'|', 2, 2), QStringLiteral("NULL"));
    EXPECT_EQ(all[9].section(u'|', 0, 0), QStringLiteral("10"));
    EXPECT_EQ(all[9].section(u'|', 3, 3), QStringLiteral("LIGNE 10"));
    // The same conversion as the plain insert.
    EXPECT_EQ(all[10].section(u'|', 3), all[11].section(u'|', 3));
    EXPECT_EQ(all[12].section(u'|', 3, 3), QStringLiteral("O'Hara; DROP TABLE X :R0_0 \"q\""));
}

TEST_F(RowBatchTest, ARefusedRowFailsItsBlock)
{
    RowBatch batch(tdb.db, "WORK_ROWS", {"ID", "LIBELLE"}, 3);
    batch.add({1, QStringLiteral("A")});
    batch.add({QVariant(), QStringLiteral("B")});
    EXPECT_THROW(batch.add({3, QStringLiteral("C")}), DbError);
    EXPECT_THROW(batch.add({4}), DbError);
}

} // namespace
