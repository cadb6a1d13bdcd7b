#include "kernel/db/CallWatchdog.h"
#include "kernel/db/Database.h"
#include "kernel/db/DatabaseUses.h"
#include "kernel/db/DbError.h"
#include "kernel/db/EngineLibraries.h"
#include "kernel/db/EventAlerter.h"
#include "kernel/db/ProgrammingError.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "kernel/db/ScriptProcessor.h"
#include "support/LastResort.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QTest>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <cstring>
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <link.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

using test::TempDatabase;
using test::errorOf;
using test::scalar;
using test::waitFor;

namespace {

class DbLayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tdb = new TempDatabase;
        tdb->run(QStringLiteral(
            "CREATE TABLE T_NUM (ID INTEGER NOT NULL, M NUMERIC(15,2), Q NUMERIC(15,4), D DECIMAL(15,2),"
            " S SMALLINT, I INTEGER, B BIGINT);"
            "CREATE TABLE T_TXT (ID INTEGER, L VARCHAR(40) CHARACTER SET WIN1252 COLLATE WIN1252,"
            " C CHAR(5) CHARACTER SET WIN1252, SHORTT VARCHAR(5) CHARACTER SET WIN1252);"
            "CREATE TABLE T_DT (ID INTEGER, D DATE, T TIME, TS TIMESTAMP);"
            "CREATE TABLE T_ROW (ID INTEGER NOT NULL PRIMARY KEY, L VARCHAR(40) CHARACTER SET WIN1252,"
            " C CHAR(5) CHARACTER SET WIN1252, M NUMERIC(15,2), D DATE, TS TIMESTAMP, N BLOB SUB_TYPE TEXT CHARACTER SET WIN1252,"
            " QT NUMERIC(15,3), T TIME);"
            "CREATE GENERATOR GEN_T;"));
    }
    static void TearDownTestSuite()
    {
        delete tdb;
        tdb = nullptr;
    }
    void TearDown() override
    {
        db().rollback();
        Query(db(), "DELETE FROM T_NUM").exec();
        Query(db(), "DELETE FROM T_TXT").exec();
        Query(db(), "DELETE FROM T_DT").exec();
        Query(db(), "DELETE FROM T_ROW").exec();
        db().commit();
    }
    static Database &db() { return tdb->db; }
    static qint64 count(Database &d, const QString &table)
    {
        return Query(d, "SELECT COUNT(*) AS N FROM " + table).open().field("N").asInteger();
    }

    static TempDatabase *tdb;
};

TempDatabase *DbLayerTest::tdb = nullptr;

} // namespace

TEST_F(DbLayerTest, NumericColumnsRoundTripExactlyThroughAmount)
{
    struct Case {
        const char *m;   // NUMERIC(15,2)
        const char *q;   // NUMERIC(15,4)
    };
    const Case cases[] = {
        {"0", "0"},
        {"0.01", "0.0001"},
        {"-0.01", "-0.0001"},
        {"0.1", "0.3"},
        {"1234567890123.45", "12345678901.2345"},
        {"-9999999999999.99", "-99999999999.9999"},
    };
    int id = 0;
    Query ins(db(), "INSERT INTO T_NUM (ID, M, Q, D) VALUES (:ID, :M, :Q, :M)");
    for (const Case &c : cases) {
        ins.setParam("ID", ++id);
        ins.setParam("M", Amount::fromText(QString::fromLatin1(c.m)));
        ins.setParam("Q", Amount::fromText(QString::fromLatin1(c.q)));
        EXPECT_EQ(ins.exec(), 1);
    }
    db().commit();
    DataSet ds = Query(db(), "SELECT ID, M, Q, D FROM T_NUM ORDER BY ID").open();
    ASSERT_EQ(ds.recordCount(), int(std::size(cases)));
    EXPECT_EQ(ds.fieldDef(1).kind, FieldKind::Numeric);
    EXPECT_EQ(ds.fieldDef(1).scale, 2);
    EXPECT_EQ(ds.fieldDef(2).scale, 4);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.m);
        EXPECT_EQ(ds.field("M").asAmount(), Amount::fromText(QString::fromLatin1(c.m)));
        EXPECT_EQ(ds.field("D").asAmount(), Amount::fromText(QString::fromLatin1(c.m)));
        EXPECT_EQ(ds.field("Q").asAmount(), Amount::fromText(QString::fromLatin1(c.q)));
        EXPECT_EQ(ds.field("Q").asString(), QString::fromLatin1(c.q));
        ds.next();
    }
    EXPECT_TRUE(ds.eof());

    // Sums are exact too: ten times 0.1 is 1, not 0.9999999.
    DataSet sum = Query(db(), "SELECT SUM(M) AS S FROM T_NUM WHERE ID = 4").open();
    EXPECT_EQ(sum.field("S").asAmount(), Amount::fromText(u"0.1"));
}

TEST_F(DbLayerTest, AnAmountBeyondTheColumnsFifteenDigitsIsRefusedBeforeTheStatementRuns)
{
    const struct {
        const char *column, *value;
        int wholeDigits;
    } cases[] = {
        {"M", "10000000000000", 13},
        {"D", "-10000000000000", 13},
        {"Q", "100000000000", 11},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        Query ins(db(), QStringLiteral("INSERT INTO T_NUM (ID, %1) VALUES (1, :V)").arg(QLatin1String(c.column)));
        ins.setParam("V", Amount::fromText(QString::fromLatin1(c.value)));
        const DbError e = errorOf([&] { ins.exec(); });
        EXPECT_EQ(e.message(), QStringLiteral("Le montant %1 est trop grand pour être enregistré : au plus %2 chiffres avant "
                                              "le point décimal.")
                                   .arg(QLatin1String(c.value))
                                   .arg(c.wholeDigits));
    }
    EXPECT_EQ(count(db(), "T_NUM"), 0);
}

TEST_F(DbLayerTest, IntegersDatesTimesAndNullsRoundTrip)
{
    const QDate day(2026, 2, 28);
    const QTime time(23, 59, 59);
    const QDateTime stamp(QDate(1999, 12, 31), QTime(7, 8, 9, 120));
    Query ins(db(), "INSERT INTO T_NUM (ID, S, I, B, M) VALUES (:ID, :S, :I, :B, :M)");
    ins.setParam("ID", 1);
    ins.setParam("S", -32768);
    ins.setParam("I", 2147483647);
    ins.setParam("B", qint64(9000000000000000000LL));
    // M left unset: NULL.
    ins.exec();
    Query insDt(db(), "INSERT INTO T_DT (ID, D, T, TS) VALUES (:ID, :D, :T, :TS)");
    insDt.setParam("ID", 1);
    insDt.setParam("D", day);
    insDt.setParam("T", time);
    insDt.setParam("TS", stamp);
    insDt.exec();
    insDt.clearParams();
    insDt.setParam("ID", 2);
    insDt.exec();

    DataSet n = Query(db(), "SELECT * FROM T_NUM").open();
    EXPECT_EQ(n.field("S").asInteger(), -32768);
    EXPECT_EQ(n.field("I").asInteger(), 2147483647);
    EXPECT_EQ(n.field("B").asInteger(), 9000000000000000000LL);
    EXPECT_EQ(n.fieldDef(n.fieldIndex("I")).kind, FieldKind::Integer);
    EXPECT_TRUE(n.field("M").isNull());
    EXPECT_EQ(n.field("M").asAmount(), Amount());
    EXPECT_EQ(n.field("M").asString(), QString());

    // A name used twice is one value; dates come back as they went.
    Query sel(db(), "SELECT ID, D, T, TS FROM T_DT WHERE D = :D OR (:D IS NULL AND D IS NULL) ORDER BY ID");
    sel.setParam("D", day);
    DataSet d = sel.open();
    ASSERT_EQ(d.recordCount(), 1);
    EXPECT_EQ(d.field("D").asDate(), day);
    EXPECT_EQ(d.field("T").asTime(), time);
    EXPECT_EQ(d.field("TS").asDateTime(), stamp);
    EXPECT_EQ(d.field("D").asString(), QStringLiteral("28/02/2026"));
    EXPECT_EQ(d.field("T").asString(), QStringLiteral("23:59:59"));
    EXPECT_EQ(d.field("TS").asString(), QStringLiteral("31/12/1999 07:08:09"));
    sel.setNull("D");
    DataSet nulls = sel.open();
    ASSERT_EQ(nulls.recordCount(), 1);
    EXPECT_EQ(nulls.field("ID").asInteger(), 2);
    EXPECT_FALSE(nulls.field("D").asDate().isValid());
}

TEST_F(DbLayerTest, AccentedTextRoundTripsThroughWin1252Columns)
{
    const QStringList texts = {QStringLiteral("Espèce"), QStringLiteral("Chèque"), QStringLiteral("Pièce de … DA"),
                               QStringLiteral("Vers. Espèces"), QStringLiteral("Pmt Fact. N° 000120"),
                               QStringLiteral("Dépenses"), QString()};
    Query ins(db(), "INSERT INTO T_TXT (ID, L, C) VALUES (:ID, :L, :C)");
    for (int i = 0; i < texts.size(); ++i) {
        ins.setParam("ID", i);
        ins.setParam("L", texts[i]);
        ins.setParam("C", QStringLiteral("ab"));
        ins.exec();
    }
    db().commit();
    DataSet ds = Query(db(), "SELECT ID, L, C, CHAR_LENGTH(L) AS LEN FROM T_TXT ORDER BY ID").open();
    for (const QString &t : texts) {
        EXPECT_EQ(ds.field("L").asString(), t);
        EXPECT_EQ(ds.field("LEN").asInteger(), t.size());
        EXPECT_EQ(ds.field("C").asString(), QStringLiteral("ab"));  // CHAR blanks trimmed
        ds.next();
    }
    EXPECT_EQ(ds.fieldDef(1).size, 40);
    Query like(db(), "SELECT ID FROM T_TXT WHERE L LIKE :P");
    like.setParam("P", QStringLiteral("Chè%"));
    EXPECT_EQ(like.open().field("ID").asInteger(), 1);
}

TEST_F(DbLayerTest, ExecCountsTheRowsItChanged)
{
    Query ins(db(), "INSERT INTO T_NUM (ID, S) VALUES (:ID, :S)");
    for (int i = 1; i <= 3; ++i) {
        ins.setParam("ID", i);
        ins.setParam("S", i * 10);
        EXPECT_EQ(ins.exec(), 1);
    }
    Query upd(db(), "UPDATE T_NUM SET S = S + 1 WHERE ID >= :FROM");
    upd.setParam("FROM", 2);
    EXPECT_EQ(upd.exec(), 2);
    EXPECT_EQ(Query(db(), "DELETE FROM T_NUM WHERE ID = 99").exec(), 0);
    EXPECT_EQ(Query(db(), "DELETE FROM T_NUM").exec(), 3);
    Query gen(db(), "SELECT GEN_ID(GEN_T, 1) AS NUM FROM RDB$DATABASE");
    const qint64 first = gen.open().field("NUM").asInteger();
    EXPECT_EQ(gen.open().field("NUM").asInteger(), first + 1);
}

// A save finds its row only while the columns it writes back hold what the window read; a
// column it does not write (kept by triggers, say) may change meanwhile.
TEST_F(DbLayerTest, ASaveFindsItsRowOnlyWhileTheColumnsItWritesHoldWhatWasRead)
{
    Query(db(), "INSERT INTO T_ROW (ID, L, C, M, D, TS, N, QT, T) VALUES (1, 'Dupont', 'AB', 1250.75,"
                " '2026-07-15', '2026-07-15 10:00:00', 'une note', 10, '10:11:12.3456')").exec();
    Query(db(), "INSERT INTO T_ROW (ID) VALUES (2)").exec();   // every column NULL
    db().commit();
    const QStringList columns{"L", "C", "M", "D", "TS", "N", "T"};
    struct Case {
        int id;
        const char *otherStation;   // what another station commits after the read; "" none
        bool found;
    };
    const Case cases[] = {
        {1, "", true},
        {2, "", true},
        {1, "UPDATE T_ROW SET QT = QT + 1 WHERE ID = 1", true},   // a column the save leaves alone
        {1, "UPDATE T_ROW SET L = 'Durand' WHERE ID = 1", false},
        {1, "UPDATE T_ROW SET C = 'AC' WHERE ID = 1", false},
        {1, "UPDATE T_ROW SET M = 1250.76 WHERE ID = 1", false},
        {1, "UPDATE T_ROW SET D = '2026-07-16' WHERE ID = 1", false},
        {1, "UPDATE T_ROW SET TS = '2026-07-15 10:00:01' WHERE ID = 1", false},
        {1, "UPDATE T_ROW SET N = 'une autre note' WHERE ID = 1", false},
        // A time the engine keeps to the ten-thousandth of a second, the last digit changed.
        {1, "UPDATE T_ROW SET T = '10:11:12.3457' WHERE ID = 1", false},
        {1, "UPDATE T_ROW SET T = '10:11:12.3450' WHERE ID = 1", false},   // the same millisecond
        {1, "UPDATE T_ROW SET M = NULL WHERE ID = 1", false},
        {2, "UPDATE T_ROW SET L = 'Martin' WHERE ID = 2", false},   // NULL read, a value stored
        {1, "DELETE FROM T_ROW WHERE ID = 1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.otherStation);
        Query(db(), "DELETE FROM T_ROW").exec();
        Query(db(), "INSERT INTO T_ROW (ID, L, C, M, D, TS, N, QT, T) VALUES (1, 'Dupont', 'AB', 1250.75,"
                    " '2026-07-15', '2026-07-15 10:00:00', 'une note', 10, '10:11:12.3456')").exec();
        Query(db(), "INSERT INTO T_ROW (ID) VALUES (2)").exec();
        db().commit();
        Query read(db(), "SELECT * FROM T_ROW WHERE ID = :ID");
        read.setParam("ID", c.id);
        const DataSet shown = read.open();
        const RowAsRead asRead = RowAsRead::of(shown, columns);
        if (*c.otherStation) {
            Query(tdb->other(), c.otherStation).exec();
            tdb->other().commit();
        }
        Query save(db(), "UPDATE T_ROW SET L = :L, M = :M WHERE ID = :ID" + asRead.unchanged());
        save.setParam("L", "Typé");
        save.setParam("M", Amount::fromText(u"99.99"));
        save.setParam("ID", c.id);
        asRead.bind(save);
        if (c.found) {
            EXPECT_EQ(ExecOnRow(save), 1);
        } else {
            EXPECT_THROW(ExecOnRow(save), RowChangedElsewhere);
        }
        db().rollback();
    }
    EXPECT_THROW(RowAsRead().add("L; DROP TABLE T_ROW", QVariant()), DbError);
    EXPECT_EQ(RowAsRead().unchanged(), QString());
}

// A TIME written by SQL keeps the engine's ten-thousandths of a second: read, it shows to the
// second and gives its QTime to the millisecond, and bound again it writes the time stored.
TEST_F(DbLayerTest, ATimeReadAndBoundAgainIsTheTimeStoredToTheTenThousandthOfASecond)
{
    Query(db(), "INSERT INTO T_DT (ID, T) VALUES (1, CAST('10:11:12.3456' AS TIME))").exec();
    const DataSet shown = Query(db(), "SELECT T FROM T_DT WHERE ID = 1").open();
    EXPECT_EQ(shown.field("T").asTime(), QTime(10, 11, 12, 345));
    EXPECT_EQ(shown.field("T").asString(), QStringLiteral("10:11:12"));
    Query again(db(), "INSERT INTO T_DT (ID, T) VALUES (2, :T)");
    again.setValue("T", shown.field("T").value());
    again.exec();
    EXPECT_EQ(count(db(), "T_DT WHERE T = CAST('10:11:12.3456' AS TIME)"), 2);
}

TEST_F(DbLayerTest, AnotherStationsCommitIsSeenBeforeWeCommit)
{
    Database &other = tdb->other();
    Query(other, "INSERT INTO T_TXT (ID, L) VALUES (1, 'autre poste')").exec();
    EXPECT_EQ(count(db(), "T_TXT"), 0);  // not committed yet
    other.commit();
    EXPECT_EQ(count(db(), "T_TXT"), 1);  // read committed, though our transaction is older

    Query(db(), "INSERT INTO T_TXT (ID) VALUES (2)").exec();
    EXPECT_EQ(count(other, "T_TXT"), 1);
    db().commit();
    EXPECT_EQ(count(other, "T_TXT"), 2);
    EXPECT_FALSE(db().inTransaction());  // none until the next write

    Query(db(), "INSERT INTO T_TXT (ID) VALUES (3)").exec();
    EXPECT_TRUE(db().inTransaction());
    db().rollback();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(count(db(), "T_TXT"), 2);
}

TEST_F(DbLayerTest, BadStatementsGiveTheServersMessageAndLeaveNothingBehind)
{
    Query(db(), "INSERT INTO T_NUM (ID, S) VALUES (1, 1)").exec();
    Query(db(), "INSERT INTO T_NUM (ID, S) VALUES (2, 100)").exec();
    db().commit();

    struct Case {
        const char *what;
        std::function<void()> run;
        const char *message;
        int sqlCode;
    };
    const Case cases[] = {
        {"missing table", [] { Query(db(), "SELECT * FROM NO_SUCH_TABLE").open(); }, "Table unknown", -204},
        {"text for an integer",
         [] {
             Query q(db(), "INSERT INTO T_NUM (ID) VALUES (:ID)");
             q.setParam("ID", "abc");
             q.exec();
         },
         "conversion error", -303},
        {"text longer than its column",
         [] {
             Query q(db(), "INSERT INTO T_TXT (ID, SHORTT) VALUES (5, :S)");
             q.setParam("S", QStringLiteral("Espèces"));
             q.exec();
         },
         "Texte trop long : 5 caractères au plus.", -303},
        {"text outside the columns' code page",
         [] {
             Query q(db(), "INSERT INTO T_TXT (ID, L) VALUES (6, :L)");
             q.setParam("L", QStringLiteral("محطة"));
             q.exec();
         },
         "Le texte contient un caractère que la base de données ne peut pas enregistrer", -802},
        // The second row overflows: the first one's change must be undone with it.
        {"statement failing half-way", [] { Query(db(), "UPDATE T_NUM SET S = S * 1000").exec(); }, "overflow",
         -802},
        {"unknown parameter",
         [] {
             Query q(db(), "SELECT * FROM T_NUM WHERE ID = :ID");
             q.setParam("IDX", 1);
         },
         "IDX", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const DbError e = errorOf(c.run);
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message), Qt::CaseInsensitive)) << e.message().toStdString();
        EXPECT_EQ(e.sqlCode(), c.sqlCode);
        DataSet rows = Query(db(), "SELECT S FROM T_NUM ORDER BY ID").open();
        ASSERT_EQ(rows.recordCount(), 2);
        EXPECT_EQ(rows.field("S").asInteger(), 1);
        rows.next();
        EXPECT_EQ(rows.field("S").asInteger(), 100);
        EXPECT_EQ(count(db(), "T_TXT"), 0);
    }
}

TEST_F(DbLayerTest, DisconnectRunsTheHookFirstAndTheNextAccessReconnects)
{
    TempDatabase own;
    own.run("CREATE TABLE LOG (WHAT VARCHAR(20))");
    int hookRuns = 0;
    own.db.setBeforeDisconnect([&] {
        ++hookRuns;
        Query(own.db, "INSERT INTO LOG VALUES ('bye')").exec();
        own.db.commit();
    });
    Query(own.db, "INSERT INTO LOG VALUES ('uncommitted')").exec();
    const quint64 generation = own.db.generation();
    own.db.disconnect();
    EXPECT_FALSE(own.db.connected());
    EXPECT_EQ(hookRuns, 1);
    own.db.disconnect();
    EXPECT_EQ(hookRuns, 1);

    // The hook's commit took what was pending with it, as the shared transaction does.
    DataSet ds = Query(own.db, "SELECT WHAT FROM LOG ORDER BY WHAT").open();
    EXPECT_TRUE(own.db.connected());
    EXPECT_GT(own.db.generation(), generation);
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.field("WHAT").asString(), QStringLiteral("bye"));
}

// The attachment started while the program does other work is the one connect() goes on
// with, when it is still for the same database; otherwise it is let go.
TEST_F(DbLayerTest, AnAttachmentStartedAheadIsTakenOnlyForTheSameDatabase)
{
    TempDatabase first, second;
    first.run("CREATE TABLE ONLY_FIRST (X INTEGER)");
    second.run("CREATE TABLE ONLY_SECOND (X INTEGER)");
    // The connections of the files, counted from a connection of each.
    const auto attachments = [](TempDatabase &t) {
        t.db.commit();  // ends the reading transaction: the server's lists are read anew
        return scalar(t.db, "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                            "AND MON$SYSTEM_FLAG = 0");
    };
    const auto fresh = [](const QString &path) {
        auto d = std::make_unique<Database>();
        d->setPath(path);
        d->setUser(test::TestDbUser);
        d->setPassword(test::TestDbPassword);
        return d;
    };

    // Same database: taken.
    auto d = fresh(first.path());
    d->connectInBackground();
    EXPECT_FALSE(d->connected());
    d->connect();
    EXPECT_EQ(scalar(*d, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='ONLY_FIRST'"), 1);
    EXPECT_EQ(attachments(first), 1);
    d->disconnect();
    EXPECT_EQ(attachments(first), 0);

    // Another path set meanwhile: the ahead one is let go, the new path is attached.
    d = fresh(first.path());
    d->connectInBackground();
    d->setPath(second.path());
    d->connect();
    EXPECT_EQ(scalar(*d, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='ONLY_SECOND'"), 1);
    EXPECT_EQ(attachments(first), 0);
    EXPECT_EQ(attachments(second), 1);
    d.reset();
    EXPECT_EQ(attachments(second), 0);

    // Never taken: closing or ending lets it go.
    d = fresh(first.path());
    d->connectInBackground();
    d->disconnect();
    EXPECT_EQ(attachments(first), 0);
    d = fresh(first.path());
    d->connectInBackground();
    d.reset();
    EXPECT_EQ(attachments(first), 0);
}

TEST_F(DbLayerTest, AnAttachmentStartedAheadFailsAsAnAttachmentMadeThen)
{
    const QString missing = QFileInfo(tdb->path()).absolutePath() + "/missing.fdb";
    Database now, ahead;
    for (Database *d : {&now, &ahead}) {
        d->setPath(missing);
        d->setUser(test::TestDbUser);
        d->setPassword(test::TestDbPassword);
    }
    const DbError expected = errorOf([&] { now.connect(); });
    ahead.connectInBackground();
    const DbError e = errorOf([&] { ahead.connect(); });
    EXPECT_FALSE(e.message().isEmpty());
    EXPECT_EQ(e.message(), expected.message());
    EXPECT_EQ(e.gdsCode(), expected.gdsCode());
    EXPECT_FALSE(ahead.connected());
    EXPECT_FALSE(QFile::exists(missing));
}

// The full name of the first loaded library whose file name starts with `prefix`, or "".
static std::string loadedLibrary(const char *prefix)
{
    struct Search {
        const char *prefix;
        std::string found;
    } search{prefix, {}};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            const size_t slash = name.rfind('/');
            if (slash == std::string::npos || name.compare(slash + 1, std::strlen(s->prefix), s->prefix) != 0)
                return 0;
            s->found = name;
            return 1;
        },
        &search);
    return search.found;
}

// The engine asks for the ICU library under many version names. Its own lookups are
// answered from the folder of the ICU the program already runs on: its version found
// there, another refused at once. Nobody else's lookups are touched.
TEST(EngineLibraries, TheEnginesIcuLookupsAreAnsweredBesideTheLoadedIcu)
{
    const std::string loaded = loadedLibrary("libicuuc.so.");
    if (loaded.empty())
        GTEST_SKIP() << "this Qt runs without ICU";
    const std::string folder = loaded.substr(0, loaded.rfind('/') + 1);
    const std::string version = loaded.substr(loaded.find(".so.") + 4, loaded.find('.', loaded.find(".so.") + 4) - loaded.find(".so.") - 4);

    // A connection loads the engine.
    TempDatabase connected;
    const std::string engineFile = loadedLibrary("libEngine");
    ASSERT_FALSE(engineFile.empty());
    void *engineHandle = dlopen(engineFile.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(engineHandle, nullptr) << dlerror();
    const void *engine = dlsym(engineHandle, "firebird_plugin");
    ASSERT_NE(engine, nullptr) << dlerror();
    const void *program = reinterpret_cast<const void *>(&loadedLibrary);

    const std::string own = "libicuuc.so." + version, ownI18n = "libicui18n.so." + version;
    struct Case {
        std::string file;
        const void *caller;
        std::string expected;
    };
    const Case cases[] = {
        {own, engine, folder + own},
        {ownI18n, engine, folder + ownI18n},
        {"libicuuc.so.4_8", engine, folder + "libicuuc.so.4_8"},
        {"libicui18n.so.52", engine, folder + "libicui18n.so.52"},
        {"libicuuc.so.4_8", program, "libicuuc.so.4_8"},   // not the engine's lookup
        {"libm.so.6", engine, "libm.so.6"},                 // not an ICU name
        {loaded, engine, loaded},                           // not a bare name
    };
    for (const Case &c : cases)
        EXPECT_EQ(EngineLibraries::FileToOpen(c.file.c_str(), c.caller), c.expected) << c.file;
    dlclose(engineHandle);

    // The engine's ICU is the program's: no second one was loaded.
    int icuLibraries = 0;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/libicuuc.so."))
                ++*static_cast<int *>(data);
            return 0;
        },
        &icuLibraries);
    EXPECT_EQ(icuLibraries, 1);
}

// Another library's dlopen of a bare name searches that library's own path (its RUNPATH),
// as the C library does for the caller, whatever the stand-in in front of it.
TEST(EngineLibraries, AnotherLibrarysLookupSearchesItsOwnPath)
{
#ifdef TARVIK_SANITIZE
    // The sanitizer's runtime answers every library's dlopen itself, and the C library then
    // searches the runtime's path, not the caller's: a library built with it loses its own
    // RUNPATH whatever stands in front, even in a program with no stand-in at all.
    GTEST_SKIP() << "the sanitizer's own dlopen hides the caller's RUNPATH";
#endif
    // Not on the program's own path.
    EXPECT_EQ(dlopen("libtarvik_probe_neighbour.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_EQ(dlopen("libtarvik_probe_neighbour.so", RTLD_NOW), nullptr);

    void *probe = dlopen(TARVIK_PROBE_LIBRARY, RTLD_NOW);
    ASSERT_NE(probe, nullptr) << dlerror();
    auto openNeighbour = reinterpret_cast<void *(*)()>(dlsym(probe, "tarvikProbeOpenNeighbour"));
    ASSERT_NE(openNeighbour, nullptr) << dlerror();
    void *neighbour = openNeighbour();
    EXPECT_NE(neighbour, nullptr) << dlerror();
    if (neighbour)
        dlclose(neighbour);
    dlclose(probe);

    // The program's own lookups find what they always found.
    void *m = dlopen("libm.so.6", RTLD_LAZY);
    EXPECT_NE(m, nullptr) << dlerror();
    if (m)
        dlclose(m);
}

// A query, a cursor still reading and a data set's way to run again, left behind by their
// database: each later use is refused with DbError, and their ends reach nothing of it.
TEST(DatabaseUses, UsesLeftBehindLearnThatTheDatabaseHasGone)
{
    const bool stop = std::exchange(DatabaseUses::StopOnStatementLeftBehind, false);
    auto database = std::make_unique<TempDatabase>();
    database->run(QStringLiteral("CREATE TABLE T (N INTEGER)"));
    database->run(QStringLiteral("INSERT INTO T VALUES (1); INSERT INTO T VALUES (2); INSERT INTO T VALUES (3); "
                                 "INSERT INTO T VALUES (4); INSERT INTO T VALUES (5)"));
    auto query = std::make_unique<Query>(database->db, QStringLiteral("SELECT N FROM T WHERE N > :N"));
    query->setParam("N", 0);
    DataSet all = query->open();
    DataSet blocks = Query(database->db, QStringLiteral("SELECT N FROM T ORDER BY N")).openInBlocks(2);
    ASSERT_EQ(all.recordCount(), 5);

    database.reset();

    EXPECT_THROW(query->exec(), DbError);
    EXPECT_THROW(query->open(), DbError);
    EXPECT_THROW(all.refresh(), DbError);
    EXPECT_THROW(blocks.last(), DbError);
    query.reset();
    DatabaseUses::StopOnStatementLeftBehind = stop;
}

// In a run built to find faults, a database that ends under a statement still alive stops
// the run at once, naming the statement.
TEST(DatabaseUsesDeathTest, AStatementLeftBehindStopsTheRunWithItsText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            DatabaseUses::StopOnStatementLeftBehind = true;
            auto database = std::make_unique<Database>();
            Query left(*database, QStringLiteral("SELECT 42 FROM RDB$DATABASE"));
            database.reset();
        },
        "SELECT 42 FROM RDB\\$DATABASE");
}

// What a window read of a row is built in one way: from the data set's current row, nothing
// when it holds none, and a column it does not read is the program's own fault, which
// refuses the action in the program and stops the test run where it happens.
TEST(RowAsReadDeathTest, AColumnTheRowsDoNotReadStopsTheRunWithItsName)
{
    const DataSet rows({{QStringLiteral("ID"), FieldKind::Integer}, {QStringLiteral("NOM")}},
                       {{qlonglong(7), QStringLiteral("SOTRADIS")}});
    EXPECT_EQ(RowAsRead::of(rows, {"nom"}).columns(), QStringList{"NOM"});
    EXPECT_TRUE(RowAsRead::of(DataSet({{QStringLiteral("NOM")}}, {}), {"NOM", "TEL"}).isEmpty());
    const bool stop = StopAtProgrammingErrors;
    StopAtProgrammingErrors = false;
    EXPECT_THROW(RowAsRead::of(rows, {"NOM", "TEL"}), ProgrammingError);
    StopAtProgrammingErrors = stop;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            StopAtProgrammingErrors = true;
            RowAsRead::of(rows, {"NOM", "TEL"});
        },
        "TEL");
}

TEST_F(DbLayerTest, CreatingOverAnExistingFileFailsAndLeavesItAlone)
{
    const qint64 size = QFileInfo(tdb->path()).size();
    const DbError e = errorOf([] { Database::createDatabase(tdb->path(), test::TestDbUser, test::TestDbPassword); });
    EXPECT_FALSE(e.message().isEmpty());
    EXPECT_EQ(QFileInfo(tdb->path()).size(), size);
    EXPECT_EQ(count(db(), "T_NUM"), 0);
    EXPECT_TRUE(Database::isRemotePath("server:/data/x.fdb"));
    EXPECT_TRUE(Database::isRemotePath("192.168.1.10:C:\\Data\\X.DAT"));
    EXPECT_TRUE(Database::isRemotePath("server/3051:/data/x.fdb"));
    EXPECT_FALSE(Database::isRemotePath("C:\\Data\\X.DAT"));
    EXPECT_FALSE(Database::isRemotePath("/tmp/x.fdb"));
}

TEST(ScriptSplit, TerminatorsCommentsQuotesAndSetTerm)
{
    struct Case {
        const char *script;
        QStringList statements;
    };
    const Case cases[] = {
        {"A;B; ;C", {"A", "B", "C"}},
        {"/* head; */ A; -- tail; \nB;", {"A", "B"}},
        {"INSERT INTO X VALUES ('a;b', '--c', 'it''s; :P');", {"INSERT INTO X VALUES ('a;b', '--c', 'it''s; :P')"}},
        {"SET TERM ^ ;\nCREATE TRIGGER T FOR X ACTIVE BEFORE INSERT AS BEGIN NEW.A = 1; END^\nSET TERM ; ^\nC;",
         {"CREATE TRIGGER T FOR X ACTIVE BEFORE INSERT AS BEGIN NEW.A = 1; END", "C"}},
        {"set term !! ;\nA; B!!\nset term ; !!\nC;", {"A; B", "C"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScriptProcessor::split(QString::fromUtf8(c.script)), c.statements) << c.script;
}

TEST_F(DbLayerTest, ScriptRunsTriggersAndStopsAtTheFirstError)
{
    ScriptProcessor ok(db(), QStringLiteral(
                                 "/* a trigger whose body holds the old terminator */\n"
                                 "SET TERM ^ ;\n"
                                 "CREATE TRIGGER T_NUM_BI FOR T_NUM ACTIVE BEFORE INSERT POSITION 0 AS\n"
                                 "BEGIN\n"
                                 "  IF (NEW.S IS NULL) THEN NEW.S = 7;\n"
                                 "END^\n"
                                 "SET TERM ; ^\n"
                                 "COMMIT WORK;\n"
                                 "INSERT INTO T_NUM (ID) VALUES (1);\n"
                                 "INSERT INTO T_TXT (ID, L) VALUES (1, 'x:y; -- pas un commentaire');\n"));
    EXPECT_EQ(ok.execute(), 4);
    EXPECT_EQ(Query(db(), "SELECT S FROM T_NUM").open().field("S").asInteger(), 7);
    EXPECT_EQ(Query(db(), "SELECT L FROM T_TXT").open().field("L").asString(),
              QStringLiteral("x:y; -- pas un commentaire"));
    db().rollback();

    ScriptProcessor bad(db(), QStringLiteral("INSERT INTO T_NUM (ID) VALUES (2);\n"
                                             "INSERT INTO NO_SUCH (ID) VALUES (3);\n"
                                             "INSERT INTO T_NUM (ID) VALUES (4);\n"));
    const DbError e = errorOf([&] { bad.execute(); });
    EXPECT_EQ(bad.executedCount(), 1);
    EXPECT_EQ(e.statement(), QStringLiteral("INSERT INTO NO_SUCH (ID) VALUES (3)"));
    EXPECT_TRUE(e.message().contains(QLatin1String("NO_SUCH")));
    EXPECT_EQ(count(db(), "T_NUM"), 1);  // the caller decides: here it rolls back
    db().rollback();
    EXPECT_EQ(count(db(), "T_NUM"), 0);
    Query(db(), "DROP TRIGGER T_NUM_BI").exec();
    db().commit();
}

namespace {

// Posts `event` from `db` and commits, again and again, until `arrived`: a listener just
// registered misses what is posted before the server has answered its registration.
bool postUntil(Database &db, const char *event, const std::function<bool()> &arrived)
{
    for (int i = 0; i < 60 && !arrived(); ++i) {
        Query(db, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT '%1'; END").arg(QLatin1String(event))).exec();
        db.commit();
        waitFor(arrived, 500);
    }
    return arrived();
}

} // namespace

TEST_F(DbLayerTest, EventsArriveOnTheUiThreadOncePerPost)
{
    EventAlerter alerter(db(), {"DISCONNECT", "FENT_CS UPDATED"});
    QStringList received;
    QObject::connect(&alerter, &EventAlerter::eventAlert, [&](const QString &name, int count) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        EXPECT_GE(count, 1);
        received << name;
    });
    alerter.registerEvents();

    // Posted, not committed: nothing. Posts committed by a third connection arrive, and
    // only they: neither the registering nor the uncommitted post delivered anything.
    Database &other = tdb->other();
    Query(other, "EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END").exec();
    Database third;
    third.setPath(tdb->path());
    third.setUser(QString::fromLatin1(test::TestDbUser));
    third.setPassword(QString::fromLatin1(test::TestDbPassword));
    third.connect();
    ASSERT_TRUE(postUntil(third, "FENT_CS UPDATED", [&] { return !received.isEmpty(); }));
    EXPECT_FALSE(received.contains("DISCONNECT"));

    // Committed: it arrives, once; a marker posted after it comes next.
    other.commit();
    ASSERT_TRUE(waitFor([&] { return received.contains("DISCONNECT"); }, 30000));
    const int before = int(received.size());
    ASSERT_TRUE(postUntil(third, "FENT_CS UPDATED", [&] { return received.size() > before; }));
    EXPECT_EQ(received.count("DISCONNECT"), 1);
    EXPECT_EQ(received.last(), QStringLiteral("FENT_CS UPDATED"));

    // Another program on this machine shares the file and can post to us.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (!isql.isEmpty()) {
        const int seen = int(received.size());
        QProcess p;
        p.start(isql, {"-user", test::TestDbUser, "-password", test::TestDbPassword, tdb->path()});
        p.write("SET TERM ^ ;\nEXECUTE BLOCK AS BEGIN POST_EVENT 'FENT_CS UPDATED'; END^\nSET TERM ; ^\nCOMMIT;\n");
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        ASSERT_TRUE(waitFor([&] { return received.size() == seen + 1; }, 30000));
        EXPECT_EQ(received.last(), QStringLiteral("FENT_CS UPDATED"));
    }
    const int heard = int(received.size());

    // Unregistered: a post reaches a listener still registered, and not this one.
    alerter.unregisterEvents();
    EventAlerter witness(db(), {"DISCONNECT"});
    bool witnessed = false;
    QObject::connect(&witness, &EventAlerter::eventAlert, [&](const QString &, int) { witnessed = true; });
    witness.registerEvents();
    ASSERT_TRUE(postUntil(other, "DISCONNECT", [&] { return witnessed; }));
    EXPECT_EQ(received.size(), heard);
    witness.unregisterEvents();
    third.disconnect();
}

// The server answers a registration with the counts it holds: an event posted the moment
// the registration has returned is not taken for them, but told, once.
TEST_F(DbLayerTest, AnEventPostedAsSoonAsTheRegistrationReturnsIsTold)
{
    Database &other = tdb->other();
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        EventAlerter alerter(db(), {"DISCONNECT"});
        int told = 0;
        QObject::connect(&alerter, &EventAlerter::eventAlert, [&](const QString &, int) { ++told; });
        alerter.registerEvents();
        Query(other, "EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END").exec();
        other.commit();
        ASSERT_TRUE(waitFor([&] { return told == 1; }, 30000));
        alerter.unregisterEvents();
    }
}

TEST(ParamParse, NamesOutsideQuotesAndCommentsBecomeMarkers)
{
    QStringList markers;
    const QString sql = ParseParams(QStringLiteral("SELECT ':X', \"A:B\" FROM T WHERE A=:p -- :C\n"
                                                   "/* :D */ AND B=:P AND C=:q_1"),
                                    &markers);
    EXPECT_EQ(sql, QStringLiteral("SELECT ':X', \"A:B\" FROM T WHERE A=? -- :C\n/* :D */ AND B=? AND C=?"));
    EXPECT_EQ(markers, (QStringList{"P", "P", "Q_1"}));
}

TEST_F(DbLayerTest, ReturningGivesTheRowItWrote)
{
    Query q(db(), "INSERT INTO T_NUM (ID, M) VALUES (GEN_ID(GEN_T, 1), :M) RETURNING ID, M");
    q.setParam("M", Amount::fromText(u"5.25"));
    const DataSet row = q.open();
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.field("M").asAmount(), Amount::fromText(u"5.25"));
    EXPECT_EQ(count(db(), "T_NUM"), 1);
    EXPECT_EQ(Query(db(), "SELECT ID FROM T_NUM").open().field("ID").asInteger(), row.field("ID").asInteger());
    // Without a result set there is nothing to open.
    EXPECT_THROW(Query(db(), "DELETE FROM T_NUM").open(), DbError);
    EXPECT_EQ(count(db(), "T_NUM"), 1);
}

// Statements stay prepared between runs. Each run binds its own values and reads the data
// as it is now; a run that failed leaves the statement fit for the next; and changing or
// dropping the tables they read is never refused because of them.
TEST_F(DbLayerTest, StatementsKeptPreparedRunAgainAndNeverHoldTheTablesTheyRead)
{
    TempDatabase own;
    Database &d = own.db;
    own.run("CREATE TABLE W (ID INTEGER NOT NULL PRIMARY KEY, L VARCHAR(10))");
    const QString insert = QStringLiteral("INSERT INTO W (ID, L) VALUES (:ID, :L)");
    const QString read = QStringLiteral("SELECT ID, L, 12 / (ID - 3) AS Q FROM W WHERE ID >= :ID ORDER BY ID");
    const auto put = [&](int id) {
        Query q(d, insert);
        q.setParam("ID", id);
        q.setParam("L", QStringLiteral("r%1").arg(id));
        q.exec();
    };
    const auto rows = [&](int from) {
        Query q(d, read);
        q.setParam("ID", from);
        return q.open().recordCount();
    };
    put(4);
    put(5);
    EXPECT_THROW(put(4), DbError);  // the key is taken
    put(6);
    d.commit();
    EXPECT_EQ(rows(4), 3);
    EXPECT_EQ(rows(6), 1);
    put(7);
    EXPECT_EQ(rows(6), 2);  // the new row, not the last run's result
    put(3);
    EXPECT_THROW(rows(3), DbError);  // 12 / 0 on the first row: the read stops
    EXPECT_EQ(rows(4), 4);           // and runs again
    {
        // Two queries of one text at once, one of them still reading. It reads in the
        // browsing transaction, which sees the committed rows only: 4, 5 and 6, not 7.
        Query a(d, read);
        a.setParam("ID", 4);
        DataSet blocks = a.openInBlocks(1);
        EXPECT_EQ(rows(5), 3);
        blocks.last();
        EXPECT_EQ(blocks.recordCount(), 3);
    }
    d.commit();

    // The table goes and comes back with other columns: the statements kept on it let it.
    Query(d, "DROP TABLE W").exec();
    EXPECT_NO_THROW(d.commit());
    Query(d, "CREATE TABLE W (ID INTEGER NOT NULL PRIMARY KEY, L VARCHAR(10), EXTRA INTEGER)").exec();
    d.commit();
    put(8);
    d.commit();
    const DataSet all = Query(d, "SELECT * FROM W").open();
    ASSERT_EQ(all.recordCount(), 1);
    EXPECT_TRUE(all.field("EXTRA").isNull());

    // And on a new connection.
    d.disconnect();
    put(9);
    EXPECT_EQ(rows(8), 2);
}

// Another station holds a row (changed, not committed yet): a change or a deletion of the
// same row waits for it, up to a bound, then is refused in words the user understands; the
// connection stays usable, and once the other station is done the same write goes through.
TEST_F(DbLayerTest, AWriteWaitsForARowAnotherStationIsChangingOnlyUpToItsBound)
{
    const int kept = Database::LockTimeoutS;
    Database::LockTimeoutS = 1;
    Database &other = tdb->other();
    const auto restore = qScopeGuard([&] {
        Database::LockTimeoutS = kept;
        other.rollback();
        db().rollback();
    });
    Query(db(), "INSERT INTO T_NUM (ID, I) VALUES (1, 10)").exec();
    db().commit();
    db().rollback();  // its next writing transaction is started under the bound of the test
    const char *const writes[] = {"UPDATE T_NUM SET I = 11 WHERE ID = 1", "DELETE FROM T_NUM WHERE ID = 1"};
    for (const char *sql : writes) {
        SCOPED_TRACE(sql);
        Query(other, "UPDATE T_NUM SET I = 20 WHERE ID = 1").exec();
        {
            // Without a bound the write would wait for ever: the other station gives up after a
            // minute, and the write then goes through, which fails the test.
            test::LastResort release(std::chrono::seconds(60), [&] { other.rollback(); });
            const DbError e = errorOf([&] { Query(db(), sql).exec(); });
            EXPECT_EQ(e.message(), Database::lockConflictMessage());
            EXPECT_FALSE(e.connectionLost());
            EXPECT_FALSE(release.ran());
        }
        EXPECT_TRUE(db().connected());
        db().rollback();
        other.rollback();
        EXPECT_EQ(scalar(db(), "SELECT I FROM T_NUM WHERE ID = 1"), 10);
    }
    Query(db(), "UPDATE T_NUM SET I = 11 WHERE ID = 1").exec();
    db().commit();
    EXPECT_EQ(scalar(other, "SELECT I FROM T_NUM WHERE ID = 1"), 11);
}

// The watchdog of a connection to a server, on its own: calls that end within their bound
// are left alone, however many; a call past its bound is left to run while the server
// answers, and abandoned, once, when it no longer does; the next call starts afresh.
TEST(CallWatchdog, AbandonsACallPastItsBoundOnlyWhenTheServerNoLongerAnswers)
{
    using std::chrono::milliseconds;
    using Ending = CallWatchdog::Ending;
    const milliseconds noLimit(3600000);
    std::atomic<int> abandoned{0};
    std::atomic<int> cancels{0};
    std::atomic<int> looks{0};
    std::atomic<bool> answering{true};
    CallWatchdog watchdog([&](bool abort) { ++(abort ? abandoned : cancels); });
    watchdog.setLook([&](int seconds) {
        EXPECT_EQ(seconds, 7);
        ++looks;
        return answering.load();
    });
    for (int i = 0; i < 10000; ++i) {
        watchdog.arm(milliseconds(60000), 7, noLimit);
        ASSERT_EQ(watchdog.disarm(), Ending::Returned);
    }
    EXPECT_EQ(looks, 0);

    watchdog.arm(milliseconds(20), 7, noLimit);
    ASSERT_TRUE(waitFor([&] { return looks >= 3; }, 60000));
    EXPECT_EQ(abandoned, 0);
    answering = false;
    ASSERT_TRUE(waitFor([&] { return abandoned > 0; }, 60000));
    EXPECT_EQ(watchdog.disarm(), Ending::CutSilent);
    EXPECT_EQ(abandoned, 1);

    // The next call is watched as the first one was.
    const int looked = looks;
    watchdog.arm(milliseconds(20), 7, noLimit);
    ASSERT_TRUE(waitFor([&] { return abandoned > 1; }, 60000));
    EXPECT_EQ(watchdog.disarm(), Ending::CutSilent);
    EXPECT_EQ(looks, looked + 1);
    watchdog.arm(milliseconds(60000), 7, noLimit);
    EXPECT_EQ(watchdog.disarm(), Ending::Returned);
    EXPECT_EQ(abandoned, 2);
    EXPECT_EQ(cancels, 0);
}

// A call on a server that keeps answering is not left to run for ever: at its limit the
// server is asked to cancel it, and a call that the cancel does not end (nothing reaches
// the server) is cut a look's time later. A call that ends once asked is only cancelled.
TEST(CallWatchdog, CancelsACallPastItsLimitThenCutsItWhenTheCancelDoesNotEndIt)
{
    using std::chrono::milliseconds;
    using Ending = CallWatchdog::Ending;
    std::atomic<int> abandoned{0};
    std::atomic<int> cancels{0};
    CallWatchdog watchdog([&](bool abort) { ++(abort ? abandoned : cancels); });
    watchdog.setLook([](int) { return true; });

    watchdog.arm(milliseconds(20), 1, milliseconds(200));
    ASSERT_TRUE(waitFor([&] { return cancels > 0; }, 60000));
    EXPECT_EQ(watchdog.disarm(), Ending::Cancelled);
    EXPECT_EQ(abandoned, 0);

    watchdog.arm(milliseconds(20), 1, milliseconds(200));
    ASSERT_TRUE(waitFor([&] { return abandoned > 0; }, 60000));
    EXPECT_EQ(cancels, 2);
    EXPECT_EQ(watchdog.disarm(), Ending::CutOverdue);
    EXPECT_EQ(abandoned, 1);
}

// A call that returns while the watchdog is about to cut it keeps its connection: the cut
// is not made, and the call is told it returned.
TEST(CallWatchdog, ACallThatReturnsAsItIsCutKeepsItsConnection)
{
    using std::chrono::milliseconds;
    std::atomic<int> abandoned{0};
    std::atomic<bool> cutting{false};
    CallWatchdog watchdog([&](bool abort) { abandoned += abort; });
    watchdog.setLook([](int) { return false; });
    CallWatchdog::BeforeCut = [&](const std::function<bool()> &callEnded) {
        cutting = true;
        // Held until the call's end has come; a fault where it never comes is not waited for.
        EXPECT_TRUE(QTest::qWaitFor(callEnded, 60000));
    };
    const auto putBack = qScopeGuard([] { CallWatchdog::BeforeCut = nullptr; });
    watchdog.arm(milliseconds(20), 1, milliseconds(3600000));
    ASSERT_TRUE(waitFor([&] { return cutting.load(); }, 60000));
    // The call returns: its end waits for the watchdog to be done with it.
    EXPECT_EQ(watchdog.disarm(), CallWatchdog::Ending::Returned);
    EXPECT_EQ(abandoned, 0);
}
