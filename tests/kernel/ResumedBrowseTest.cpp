// A list read in blocks in an order that many rows share (a date, a name), its connection
// lost after some blocks were handed out while another station wrote meanwhile, then read to
// its end: every row comes once, in the list's order, whatever the server's sequence among
// rows of equal order when the statement runs again.
#include "kernel/db/DataSet.h"
#include "kernel/db/Database.h"
#include "kernel/db/DbError.h"
#include "kernel/db/Query.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>

#include <algorithm>

using test::TempDatabase;

namespace {

constexpr int Rows = 330;
constexpr int Block = 100;

// 330 rows written in another sequence than their keys (7 times the row's place, modulo
// 331), on three dates and four names, one of them NULL: a hundred rows or more share each
// date, some eighty each name.
class ResumedBrowse : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tdb = new TempDatabase;
        tdb->run(QStringLiteral("CREATE TABLE B (ID INTEGER NOT NULL PRIMARY KEY, D DATE, NAME VARCHAR(20), N INTEGER);"
                                "CREATE INDEX B_D ON B (D); CREATE INDEX B_NAME ON B (NAME)"));
        Query insert(tdb->db, QStringLiteral("INSERT INTO B VALUES (:ID, :D, :NAME, :N)"));
        for (int k = 1; k <= Rows; ++k) {
            const int id = k * 7 % (Rows + 1);
            insert.setParam(QStringLiteral("ID"), id);
            insert.setParam(QStringLiteral("D"), QDate(2026, 3, 1 + id % 3));
            if (id % 4 == 0)
                insert.setNull(QStringLiteral("NAME"));
            else
                insert.setParam(QStringLiteral("NAME"), QStringList{{}, "ALPHA", "BETA", "GAMMA"}.at(id % 4));
            insert.setParam(QStringLiteral("N"), id);
            insert.exec();
        }
        tdb->db.commit();
    }
    static void TearDownTestSuite()
    {
        delete tdb;
        tdb = nullptr;
    }

    struct Term {
        int column;        // in SELECT ID, D, NAME, N
        bool descending;
        bool nullsLast;
    };
    // Whether row `a` may come before row `b` in the order: a NULL before any value unless
    // the term puts it last.
    static bool inOrder(const QVector<QVariant> &a, const QVector<QVariant> &b, const QList<Term> &terms)
    {
        for (const Term &t : terms) {
            const QVariant &x = a.at(t.column);
            const QVariant &y = b.at(t.column);
            if (x.isNull() != y.isNull())
                return x.isNull() != t.nullsLast;
            if (x.isNull())
                continue;
            const int c = t.column == 1 ? int(x.toDate().toJulianDay() - y.toDate().toJulianDay())
                                        : x.toString().compare(y.toString());
            if (c != 0)
                return t.descending ? c > 0 : c < 0;
        }
        return true;
    }
    static TempDatabase *tdb;
};

TempDatabase *ResumedBrowse::tdb = nullptr;

TEST_F(ResumedBrowse, ALostConnectionGoesOnAfterTheLastRowHandedOutInEveryOrder)
{
    struct Order {
        const char *order;
        QList<Term> terms;
    };
    const Order orders[] = {
        {"D", {{1, false, false}}},
        {"D DESC", {{1, true, true}}},
        {"NAME", {{2, false, false}}},
        {"NAME DESCENDING", {{2, true, true}}},
        {"NAME NULLS LAST", {{2, false, true}}},
        {"NAME DESC NULLS FIRST", {{2, true, false}}},
        {"D, NAME DESC", {{1, false, false}, {2, true, true}}},
        {"B.D DESC, 3 ASC", {{1, true, true}, {2, false, false}}},
    };
    struct Change {
        const char *name;
        // What the other station does to the last row handed out (its key and values).
        std::function<void(Database &, const QVector<QVariant> &)> make;
        std::function<void(Database &, const QVector<QVariant> &)> undo;
    };
    const auto writeAgain = [](Database &other, const QVector<QVariant> &row) {
        Query(other, QStringLiteral("DELETE FROM B WHERE ID=%1").arg(row.at(0).toInt())).exec();
        Query insert(other, QStringLiteral("INSERT INTO B VALUES (:ID, :D, :NAME, :N)"));
        insert.setValue(QStringLiteral("ID"), row.at(0));
        insert.setValue(QStringLiteral("D"), row.at(1));
        insert.setValue(QStringLiteral("NAME"), row.at(2));
        insert.setValue(QStringLiteral("N"), row.at(3));
        insert.exec();
        other.commit();
    };
    const Change changes[] = {
        {"nothing changed", [](Database &, const QVector<QVariant> &) {}, [](Database &, const QVector<QVariant> &) {}},
        // The engine then keeps it after the other rows of its date and name.
        {"the last row handed out written again", writeAgain, [](Database &, const QVector<QVariant> &) {}},
        {"the last row handed out given the first date and no name",
         [](Database &other, const QVector<QVariant> &row) {
             Query(other, QStringLiteral("UPDATE B SET D='2026-02-01', NAME=NULL WHERE ID=%1").arg(row.at(0).toInt())).exec();
             other.commit();
         },
         writeAgain},
        {"the last row handed out given the last date and name",
         [](Database &other, const QVector<QVariant> &row) {
             Query(other, QStringLiteral("UPDATE B SET D='2026-04-01', NAME='ZULU' WHERE ID=%1").arg(row.at(0).toInt())).exec();
             other.commit();
         },
         writeAgain},
    };
    for (const Order &o : orders) {
        SCOPED_TRACE(o.order);
        for (const Change &c : changes) {
            SCOPED_TRACE(c.name);
            DataSet ds = Query(tdb->db, QStringLiteral("SELECT B.ID, B.D, B.NAME, B.N FROM B ORDER BY ") + QLatin1String(o.order))
                             .openInBlocks(QStringLiteral("ID"), Block);
            ds.fetchMore();
            ASSERT_EQ(ds.fetchedCount(), 2 * Block);
            const QVector<QVariant> last = ds.rowValues(2 * Block - 1);
            c.make(tdb->other(), last);
            tdb->db.disconnect();

            QList<int> ids;
            QVector<QVariant> previous;
            for (ds.first(); !ds.eof(); ds.next()) {
                const QVector<QVariant> row = ds.rowValues(ds.currentRow());
                if (!previous.isEmpty()) {
                    EXPECT_TRUE(inOrder(previous, row, o.terms)) << "row " << ids.size() << ", key " << row.at(0).toInt();
                }
                ids << row.at(0).toInt();
                previous = row;
            }
            EXPECT_TRUE(tdb->db.connected());
            std::sort(ids.begin(), ids.end());
            QList<int> everyKeyOnce;
            for (int id = 1; id <= Rows; ++id)
                everyKeyOnce << id;
            EXPECT_EQ(ids, everyKeyOnce);
            c.undo(tdb->other(), last);
        }
    }
}

// A run again that finds the last row handed out gone goes on after its place; one on the
// metadata's change reads the same way. The key and the order's columns are the list's own:
// an order on an expression is refused when the list opens, not when it must read again.
TEST_F(ResumedBrowse, TheLastRowGoneOrTheBrowsingSetAsideTheRestComesOnceAndAnOrderItCannotResumeIsRefused)
{
    for (const bool lost : {true, false}) {
        SCOPED_TRACE(lost ? "a connection lost" : "the browsing transaction set aside");
        DataSet ds = Query(tdb->db, QStringLiteral("SELECT ID, D, NAME FROM B WHERE N > :FROM ORDER BY D DESC"))
                         .openInBlocks(QStringLiteral("ID"), Block);
        ASSERT_EQ(ds.fetchedCount(), 0);   // the :FROM left NULL: no row
        DataSet from = [] {
            Query q(tdb->db, QStringLiteral("SELECT ID, D, NAME FROM B WHERE N > :FROM ORDER BY D DESC"));
            q.setParam(QStringLiteral("FROM"), 30);
            return q.openInBlocks(QStringLiteral("ID"), Block);
        }();
        ASSERT_EQ(from.fetchedCount(), Block);
        const QVector<QVariant> last = from.rowValues(Block - 1);
        Query(tdb->other(), QStringLiteral("DELETE FROM B WHERE ID=%1").arg(last.at(0).toInt())).exec();
        tdb->other().commit();
        if (lost)
            tdb->db.disconnect();
        else
            tdb->db.releaseBrowsing();
        QList<int> ids;
        for (from.first(); !from.eof(); from.next())
            ids << int(from.field("ID").asInteger());
        QList<int> expected;
        for (int id = 31; id <= Rows; ++id)
            expected << id;
        QList<int> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, expected);   // the deleted row was handed out before it went
        // Three dates, newest first, then the key the same way, highest first.
        for (int i = 1; i < ids.size(); ++i) {
            const auto date = [](int id) { return id % 3; };
            EXPECT_TRUE(date(ids[i - 1]) > date(ids[i]) || (date(ids[i - 1]) == date(ids[i]) && ids[i - 1] > ids[i]))
                << ids[i - 1] << " before " << ids[i];
        }
        tdb->run(QStringLiteral("INSERT INTO B VALUES (%1, '2026-03-0%2', %3, %1)")
                     .arg(last.at(0).toInt())
                     .arg(last.at(0).toInt() % 3 + 1)
                     .arg(last.at(2).isNull() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(last.at(2).toString())));
    }
    const DbError refused = test::errorOf(
        [] { Query(tdb->db, QStringLiteral("SELECT ID, D FROM B ORDER BY EXTRACT(DAY FROM D)")).openInBlocks(QStringLiteral("ID")); });
    EXPECT_TRUE(refused.message().contains(QStringLiteral("EXTRACT(DAY FROM D)"))) << refused.message().toStdString();
}

// A list in the order of a TIME column whose values the engine keeps to the ten-thousandth
// of a second, read again from the row after its last one: the last row is found by its time
// as stored, so nothing comes twice. Two rows share a millisecond.
TEST_F(ResumedBrowse, AListInTheOrderOfTimesGoesOnAfterItsLastRowToTheTenThousandthOfASecond)
{
    tdb->run(QStringLiteral("CREATE TABLE TB (ID INTEGER NOT NULL PRIMARY KEY, T TIME)"));
    tdb->run(QStringLiteral("INSERT INTO TB VALUES (1, CAST('10:11:12.3456' AS TIME));"
                            "INSERT INTO TB VALUES (2, CAST('10:11:12.3451' AS TIME));"
                            "INSERT INTO TB VALUES (3, CAST('10:11:12.3457' AS TIME));"
                            "INSERT INTO TB VALUES (4, CAST('08:00:00.0001' AS TIME));"
                            "INSERT INTO TB VALUES (5, CAST('23:59:59.9999' AS TIME))"));
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "latest first" : "earliest first");
        DataSet ds = Query(tdb->db, QStringLiteral("SELECT ID, T FROM TB ORDER BY T") + (descending ? " DESC" : ""))
                         .openInBlocks(QStringLiteral("ID"), 2);
        ASSERT_EQ(ds.fetchedCount(), 2);
        tdb->db.disconnect();
        QList<int> ids;
        for (ds.first(); !ds.eof(); ds.next())
            ids << int(ds.field("ID").asInteger());
        const QList<int> expected = descending ? QList<int>{5, 3, 1, 2, 4} : QList<int>{4, 2, 1, 3, 5};
        EXPECT_EQ(ids, expected);
    }
}

} // namespace
