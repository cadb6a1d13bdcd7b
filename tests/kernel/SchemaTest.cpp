/*
 * Checks creation, upgrade at start and seeding of the program's database against real database
 * files, mostly by reading the engine's system tables and comparing them with the layout in
 * SchemaLayout.h. One database is made for the whole run, measured before its first start and then
 * started; the SchemaTest and StockTriggerTest cases borrow it and roll back what they wrote.
 * OlderDatabaseTest takes a second file back to an older layout and upgrades it once for its
 * cases, and the repeated rows case makes a file of its own for each table.
 * SharedDatabases::start() has to run before the rest, since it makes the shared file and takes
 * the reference counts and generator values that the later comparisons use.
 */
#include "kernel/Globals.h"
#include "ui/Modal.h"
#include "kernel/db/Database.h"
#include "kernel/db/Query.h"
#include "kernel/db/QueryPlan.h"
#include "kernel/db/ScriptProcessor.h"
#include "kernel/schema/Schema.h"
#include "rules/IndexDaySql.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"
#include "SchemaLayout.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using test::run;
using test::scalar;

namespace {

// Reads one value, the first column of the first row. An empty result gives a marker instead of an
// empty text, so that a missing row and a row holding '' fail a comparison differently.
QString text(Database &db, const QString &sql)
{
    DataSet ds = Query(db, sql).open();
    return ds.isEmpty() ? QStringLiteral("<no row>") : ds.field(0).asString();
}

// Counts as the system tables give them, apart from the engine's own objects.
struct SchemaCounts {
    // The order of these members is that of the queries in countsOf, which fills them by position:
    // a member moved or added here needs the same change there.
    qint64 tables, generators, domains, triggers, primaryKeys, uniqueKeys, indexes;
    bool operator==(const SchemaCounts &) const = default;
};

// Some system flags are read through COALESCE because the engine may leave them NULL, and a plain
// comparison with 0 would drop those rows. The count of indexes includes the ones the engine keeps
// behind primary and unique keys, so a missing unique key lowers two counts, uniqueKeys and
// indexes.
SchemaCounts countsOf(Database &db)
{
    return {
        scalar(db, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG=0 AND RDB$VIEW_SOURCE IS NULL"),
        scalar(db, "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG=0"),
        scalar(db, "SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME NOT STARTING WITH 'RDB$' AND RDB$SYSTEM_FLAG=0"),
        scalar(db, "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0)=0"),
        scalar(db, "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE='PRIMARY KEY'"),
        scalar(db, "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME=C.RDB$RELATION_NAME "
                   "WHERE C.RDB$CONSTRAINT_TYPE='UNIQUE' AND R.RDB$SYSTEM_FLAG=0"),
        scalar(db, "SELECT COUNT(*) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0)=0"),
    };
}

// Everything a start could change: metadata (with each table's format number, which any
// column change raises), trigger bodies, generator values and the seeded rows.
QByteArray fingerprint(Database &db)
{
    // The results are put end to end in one text and only its hash is returned: two fingerprints
    // tell whether something changed, not what. To find the difference, compare the texts before
    // hashing.
    QByteArray all;
    // Each cell is closed by a bar and each query by a line end, so that a value passing from one
    // cell or one result to the next still changes the text.
    auto add = [&](const QString &sql) {
        DataSet ds = Query(db, sql).open();
        for (ds.first(); !ds.eof(); ds.next())
            for (int c = 0; c < ds.fieldCount(); ++c)
                all += ds.field(c).asString().toUtf8() + '|';
        all += '\n';
    };
    add("SELECT RDB$RELATION_NAME, RDB$FORMAT FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG=0 ORDER BY 1");
    // The lists of metadata are ordered by name, so the fingerprint does not depend on the
    // sequence in which the engine stores its system rows.
    add("SELECT RDB$RELATION_NAME, RDB$FIELD_NAME, RDB$FIELD_SOURCE, RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS "
        "WHERE RDB$SYSTEM_FLAG=0 ORDER BY 1, 2");
    add("SELECT RDB$INDEX_NAME, RDB$RELATION_NAME, RDB$UNIQUE_FLAG FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0)=0 ORDER BY 1");
    add("SELECT RDB$TRIGGER_NAME, RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0)=0 ORDER BY 1");
    // The generators are read by name, since each value needs a statement of its own: a
    // generator's name cannot be a parameter and is written into the text.
    DataSet gens = Query(db, "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG=0 ORDER BY 1").open();
    for (gens.first(); !gens.eof(); gens.next()) {
        const QString name = gens.field(0).asString().trimmed();
        // GEN_ID with a step of 0 reads the value without advancing it, so that taking a
        // fingerprint does not alter the next one.
        all += name.toUtf8() + '=' + QByteArray::number(scalar(db, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(name)));
    }
    // SELECT * takes in a column added to or removed from these tables as well as a changed value.
    // FDOS needs no order, as the seed gives it a single row.
    add("SELECT * FROM T_WIL ORDER BY ID_WIL");
    add("SELECT * FROM FDOS");
    add("SELECT * FROM T_TERME ORDER BY ID_TERME");
    add("SELECT * FROM T_TYPE_MONEY ORDER BY ID_MONEY");
    return QCryptographicHash::hash(all, QCryptographicHash::Sha1);
}

// Opens an existing file with the global user and password, which SharedDatabases::create sets
// beforehand. The caller owns the returned object and keeps it in a unique_ptr.
Database *openDatabase(const QString &path)
{
    auto *db = new Database;
    db->setPath(path);
    db->setUser(DbUser);
    db->setPassword(DbPassword);
    db->connect();
    return db;
}

// The databases the tests share, made once for the whole run (creation takes a while) and
// removed after the last test.
struct SharedDatabases : ::testing::Environment {
    // Declared before `made`, so it is destroyed after it: the folder must outlive the connection
    // to the file inside it.
    QTemporaryDir dir;
    std::unique_ptr<Database> made;   // made by the program and started once
    // Taken before the first upgrade and seed, so these are the creation script's own results and
    // the reference for every later comparison of counts.
    SchemaCounts fresh{};
    // -1 until start() has run, which no count of rows can equal.
    qint64 freshRows = -1;
    QString freshGenerators;   // name=value of each generator of the new file

    static SharedDatabases &get()
    {
        // The initializer of a static local runs once, at the first call, so the object is
        // registered a single time however many suites ask for it.
        static SharedDatabases *shared = [] {
            // Made with new and not deleted here: googletest takes ownership of an environment
            // handed to AddGlobalTestEnvironment.
            auto *s = new SharedDatabases;
            ::testing::AddGlobalTestEnvironment(s);
            return s;
        }();
        return *shared;
    }
    // Closes the connection while the folder still exists, so the file is free when the folder is
    // removed.
    void TearDown() override { made.reset(); }

    // The database made by the program, counted before its first start, then started.
    void start()
    {
        // Several suites call start(), and the tests can be run in part or filtered, so whichever
        // comes first makes the database and the others find it ready.
        if (made)
            return;
        made.reset(create(QStringLiteral("Tarvik_DB.DAT")));
        // Counts, rows and generators must be read before the two Schema calls below: after them
        // the regions and the company row would be in, and nothing would show what creation alone
        // had made.
        fresh = countsOf(*made);
        // RDB$DATABASE has exactly one row, which makes it the table to select a computed value
        // from. On a new file the sum is 0 + 0 + 3 + 12 = 15.
        freshRows = scalar(*made, "SELECT (SELECT COUNT(*) FROM T_WIL) + (SELECT COUNT(*) FROM FDOS) "
                                  "+ (SELECT COUNT(*) FROM T_TERME) + (SELECT COUNT(*) FROM T_TYPE_MONEY) FROM RDB$DATABASE");
        // Ordered by name so that the joined text can be compared with one literal, such as
        // "GEN_ID_ART=0 GEN_ID_BORD=0 ...".
        DataSet gens = Query(*made, "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG=0 ORDER BY 1").open();
        QStringList values;
        for (gens.first(); !gens.eof(); gens.next()) {
            const QString name = gens.field(0).asString().trimmed();
            values << name + '=' + QString::number(scalar(*made, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(name)));
        }
        freshGenerators = values.join(' ');
        // The upgrade runs before the seed, the order these tests use for a start throughout: the
        // seed writes into tables and columns that the upgrade may have to add first.
        Schema::UpgradeSchema(*made);
        Schema::SeedDefaults(*made);
    }

    // A new database file made by the program, not yet started.
    Database *create(const QString &name)
    {
        // These are globals and keep their values after the call; openDatabase and the tests that
        // build a Database by hand read the user and password from them.
        Schema::CreationPauseMs = 0;
        DbUser = QStringLiteral("SYSDBA");
        DbPassword = QStringLiteral("masterkey");
        // The object handed to CreateDatabase has a user but no open connection. The file is then
        // opened through a second object, as the program would find it on disk.
        Database unconnected;
        unconnected.setUser(DbUser);
        Schema::CreateDatabase(unconnected, dir.filePath(name));
        // The caller owns the result and must give each file another name, since creating over an
        // existing file is refused.
        return openDatabase(dir.filePath(name));
    }
};

class SchemaTest : public ::testing::Test {
protected:
    // Runs once for each suite, derived ones included; after the first call start() returns at
    // once.
    static void SetUpTestSuite() { SharedDatabases::get().start(); }
    void SetUp() override
    {
        // Borrowed from the environment, as are the other pointers. The rollback in TearDown only
        // undoes work not yet committed: a test that commits, or that moves a generator, has to
        // put the shared database back itself.
        db = SharedDatabases::get().made.get();
        fresh = &SharedDatabases::get().fresh;
        freshRows = SharedDatabases::get().freshRows;
        dir = &SharedDatabases::get().dir;
    }
    // Each test leaves the shared database as it found it.
    void TearDown() override { db->rollback(); }

    // Not owned: deleting or resetting it here would take the connection away from the tests that
    // follow.
    Database *db = nullptr;
    const SchemaCounts *fresh = nullptr;
    qint64 freshRows = -1;
    QTemporaryDir *dir = nullptr;
};

// The first checks use the counts taken before the first start, the last one counts again after
// it. Equal results prove that the script already makes all that the upgrade would add.
TEST_F(SchemaTest, CreationMakesTheWholeSchemaWithOnlyTheDeferredAccountsAndDenominations)
{
    EXPECT_EQ(fresh->tables, 59);
    EXPECT_EQ(fresh->generators, 16);
    EXPECT_EQ(fresh->domains, 21);
    EXPECT_EQ(fresh->triggers, 21);
    EXPECT_EQ(fresh->primaryKeys, 5);
    // Beyond the layout: one unique number per document table, one money count per group,
    // day and denomination, one reading row per meter, day and shift, and plain indexes.
    EXPECT_EQ(fresh->uniqueKeys, 6);
    EXPECT_GT(fresh->indexes, 5 + 4);
    // 3 deferred accounts and 12 denominations; the regions and the company row come at the first start.
    EXPECT_EQ(freshRows, 3 + 12);
    // The dialect and page size are fixed when the file is made, so they are read from the
    // engine's monitoring table and not from the schema.
    EXPECT_EQ(scalar(*db, "SELECT MON$SQL_DIALECT FROM MON$DATABASE"), 3);
    EXPECT_EQ(scalar(*db, "SELECT MON$PAGE_SIZE FROM MON$DATABASE"), 4096);
    // The upgrade adds nothing to a database made by the script.
    EXPECT_EQ(countsOf(*db), *fresh);
}

// A column's or domain's type as a declaration would write it.
QString typeOf(const DataSet &f)
{
    // The row must come from a query that selects TypeColumns, whose aliases T, SUB, LEN, PREC and
    // SCALE are the names read here. The length is in characters, so it does not grow with the
    // character set.
    const qint64 length = f.field("LEN").asInteger();
    // The cases are the engine's own type codes from RDB$FIELDS, limited to those the schema uses.
    switch (f.field("T").asInteger()) {
    case 7: return QStringLiteral("SMALLINT");
    case 8: return QStringLiteral("INTEGER");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 14: return QStringLiteral("CHAR(%1)").arg(length);
    case 37: return QStringLiteral("VARCHAR(%1)").arg(length);
    // Code 16 is the 64-bit integer that also stores exact decimals: the sub type tells them
    // apart, 0 for a plain BIGINT, 1 for NUMERIC and 2 for DECIMAL.
    case 16:
        if (f.field("SUB").asInteger() == 0)
            return QStringLiteral("BIGINT");
        // The engine stores the scale as a negative power of ten, hence the minus sign: sub type
        // 2, precision 15 and scale -2 give DECIMAL(15,2).
        return QStringLiteral("%1(%2,%3)")
            .arg(f.field("SUB").asInteger() == 2 ? "DECIMAL" : "NUMERIC")
            .arg(f.field("PREC").asInteger())
            .arg(-f.field("SCALE").asInteger());
    // A type without a case gives a line the layout does not hold, so it is reported as unexpected
    // together with its code.
    default: return QStringLiteral("type %1").arg(f.field("T").asInteger());
    }
}

// Empty parts are skipped, so the line end that closes a literal, or a blank line inside it, does
// not count as an expected line.
QStringList lines(const char *text)
{
    return QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
}

// Each line that one list has and the other lacks, readably.
void expectSameLines(const QStringList &actual, const QStringList &expected)
{
    // The two loops name each line that differs, which a plain comparison of two lists of several
    // hundred lines would leave the reader to find.
    for (const QString &l : expected)
        EXPECT_TRUE(actual.contains(l)) << "missing: " << l.toStdString();
    for (const QString &l : actual)
        EXPECT_TRUE(expected.contains(l)) << "unexpected: " << l.toStdString();
    // The loops only look for presence, so a line that comes twice passes both: A, A, B against A,
    // B is caught by the size alone.
    EXPECT_EQ(actual.size(), expected.size());
    // The order counts as well. A caller for whom it does not matter sorts both lists first, as
    // the older database's test does for its columns.
    if (actual.size() == expected.size() && actual != expected)
        ADD_FAILURE() << "same lines in another order";
}

// Shared by the column and the domain queries. Each must name RDB$FIELDS as F, and typeOf reads
// the aliases.
const QString TypeColumns = "F.RDB$FIELD_TYPE AS T, F.RDB$FIELD_SUB_TYPE AS SUB, F.RDB$CHARACTER_LENGTH AS LEN, "
                            "F.RDB$FIELD_PRECISION AS PREC, F.RDB$FIELD_SCALE AS SCALE";

// Every column, in table and column order, as the expected layout writes it.
QStringList columnLines(Database &db)
{
    QStringList columns;
    // NOT NULL can be declared on the column or on its domain, in two different system rows. The
    // sum NN is above 0 when either has it.
    DataSet c = Query(db, "SELECT RF.RDB$RELATION_NAME AS TBL, RF.RDB$FIELD_NAME AS COL, RF.RDB$FIELD_SOURCE AS SRC, "
                          "COALESCE(RF.RDB$NULL_FLAG, 0) + COALESCE(F.RDB$NULL_FLAG, 0) AS NN, "
                          "RF.RDB$DEFAULT_SOURCE AS DFLT, " + TypeColumns +
                          " FROM RDB$RELATION_FIELDS RF JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME=RF.RDB$RELATION_NAME "
                          "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=RF.RDB$FIELD_SOURCE "
                          "WHERE R.RDB$SYSTEM_FLAG=0 ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION").open();
    for (c.first(); !c.eof(); c.next()) {
        // Trimmed because the engine pads the names in its system tables with blanks, which would
        // break both the line and the test on the prefix.
        const QString source = c.field("SRC").asString().trimmed();
        // A column declared with a plain type gets a domain named RDB$ and a number by the engine,
        // which differs between databases, so its type is written instead. A declared domain is
        // written by name: FENT.NOFACT begins as "FENT.NOFACT CHAR_6".
        QString line = c.field("TBL").asString().trimmed() + '.' + c.field("COL").asString().trimmed() + ' '
                       + (source.startsWith("RDB$") ? typeOf(c) : source);
        if (c.field("NN").asInteger() > 0)
            line += " NOT NULL";
        // The engine keeps the default as it was typed. Folding its blanks and letter case makes
        // "default  0" and "DEFAULT 0" the same line, whether the script or the upgrade declared
        // it.
        if (!c.field("DFLT").isNull())
            line += ' ' + c.field("DFLT").asString().simplified().toUpper();
        columns << line;
    }
    return columns;
}

QStringList domainLines(Database &db)
{
    QStringList domains;
    // The filter on the RDB$ prefix leaves out the domains the engine makes for columns of a plain
    // type, whose names and number are not part of the layout.
    DataSet d = Query(db, "SELECT F.RDB$FIELD_NAME AS NAME, COALESCE(F.RDB$NULL_FLAG, 0) AS NN, " + TypeColumns +
                          " FROM RDB$FIELDS F WHERE F.RDB$FIELD_NAME NOT STARTING WITH 'RDB$' AND F.RDB$SYSTEM_FLAG=0 "
                          "ORDER BY F.RDB$FIELD_NAME").open();
    for (d.first(); !d.eof(); d.next())
        domains << d.field("NAME").asString().trimmed() + ' ' + typeOf(d) + (d.field("NN").asInteger() ? " NOT NULL" : "");
    return domains;
}

// Name, table, moment (1 before insert, 2 after insert, 4 after update, 5 before delete),
// position and state of every trigger, by name.
QStringList triggerLines(Database &db)
{
    QStringList triggers;
    DataSet t = Query(db, "SELECT RDB$TRIGGER_NAME AS NAME, RDB$RELATION_NAME AS TBL, RDB$TRIGGER_TYPE AS MOMENT, "
                          "RDB$TRIGGER_SEQUENCE AS POS, RDB$TRIGGER_INACTIVE AS OFF FROM RDB$TRIGGERS "
                          "WHERE COALESCE(RDB$SYSTEM_FLAG, 0)=0 ORDER BY RDB$TRIGGER_NAME").open();
    // Each line reads like "T_BNQ_BI0 T_BNQ 1 0 active". Writing the state out means that a
    // trigger present but switched off fails the comparison.
    for (t.first(); !t.eof(); t.next())
        triggers << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(t.field("NAME").asString().trimmed(), t.field("TBL").asString().trimmed())
                        .arg(t.field("MOMENT").asInteger())
                        .arg(t.field("POS").asInteger())
                        .arg(t.field("OFF").asInteger() ? "inactive" : "active");
    return triggers;
}

QStringList expectedTriggerLines()
{
    // Six tables with three triggers each and three tables with one make 6 x 3 + 3 = 21, the
    // number of triggers the counts expect.
    QStringList triggers;
    // The moment's text holds both the end of the trigger's name and what follows it: FDET with
    // "AI0 %1 2" gives "FDET_AI0 FDET 2 0 active".
    for (const char *table : {"FDET", "FDET_H", "F_INDEX", "MVT_STK", "MVT_STK_CARB", "T_STK_INIT"})
        for (const char *moment : {"AI0 %1 2", "AU0 %1 4", "BD0 %1 5"})
            triggers << QStringLiteral("%1_").arg(table) + QString::fromLatin1(moment).arg(table) + " 0 active";
    for (const char *table : {"T_BNQ", "T_SECUR", "T_USERS"})
        triggers << QStringLiteral("%1_BI0 %1 1 0 active").arg(table);
    // The loops group the lines by table, while triggerLines returns them by trigger name, and
    // expectSameLines compares the order too.
    triggers.sort();
    return triggers;
}

QString primaryKeys(Database &db)
{
    // LIST joins rows in the sequence it receives them, so the ordering is done in the inner
    // selects: the keys by name, and the columns of a key by their position in its index.
    return text(db, "SELECT LIST(K, ', ') FROM (SELECT TRIM(C.RDB$CONSTRAINT_NAME) || ' ' || TRIM(C.RDB$RELATION_NAME) "
                    "|| ' ' || (SELECT LIST(TRIM(S.RDB$FIELD_NAME), '+') FROM (SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS "
                    "S2 WHERE S2.RDB$INDEX_NAME=C.RDB$INDEX_NAME ORDER BY RDB$FIELD_POSITION) S) AS K "
                    "FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$CONSTRAINT_TYPE='PRIMARY KEY' ORDER BY 1)");
}

// The columns of a key are in key order, not alphabetical: ID_FACT+NUM+ID_ART lets the index serve
// a search on ID_FACT alone, so another order would be a real difference.
const char *const ExpectedPrimaryKeys = "PK_FART FART ID_ART, PK_FDET_1 FDET ID_FACT+NUM+ID_ART, "
                                        "PK_FDET_L_1 FDET_L ID_FACT+NUM+ID_ART, PK_FENT_L_1 FENT_L ID_FACT, PK_VCR_P VCR_P ID_VCR";

// Takes the list by value and sorts the copy, so it can wrap a call's result inside an expression.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

TEST_F(SchemaTest, EveryColumnDomainTriggerAndKeyIsAsLaidOut)
{
    // Not sorted on either side: for a database made by the script the position of each column in
    // its table is part of the check.
    expectSameLines(columnLines(*db), lines(ExpectedColumns));
    expectSameLines(domainLines(*db), sorted(lines(ExpectedDomains)));
    // Uses the values saved before the first start, since the current ones have moved.
    // GEN_ID_TABLE stands at 12 because creation drew one identifier for each denomination;
    // GEN_ID_WIL is 0 because the regions come later.
    EXPECT_EQ(SharedDatabases::get().freshGenerators,
              "GEN_ID_ART=0 GEN_ID_BORD=0 GEN_ID_CLIENT=0 GEN_ID_DEP=0 GEN_ID_DEPOT=0 GEN_ID_FENT=0 GEN_ID_FENT_L=0 "
              "GEN_ID_HA=0 GEN_ID_INDEX=0 GEN_ID_MVT_STK=0 GEN_ID_POMPISTE=0 GEN_ID_SECUR=0 GEN_ID_TABLE=12 "
              "GEN_ID_USERS=0 GEN_ID_VRS=0 GEN_ID_WIL=0");
    expectSameLines(triggerLines(*db), expectedTriggerLines());
    EXPECT_EQ(primaryKeys(*db), ExpectedPrimaryKeys);
}

TEST_F(SchemaTest, EveryTextColumnIsWin1252)
{
    // Types 14 (CHAR) and 37 (VARCHAR); character set 53 is WIN1252.
    const QString sql = "SELECT COUNT(*) FROM RDB$RELATION_FIELDS RF "
                        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME=RF.RDB$RELATION_NAME "
                        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=RF.RDB$FIELD_SOURCE "
                        "WHERE R.RDB$SYSTEM_FLAG=0 AND F.RDB$FIELD_TYPE IN (14, 37) %1";
    // The same query without the extra condition has to find many columns, otherwise the zero
    // expected below could come from a query that matches nothing.
    EXPECT_GT(scalar(*db, sql.arg("")), 100);
    // IS DISTINCT FROM also counts a column whose character set is NULL, which a plain <> would
    // pass over.
    EXPECT_EQ(scalar(*db, sql.arg("AND F.RDB$CHARACTER_SET_ID IS DISTINCT FROM 53")), 0);
}

TEST_F(SchemaTest, ColumnsKeepTheirDomainsDefaultsAndNullability)
{
    // Gives the name of the column's domain. For a column of a plain type this would be a name
    // beginning with RDB$.
    auto source = [&](const char *table, const char *column) {
        return text(*db, QStringLiteral("SELECT RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='%1' "
                                        "AND RDB$FIELD_NAME='%2'").arg(table, column)).trimmed();
    };
    // INTEGER is here the name of a domain, not the plain type, for which the system table would
    // give a generated RDB$ name.
    EXPECT_EQ(source("T_LOGGING", "STATUT"), "INTEGER");
    EXPECT_EQ(source("FENT", "NOFACT"), "CHAR_6");
    EXPECT_EQ(source("FENT_B", "NOFACT"), "CHAR_10");
    EXPECT_EQ(source("F_VCR_P_INFOS", "ID_TERME"), "ID_INTEGER");
    EXPECT_EQ(source("T_TYPE_MONEY", "VAL_MONEY"), "ID_SMALLINT_NOT_NULL");

    // Only the key is given, so the values read below come from the columns' defaults.
    run(*db, "INSERT INTO FART (ID_ART) VALUES (1)");
    // In SQL a NULL makes the whole concatenation NULL, so this one comparison also proves that
    // none of the five columns is NULL. The decimals show the scales: four for the quantity, two
    // for the others.
    EXPECT_EQ(text(*db, "SELECT STK_AL || '/' || QT_ST || '/' || P_HA || '/' || P_VENTE || '/' || TVA FROM FART"),
              "0.00/0.0000/0.00/0.00/0.00");
    run(*db, "INSERT INTO T_BNQ (ID_BNQ) VALUES (1)");
    EXPECT_EQ(scalar(*db, "SELECT NO_ORD FROM T_BNQ"), 0);
    EXPECT_THROW(run(*db, "INSERT INTO FVCR (ID_VCR, ID_CLIENT) VALUES (1, 1)"), DbError);   // ID_FACT NOT NULL
    // VAL_MONEY is a Smallint, whose largest value is 32767, so 50000 is refused and not cut down.
    EXPECT_THROW(run(*db, "INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY) VALUES (1, 0, 50000)"), DbError);
}

TEST_F(SchemaTest, SeedsRegionsCompanyRowDeferredAccountsAndDenominations)
{
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM T_WIL"), 48);
    // Ties each code to its identifier: region 1 must have '01' and region 48 '48'.
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM T_WIL WHERE CODE = LPAD(ID_WIL, 2, '0')"), 48);
    EXPECT_EQ(text(*db, "SELECT LIBELLE FROM T_WIL WHERE ID_WIL=1"), "ADRAR");
    EXPECT_EQ(text(*db, "SELECT LIBELLE FROM T_WIL WHERE CODE='31'"), "O R A N");
    EXPECT_EQ(text(*db, "SELECT LIBELLE FROM T_WIL WHERE CODE='43'"), "M I L A");
    EXPECT_EQ(text(*db, "SELECT LIBELLE FROM T_WIL WHERE ID_WIL=48"), "RELIZANE");
    // The generator must stand at the last region's identifier, so that the next one drawn is
    // free.
    EXPECT_EQ(scalar(*db, "SELECT GEN_ID(GEN_ID_WIL, 0) FROM RDB$DATABASE"), 48);
    // A step of 1 really draws a value, and generators are outside transactions: the rollback in
    // TearDown would not give it back.
    EXPECT_EQ(scalar(*db, "SELECT GEN_ID(GEN_ID_WIL, 1) FROM RDB$DATABASE"), 49);
    // Puts the shared generator back to 48 by hand and commits it, as later tests start from this
    // database.
    run(*db, "ALTER SEQUENCE GEN_ID_WIL RESTART WITH 48");
    db->commit();

    DataSet fdos = Query(*db, "SELECT * FROM FDOS").open();
    ASSERT_EQ(fdos.recordCount(), 1);
    EXPECT_EQ(fdos.field("RC").asString(), "R.C : ");
    EXPECT_EQ(fdos.field("RIB").asString(), "R.I.B : ");
    EXPECT_EQ(fdos.field("MF").asString(), "M.F : ");
    EXPECT_EQ(fdos.field("AI").asString(), "A.I : ");
    EXPECT_EQ(fdos.field("NIS").asString(), "N.I.S : ");
    // An empty text and NULL are two values for the engine; both checks are needed to show that
    // STATUT is stored as ''.
    EXPECT_FALSE(fdos.field("STATUT").isNull());
    EXPECT_EQ(fdos.field("STATUT").asString(), "");
    // The seed leaves these columns NULL, unlike the five above that get a printed prefix. The
    // column's name is added to the message, since the loop shares one line.
    for (const char *column : {"ADR_SIEGE", "ACTIVITE", "CAPITAL", "ADR", "VILLE", "ID_WIL", "TEL", "FAX", "EMAIL", "WEB", "MOB"})
        EXPECT_TRUE(fdos.field(column).isNull()) << column;

    EXPECT_EQ(text(*db, "SELECT LIST(ID_TERME || ' ' || LIBELLE, ',') FROM (SELECT * FROM T_TERME ORDER BY ID_TERME)"),
              "1 DEBITS,2 DIVERS 1,3 DIVERS 2");
    // Twelve denominations, identifiers drawn one by one from the shared generator.
    DataSet money = Query(*db, "SELECT * FROM T_TYPE_MONEY ORDER BY ID_MONEY").open();
    ASSERT_EQ(money.recordCount(), 12);
    EXPECT_EQ(money.field("ID_MONEY").asInteger(), 1);
    EXPECT_EQ(money.field("LIB_MONEY").asString(), "Billet de 2 000.00 DA");
    EXPECT_EQ(money.field("VAL_MONEY").asInteger(), 2000);
    // The fifth row is a coin (kind 1) where the first is a note; 200 being far from 2000 also
    // shows that the rows follow the identifiers.
    money.setRecNo(5);
    EXPECT_EQ(money.field("TYPE_MONEY").asInteger(), 1);
    EXPECT_EQ(money.field("LIB_MONEY").asString(), "Pièce de 200.00 DA");
    money.last();
    EXPECT_EQ(money.field("ID_MONEY").asInteger(), 12);
    EXPECT_EQ(money.field("LIB_MONEY").asString(), "Pièce de 1.00 DA");
    // At least 12 and not exactly: the generator is shared with other tables such as T_BNQ, and
    // values drawn by other tests stay drawn after their rollback.
    EXPECT_GE(scalar(*db, "SELECT GEN_ID(GEN_ID_TABLE, 0) FROM RDB$DATABASE"), 12);
}

TEST_F(SchemaTest, DeletedDenominationsAndDeferredAccountsDoNotComeBackAtTheNextStart)
{
    // The kind is in the condition because a value alone does not say whether a note or a coin is
    // meant. The deletions are not committed; the calls below see them through the same
    // connection.
    run(*db, "DELETE FROM T_TYPE_MONEY WHERE VAL_MONEY=2000 AND TYPE_MONEY=0");
    run(*db, "DELETE FROM T_TERME");
    Schema::UpgradeSchema(*db);
    Schema::SeedDefaults(*db);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM T_TYPE_MONEY"), 11);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM T_TYPE_MONEY WHERE VAL_MONEY=2000"), 0);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM T_TERME"), 0);
    // Even an empty table is not filled again by the seed: its rows come with the making of the
    // table, as the tests on the older database show.
    run(*db, "DELETE FROM T_TYPE_MONEY");
    Schema::SeedDefaults(*db);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM T_TYPE_MONEY"), 0);
}

TEST_F(SchemaTest, ASecondStartChangesNothing)
{
    // Taken before the second start and compared at the end, after a commit, so it covers what is
    // stored as well as what the observer saw.
    const QByteArray before = fingerprint(*db);
    // Drops the messages of earlier tests, so that those checked below can only come from this
    // start.
    Modal::clearHistory();
    // Nothing is even tried: every change is seen to be there already. Each change tried
    // would have ended its transaction, committed or rolled back.
    int written = 0;
    // The observer holds a reference to the local counter and the database outlives this test, so
    // it has to be removed again before the function ends.
    db->setWriteObserver([&] { ++written; });
    // A commit or a rollback would end the transaction and the next statement would get a new
    // number. The same number afterwards proves that neither took place.
    const qint64 transaction = scalar(*db, "SELECT CURRENT_TRANSACTION FROM RDB$DATABASE");
    Schema::UpgradeSchema(*db);
    Schema::SeedDefaults(*db);
    db->setWriteObserver({});
    EXPECT_EQ(written, 0);
    EXPECT_EQ(scalar(*db, "SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"), transaction);
    EXPECT_TRUE(test::shownMessages().isEmpty()) << test::shownMessages().join('\n').toStdString();
    db->commit();
    EXPECT_EQ(fingerprint(*db), before);
    EXPECT_EQ(countsOf(*db), *fresh);
}

// The sales invoices' count and totals by day that an earlier version kept on a long
// history, with their trigger on the invoices: the next start drops both, and the layout
// is again the one the program creates.
TEST_F(SchemaTest, TheInvoicesTotalsByDayOfAnEarlierVersionGoAtTheNextStart)
{
    // Taken before the old objects are added, so that the last comparison shows the upgrade
    // removing them without a trace in the formats, triggers or generators.
    const QByteArray before = fingerprint(*db);
    for (const char *sql : {"CREATE TABLE FENT_JOUR (DFACT DATE, NB INTEGER NOT NULL, TOT NUMERIC(18,2))",
                            "CREATE TRIGGER FENT_JOUR_AIUD FOR FENT ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100 AS "
                            "BEGIN IF (NOT DELETING) THEN INSERT INTO FENT_JOUR (DFACT, NB, TOT) VALUES (NEW.DFACT, 1, NEW.MTHT); END"}) {
        // Parameter search is turned off so that the text of the trigger's body goes to the engine
        // as written.
        Query q(*db, QString::fromLatin1(sql));
        q.setParamCheck(false);
        q.exec();
        // Committed one by one: a change of metadata takes effect with its commit, and the
        // trigger's body refers to the table made by the first statement.
        db->commit();
    }
    // Guards the test itself: if the two objects had not been made, the equalities below would
    // hold without the upgrade doing anything.
    ASSERT_NE(countsOf(*db), *fresh);
    Modal::clearHistory();
    Schema::UpgradeSchema(*db);
    EXPECT_TRUE(test::shownMessages().isEmpty()) << test::shownMessages().join('\n').toStdString();
    db->commit();
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='FENT_JOUR'"), 0);
    EXPECT_EQ(countsOf(*db), *fresh);
    // The objects were committed, so a rollback could not remove them: this equality is also what
    // leaves the shared database fit for the other tests.
    EXPECT_EQ(fingerprint(*db), before);
}

TEST_F(SchemaTest, AccentedTextRoundTripsWithItsLength)
{
    const QStringList texts = {"Espèce", "Chèque", "Vers. Espèces", "Pmt Fact. N° 000120", "Pièce de 5.00 DA", "Dépenses",
                               "Crédit à terme, façade, œuvre"};
    // One statement executed several times with new values. ID_FACT is NOT NULL, so -1 is given
    // for a payment tied to no invoice.
    Query insert(*db, "INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, LIBELLE) VALUES (:ID, 1, -1, :LIBELLE)");
    for (int i = 0; i < texts.size(); ++i) {
        insert.setParam("ID", i + 1);
        insert.setParam("LIBELLE", texts[i]);
        insert.exec();
    }
    DataSet ds = Query(*db, "SELECT LIBELLE, CHAR_LENGTH(LIBELLE) AS N FROM FVCR ORDER BY ID_VCR").open();
    ASSERT_EQ(ds.recordCount(), texts.size());
    for (const QString &t : texts) {
        EXPECT_EQ(ds.field("LIBELLE").asString(), t);
        // CHAR_LENGTH counts characters and QString::size counts UTF-16 units. They agree here
        // because each accented letter is a single unit; text stored as UTF-8 bytes in a WIN1252
        // column would count more.
        EXPECT_EQ(ds.field("N").asInteger(), t.size()) << t.toStdString();
        ds.next();
    }
    // A 40-character label of accented letters fits its 40-character column.
    Query full(*db, "INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, LIBELLE) VALUES (99, 1, -1, :LIBELLE)");
    // Forty such letters take 80 bytes in UTF-8 but 40 in WIN1252, so this passes only if the text
    // is converted before its length is checked.
    full.setParam("LIBELLE", QString(40, QChar(u'é')));
    EXPECT_NO_THROW(full.exec());
    // One character more must raise an error: a label cut silently would lose the user's text.
    full.setParam("LIBELLE", QString(41, QChar(u'é')));
    EXPECT_THROW(full.exec(), DbError);
}

// Two fuels, each in one tank, and a meter on each tank.
class StockTriggerTest : public SchemaTest {
protected:
    // The base class goes first because it sets `db`. The rows are not committed, so its TearDown
    // removes them along with whatever the test added.
    void SetUp() override
    {
        SchemaTest::SetUp();
        run(*db, "INSERT INTO T_CARB (ID_CARB, QT_ST) VALUES (5, 0)");
        run(*db, "INSERT INTO T_CARB (ID_CARB, QT_ST) VALUES (6, 0)");
        run(*db, "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, VOLUME, QT_ST) VALUES (7, 5, 20000, 0)");
        run(*db, "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, VOLUME, QT_ST) VALUES (8, 6, 20000, 0)");
        // A reading names only its meter; the triggers go from there to the tank and from the tank
        // to the fuel: meter 3 to tank 7 to fuel 5, and meter 4 to tank 8 to fuel 6.
        run(*db, "INSERT INTO T_CPT (ID_CPT, ID_CUVE) VALUES (3, 7)");
        run(*db, "INSERT INTO T_CPT (ID_CPT, ID_CUVE) VALUES (4, 8)");
        run(*db, "INSERT INTO T_CPT (ID_CPT, ID_CUVE) VALUES (9, 77)");   // its tank is missing
    }
    // Stocks of fuel 5, tank 7, fuel 6, tank 8.
    QString stocks() const
    {
        // The order of the four numbers is that of every literal compared with it. Fuel and tank
        // are stored apart, so both have to be read to see that a trigger moved the two together.
        return text(*db, "SELECT (SELECT QT_ST FROM T_CARB WHERE ID_CARB=5) || ' ' || (SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=7) "
                         "|| ' ' || (SELECT QT_ST FROM T_CARB WHERE ID_CARB=6) || ' ' || (SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=8) "
                         "FROM RDB$DATABASE");
    }
};

TEST_F(StockTriggerTest, MeterReadingsTakeLitresFromTheTankAndItsFuel)
{
    // The triggers use QTE, the litres sold, which come off the stock: 500 litres leave fuel 5 and
    // tank 7 at -500.
    run(*db, "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE) VALUES (1, 1, 3, 1000, 1500, 500)");
    EXPECT_EQ(stocks(), "-500 -500 0 0");
    // An update gives the old quantity back and takes the new one: -500 + 500 - 450 = -450.
    run(*db, "UPDATE F_INDEX SET QTE=450 WHERE ID_INDEX=1");
    EXPECT_EQ(stocks(), "-450 -450 0 0");
    // The two halves of the update act on different tanks: 450 litres return to tank 7 and fuel 5,
    // and 450 leave tank 8 and fuel 6.
    run(*db, "UPDATE F_INDEX SET ID_CPT=4 WHERE ID_INDEX=1");   // moved to the other tank's meter
    EXPECT_EQ(stocks(), "0 0 -450 -450");
    run(*db, "DELETE FROM F_INDEX WHERE ID_INDEX=1");
    EXPECT_EQ(stocks(), "0 0 0 0");
    // Meter 9 points to tank 77, which has no row: the reading is stored, no error is raised and
    // no stock moves.
    EXPECT_NO_THROW(run(*db, "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE) VALUES (2, 2, 9, 0, 80, 80)"));
    EXPECT_EQ(stocks(), "0 0 0 0");
}

TEST_F(StockTriggerTest, FuelPurchaseLinesAddHectolitresTimesHundred)
{
    // Purchases are in hectolitres and stocks in litres: 3.5 x 100 = 350, added to the fuel in
    // ID_ART and the tank in ID_CUVE.
    run(*db, "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, AVOIR, CTL) VALUES (1, 1, 5, 0, 7, 3.5, 1, '1')");
    EXPECT_EQ(stocks(), "350 350 0 0");
    run(*db, "UPDATE FDET_H SET QTE=12.5 WHERE ID_FACT=1 AND NUM=1");
    EXPECT_EQ(stocks(), "1250 1250 0 0");
    // Fuel and tank change in one statement: 1250 litres must leave the old pair and enter the new
    // one.
    run(*db, "UPDATE FDET_H SET ID_ART=6, ID_CUVE=8 WHERE ID_FACT=1 AND NUM=1");
    EXPECT_EQ(stocks(), "0 0 1250 1250");
    run(*db, "DELETE FROM FDET_H WHERE ID_FACT=1 AND NUM=1");
    EXPECT_EQ(stocks(), "0 0 0 0");
}

TEST_F(StockTriggerTest, OnlyFuelLinesOfPurchasesMoveFuelStock)
{
    // A tax (kind 2) or an editor line without a kind, whose identifier equals fuel 5's.
    for (const char *kind : {"2", "NULL", "1"}) {
        SCOPED_TRACE(kind);
        run(*db, QStringLiteral("INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, AVOIR, CTL) "
                                "VALUES (2, 1, 5, %1, -1, 1, 1, '1')").arg(kind));
        // The line now names a real tank, so only its kind keeps the update from moving tank 7 by
        // 400 litres.
        run(*db, "UPDATE FDET_H SET QTE=4, ID_CUVE=7 WHERE ID_FACT=2");
        EXPECT_EQ(stocks(), "0 0 0 0");
        // The deletion is checked too: a trigger that gave back what the insertion had not added
        // would leave the stocks at -400.
        run(*db, "DELETE FROM FDET_H WHERE ID_FACT=2");
        EXPECT_EQ(stocks(), "0 0 0 0");
    }
    // A line that turns from a tax into a fuel line enters the stock then, and leaves it back.
    run(*db, "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, AVOIR, CTL) VALUES (2, 1, 5, 2, 7, 2, 1, '1')");
    // Old and new row are judged each by its own kind: the tax gives nothing back, then the fuel
    // line adds 2 x 100 = 200 litres.
    run(*db, "UPDATE FDET_H SET TYPE_ART=0 WHERE ID_FACT=2");
    EXPECT_EQ(stocks(), "200 200 0 0");
    run(*db, "UPDATE FDET_H SET TYPE_ART=2 WHERE ID_FACT=2");
    EXPECT_EQ(stocks(), "0 0 0 0");
}

TEST_F(StockTriggerTest, FuelAdjustmentsMoveTheTankAndItsFuel)
{
    // The quantity already has its sign and SENS is not multiplied in: -1 with -20 moves the stock
    // by -20, not by +20.
    run(*db, "INSERT INTO MVT_STK_CARB (ID_MVT, ID_CUVE, SENS, QTE) VALUES (1, 7, -1, -20)");
    EXPECT_EQ(stocks(), "-20 -20 0 0");
    // Takes back the -20 and adds 35: -20 + 20 + 35 = 35.
    run(*db, "UPDATE MVT_STK_CARB SET QTE=35, SENS=1 WHERE ID_MVT=1");
    EXPECT_EQ(stocks(), "35 35 0 0");
    run(*db, "UPDATE MVT_STK_CARB SET ID_CUVE=8 WHERE ID_MVT=1");
    EXPECT_EQ(stocks(), "0 0 35 35");
    run(*db, "DELETE FROM MVT_STK_CARB WHERE ID_MVT=1");
    EXPECT_EQ(stocks(), "0 0 0 0");
}

TEST_F(StockTriggerTest, FractionsOfALitreAreRoundedIntoTheWholeLitreStocks)
{
    // 0.1234 hl is 12.34 l: 12 stored; taking 12.34 back off 12 leaves -0.34, stored 0.
    run(*db, "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, AVOIR, CTL) VALUES (1, 1, 5, 0, 7, 0.1234, 1, '1')");
    EXPECT_EQ(stocks(), "12 12 0 0");
    run(*db, "DELETE FROM FDET_H WHERE ID_FACT=1");
    EXPECT_EQ(stocks(), "0 0 0 0");
    // 2.4 litres are stored as 2 in both places, so fuel and tank round the same way and stay
    // equal.
    run(*db, "INSERT INTO MVT_STK_CARB (ID_MVT, ID_CUVE, SENS, QTE) VALUES (1, 8, 1, 2.4)");
    EXPECT_EQ(stocks(), "0 0 2 2");
}

TEST_F(StockTriggerTest, ATankWithoutItsFuelMovesAloneAndRaisesNothing)
{
    run(*db, "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, VOLUME, QT_ST) VALUES (10, 99, 5000, 0)");   // fuel 99 is missing
    run(*db, "INSERT INTO T_CPT (ID_CPT, ID_CUVE) VALUES (11, 10)");
    // stocks() only reads tanks 7 and 8, so the tank of this test has its own reader.
    auto tank = [&] { return scalar(*db, "SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=10"); };
    EXPECT_NO_THROW(run(*db, "INSERT INTO MVT_STK_CARB (ID_MVT, ID_CUVE, SENS, QTE) VALUES (1, 10, 1, 300)"));
    EXPECT_NO_THROW(run(*db, "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE) VALUES (1, 1, 11, 0, 120, 120)"));
    EXPECT_NO_THROW(run(*db, "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, AVOIR, CTL) VALUES (1, 1, 99, 0, 10, 1, 1, '1')"));
    // The adjustment adds 300, the reading takes 120 and the purchase of one hectolitre adds 100,
    // which leaves 280, although the fuel's own row does not exist.
    EXPECT_EQ(tank(), 300 - 120 + 100);
    EXPECT_EQ(stocks(), "0 0 0 0");
    // The deletions follow the same path with the fuel missing, and have to bring the tank back to
    // 0.
    run(*db, "DELETE FROM MVT_STK_CARB");
    run(*db, "DELETE FROM F_INDEX");
    run(*db, "DELETE FROM FDET_H");
    EXPECT_EQ(tank(), 0);
}

TEST_F(StockTriggerTest, OpeningStockRowsMoveTheFuelOnly)
{
    // The row names tank 7, yet only the fuel's stock follows it: the tank stays at 0 throughout
    // this test.
    run(*db, "INSERT INTO T_STK_INIT (ID_ART, TYPE_ART, QTE, ID_CUVE) VALUES (5, 0, 100, 7)");
    EXPECT_EQ(stocks(), "100 0 0 0");
    // The stock goes from 100 to -30, the new value replacing the old one and not adding to it.
    run(*db, "UPDATE T_STK_INIT SET QTE=-30 WHERE ID_ART=5");
    EXPECT_EQ(stocks(), "-30 0 0 0");
    // What the article recount does to a negative opening stock.
    run(*db, "UPDATE T_STK_INIT SET QTE=0 WHERE QTE < 0");
    // Raising -30 to 0 gives the 30 litres back through the same update trigger.
    EXPECT_EQ(stocks(), "0 0 0 0");
    run(*db, "UPDATE T_STK_INIT SET QTE=40 WHERE ID_ART=5");
    EXPECT_EQ(stocks(), "40 0 0 0");
    run(*db, "DELETE FROM T_STK_INIT");
    EXPECT_EQ(stocks(), "0 0 0 0");
}

TEST_F(StockTriggerTest, SalesLinesAndArticleAdjustmentsActOnlyOnTheirOwnKind)
{
    run(*db, "INSERT INTO FART (ID_ART, DESIG) VALUES (60, 'Huile')");
    // The field's text has no trailing zeros, so the comparisons below read "-2.5" although the
    // column keeps four decimals.
    auto article = [&] { return text(*db, "SELECT QT_ST FROM FART WHERE ID_ART=60"); };
    // Sales lines of kind 0 take QTE x AVOIR off the article row of that number.
    run(*db, "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, AVOIR, CTL, TYPE_ART) VALUES (1, 1, 60, 2.5, 1, '1', 0)");
    EXPECT_EQ(article(), "-2.5");
    run(*db, "UPDATE FDET SET QTE=4 WHERE ID_FACT=1");
    EXPECT_EQ(article(), "-4");
    // AVOIR is the sign of the document: with -1 the three units come back, -4 - (3 x -1) = -1.
    run(*db, "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, AVOIR, CTL, TYPE_ART) VALUES (2, 1, 60, 3, -1, '1', 0)");
    EXPECT_EQ(article(), "-1");
    // Removes both lines at once, the ordinary one and the return, so each must be undone with its
    // own sign: -1 + 4 - 3 = 0.
    run(*db, "DELETE FROM FDET");
    EXPECT_EQ(article(), "0");
    // Article lines (kind 1), as the sales windows write them, leave it alone.
    run(*db, "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, AVOIR, CTL, TYPE_ART) VALUES (3, 1, 60, 5, 1, '1', 1)");
    EXPECT_EQ(article(), "0");

    // Adjustments of kind 1 move the fuel of that number and the tank; the article window
    // writes no kind, so its adjustments move nothing.
    run(*db, "INSERT INTO MVT_STK (ID_MVT, ID_ART, TYPE_ART, ID_CUVE, SENS, QTE) VALUES (1, 5, 1, 7, 1, 15)");
    // Kind 1 means fuel in MVT_STK while in the sales lines it means an article: the same number
    // is read differently by the two sets of triggers.
    EXPECT_EQ(stocks(), "15 15 0 0");
    run(*db, "UPDATE MVT_STK SET QTE=5 WHERE ID_MVT=1");
    EXPECT_EQ(stocks(), "5 5 0 0");
    run(*db, "DELETE FROM MVT_STK WHERE ID_MVT=1");
    EXPECT_EQ(stocks(), "0 0 0 0");
    // TYPE_ART is left out and so NULL; neither the insertion nor the update may touch fuel or
    // article.
    run(*db, "INSERT INTO MVT_STK (ID_MVT, ID_ART, SENS, QTE) VALUES (2, 60, 1, 8)");
    run(*db, "UPDATE MVT_STK SET QTE=9 WHERE ID_MVT=2");
    EXPECT_EQ(stocks(), "0 0 0 0");
    EXPECT_EQ(article(), "0");
}

TEST_F(SchemaTest, UsersAndBanksKeepTheIdentifierTheCallerDrew)
{
    // Read with a step of 0 to learn where the generator stands. Other tests may have moved it, so
    // the checks below are relative to this value.
    const qint64 users = scalar(*db, "SELECT GEN_ID(GEN_ID_USERS, 0) FROM RDB$DATABASE");
    run(*db, "INSERT INTO T_USERS (ID_USER, USER_ID, ACCESS) VALUES (42, 'ALI', 1)");
    EXPECT_EQ(scalar(*db, "SELECT ID_USER FROM T_USERS WHERE USER_ID='ALI'"), 42);
    // The card's next save finds its row.
    Query save(*db, "UPDATE T_USERS SET NOM=:NOM WHERE ID_USER=:ID_USER");
    save.setParam("NOM", "Benali");
    save.setParam("ID_USER", 42);
    // One row updated means that the identifier given at insertion was kept; had the trigger
    // replaced it, the statement would find no row and report 0 without an error.
    EXPECT_EQ(save.exec(), 1);
    // An identifier given by the caller must not use up one of the generator's.
    EXPECT_EQ(scalar(*db, "SELECT GEN_ID(GEN_ID_USERS, 0) FROM RDB$DATABASE"), users);
    // With no identifier in the statement the trigger draws the next one, so both ways of
    // inserting keep working.
    run(*db, "INSERT INTO T_USERS (USER_ID, ACCESS) VALUES ('OMAR', 1)");
    EXPECT_EQ(scalar(*db, "SELECT ID_USER FROM T_USERS WHERE USER_ID='OMAR'"), users + 1);

    run(*db, "INSERT INTO T_BNQ (ID_BNQ, LIBELLE) VALUES (300, 'BNA')");
    EXPECT_EQ(scalar(*db, "SELECT ID_BNQ FROM T_BNQ WHERE LIBELLE='BNA'"), 300);
    // The banks draw from GEN_ID_TABLE, the generator shared with the denominations, and not from
    // one of their own.
    const qint64 table = scalar(*db, "SELECT GEN_ID(GEN_ID_TABLE, 0) FROM RDB$DATABASE");
    run(*db, "INSERT INTO T_BNQ (LIBELLE) VALUES ('CPA')");
    EXPECT_EQ(scalar(*db, "SELECT ID_BNQ FROM T_BNQ WHERE LIBELLE='CPA'"), table + 1);

    // Rights rows still take their identifier from the trigger, whatever was given.
    const qint64 secur = scalar(*db, "SELECT GEN_ID(GEN_ID_SECUR, 0) FROM RDB$DATABASE");
    // The 7 given here is replaced by a drawn value, unlike the users and banks above.
    run(*db, "INSERT INTO T_SECUR (ID_SECUR, ID_USER, TYPE_ACCES, TV_LEVEL, NB_CHILD, OBJECT_TYPE) VALUES (7, 42, 2, 0, 0, 0)");
    EXPECT_EQ(scalar(*db, "SELECT ID_SECUR FROM T_SECUR"), secur + 1);
}

TEST_F(SchemaTest, TwoDocumentsOfOneTableNeverShareANumber)
{
    struct Case {
        const char *table;
        const char *insert;   // %1 the identifier, %2 the number
    };
    // Each table has its own constraint and its own mandatory columns, hence one statement for
    // each. The number is left unquoted in the text so that NULL can be put there too.
    const Case cases[] = {
        {"FENT", "INSERT INTO FENT (ID_FACT, NOFACT, ID_CLIENT, MP, AVOIR) VALUES (%1, %2, 1, 0, 1)"},
        {"FENT_L", "INSERT INTO FENT_L (ID_FACT, NOFACT, ID_CLIENT) VALUES (%1, %2, 1)"},
        {"FENT_H", "INSERT INTO FENT_H (ID_FACT, NOFACT, ID_FOUR, MP, AVOIR) VALUES (%1, %2, 1, 0, 1)"},
        {"FENT_B", "INSERT INTO FENT_B (ID_FACT, NOFACT, ID_FOUR, STATUT) VALUES (%1, %2, 1, 1)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString sql = QString::fromLatin1(c.insert);
        run(*db, sql.arg(1).arg("'000010'"));
        // The duplicate key code tells the numbering to retry with a fresh number.
        try {
            // The identifier differs and only the number repeats, so the refusal can come from
            // nothing but the key on the number.
            run(*db, sql.arg(2).arg("'000010'"));
            ADD_FAILURE() << "a second document got number 000010";
        } catch (const DbError &e) {
            // The code is checked and not only the exception: another error, such as a missing
            // mandatory column, would also be a DbError.
            EXPECT_EQ(e.sqlCode(), -803) << e.message().toStdString();
        }
        // The refused insertion must leave the transaction usable, as the caller goes on in it
        // with another number.
        EXPECT_NO_THROW(run(*db, sql.arg(3).arg("'000020'")));
        // Documents not numbered yet do not collide.
        EXPECT_NO_THROW(run(*db, sql.arg(4).arg("NULL")));
        // A second NULL beside the first: the engine's unique keys do not treat two NULLs as
        // equal.
        EXPECT_NO_THROW(run(*db, sql.arg(5).arg("NULL")));
        // Rows 1, 3, 4 and 5 are in; row 2 was refused.
        EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)), 4);
    }
}

TEST_F(SchemaTest, ADayOfReadingsIsReadThroughAnIndex)
{
    // Five years of three shifts on eight meters would be 44 000 rows; a few thousand
    // already make a full scan the worse plan.
    Query insert(*db, "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX, NO_TEAM) "
                      "VALUES (:ID, :ID, :CPT, 0, 0, 0, :DAY, :TEAM)");
    // 400 days x 4 meters x 3 shifts make 4800 rows, each with a different meter, day and shift,
    // as the unique key on the three requires.
    const QDate first(2021, 1, 1);
    int id = 0;
    for (int day = 0; day < 400; ++day)
        for (int meter = 1; meter <= 4; ++meter)
            for (int team = 1; team <= 3; ++team) {
                // The statement names :ID twice, for ID_INDEX and NO_INDEX, so this one value
                // fills both.
                insert.setParam("ID", ++id);
                insert.setParam("CPT", meter);
                insert.setParam("DAY", first.addDays(day));
                insert.setParam("TEAM", team);
                insert.exec();
            }
    // QueryPlan gives the plan the engine chose as text. The search below leaves the index's name
    // open at its end, so a longer name with the same beginning is accepted.
    const QString byDay = QueryPlan(*db, "SELECT ID_CPT, SUM(QTE) AS T_QTE FROM F_INDEX  WHERE DATE_IDX=:DATE_IDX GROUP BY ID_CPT");
    EXPECT_TRUE(byDay.contains("INDEX (IDX_F_INDEX_DATE")) << byDay.toStdString();
    const QString shift = QueryPlan(*db, "SELECT * FROM F_INDEX WHERE (DATE_IDX=:DATE_IDX) AND       (ID_CPT=:ID_CPT) AND       (NO_TEAM=:NO_TEAM)");
    EXPECT_TRUE(shift.contains("INDEX (")) << shift.toStdString();
    // NATURAL is the engine's word for reading a table from end to end, which is what these checks
    // exclude.
    EXPECT_FALSE(shift.contains("NATURAL")) << shift.toStdString();
    // The engine walks an index in one direction only, so the highest number is found at once
    // through a descending index; an ascending one would not serve MAX.
    const QString last = QueryPlan(*db, "SELECT MAX(NO_INDEX) AS NEXT_NUM FROM F_INDEX ");
    EXPECT_TRUE(last.contains("IDX_F_INDEX_NO_DESC")) << last.toStdString();
    const QString payments = QueryPlan(*db, "SELECT * FROM VCR_P WHERE DATE_VCR=:DATE_VCR AND ID_GRP_POMPISTE=:ID_GRP");
    EXPECT_FALSE(payments.contains("NATURAL")) << payments.toStdString();
    const QString invoices = QueryPlan(*db, "SELECT * FROM FENT WHERE DFACT BETWEEN :DATE_D AND :DATE_F");
    EXPECT_FALSE(invoices.contains("NATURAL")) << invoices.toStdString();
    for (const char *sql : {
             // the recounts' clean-up of lines without their document
             "DELETE FROM FDET_H WHERE ID_FACT NOT IN         (SELECT ID_FACT FROM FENT_H)",
             "DELETE FROM FDET WHERE ID_FACT NOT IN       (SELECT ID_FACT FROM FENT)",
             // a partner's balance
             "SELECT SUM(MTHT) FROM FENT WHERE (ID_CLIENT=:ID_CLIENT) AND ((DFACT<:D) OR ((DFACT=:D) AND (HFACT<:H)))",
             "SELECT SUM(MONTANT) FROM FVFR WHERE (ID_FOUR=:ID_FOUR) AND ((DATE_VFR<:D) OR ((DATE_VFR=:D) AND (TIME_VFR<:H)))",
             // a fuel's stock at a date
             "SELECT SUM(QTE) AS QT_MVT FROM MVT_STK_CARB WHERE (DATE_MVT <= :DATE_F) AND (ID_CUVE IN "
             "(SELECT ID_CUVE FROM T_CUVE WHERE ID_CARB=:ID_CARB) )",
             // an invoice's lines
             "SELECT * FROM FDET_H WHERE ID_FACT=:ID_FACT ORDER BY NUM"}) {
        const QString plan = QueryPlan(*db, QString::fromLatin1(sql));
        // Asks for at least one of the schema's own indexes in the plan; a statement on two tables
        // may still read the other one in full.
        EXPECT_TRUE(plan.contains("IDX_")) << sql << "\n" << plan.toStdString();
    }
}

TEST_F(SchemaTest, CreatingOverAnExistingFileFailsAndLeavesItAlone)
{
    const QString other = dir->filePath("existing.fdb");
    {
        // The inner block closes the file before CreateDatabase meets it, so that its content is
        // on disk and no open handle causes the failure.
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    Database unconnected;
    EXPECT_THROW(Schema::CreateDatabase(unconnected, other), DbError);
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The content is compared whole: a creation that opened the file for writing before failing
    // would have emptied or changed it.
    EXPECT_EQ(f.readAll(), QByteArray("not a database"));

    const QString nowhere = dir->filePath("missing-folder/Tarvik_DB.DAT");
    // The folder is missing, so the creation must fail and not make the folder or leave a file
    // behind.
    EXPECT_THROW(Schema::CreateDatabase(unconnected, nowhere), DbError);
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(SchemaTest, CreatingTellsTheUserMeanwhile)
{
    std::unique_ptr<Database> made;
    {
        // The watch lives only in this block, around the creation, and is gone before the check
        // below that no message stays on screen.
        test::InfosWatch watch;
        made.reset(SharedDatabases::get().create(QStringLiteral("Told.fdb")));
        // Exactly one text: a second message, or the same one shown twice, would make the list
        // longer.
        EXPECT_EQ(watch.texts, QStringList{QStringLiteral("Création de la base de données ...")});
        EXPECT_FALSE(watch.barShown);
    }
    EXPECT_EQ(test::visibleInfos(), nullptr);
    // The creation watched above was a real one, with its 59 tables.
    EXPECT_EQ(scalar(*made, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG=0"), 59);
}

TEST_F(SchemaTest, WithoutAConnectionTheUpgradeIsSilentAndTheSeedTellsTheError)
{
    // Has a path to a file that does not exist and is not connected, the state after a failed
    // opening. The upgrade must put up with it, while the seed must raise the error so the caller
    // can show it.
    Database none;
    none.setPath(dir->filePath("missing.fdb"));
    none.setUser(DbUser);
    EXPECT_NO_THROW(Schema::UpgradeSchema(none));
    EXPECT_THROW(Schema::SeedDefaults(none), DbError);
    // Neither call may make the file as a side effect of trying to reach it.
    EXPECT_FALSE(QFile::exists(dir->filePath("missing.fdb")));
}

// A database of the older layout: made by the program, then taken back to what earlier
// versions had (columns and tables missing, no indexes, the older trigger bodies), with
// a few rows, and started once.
class OlderDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Needed although this suite uses its own file: the tests compare with the counts taken
        // from the shared one.
        SharedDatabases::get().start();
        older.reset(SharedDatabases::get().create(QStringLiteral("Older.fdb")));
        Database &db = *older;
        // Commits after each statement, since a change of metadata takes effect at the commit and
        // later steps build on the earlier ones.
        auto step = [&](const QString &sql) {
            run(db, sql);
            db.commit();
        };
        DataSet indexes = Query(db, "SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$INDEX_NAME STARTING WITH 'IDX_'").open();
        for (indexes.first(); !indexes.eof(); indexes.next())
            step("DROP INDEX " + indexes.field(0).asString().trimmed());
        // These go as constraints and not as indexes: the engine refuses DROP INDEX on an index
        // that serves a key. With UNQ_F_INDEX_TEAM and the key that goes with F_MONEY, all six
        // unique keys are removed.
        for (const char *table : {"FENT", "FENT_B", "FENT_H", "FENT_L"})
            step(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT UNQ_%1_NOFACT").arg(table));
        step("ALTER TABLE F_INDEX DROP CONSTRAINT UNQ_F_INDEX_TEAM");
        // Three kinds of difference are made: objects the upgrade must add, a column it must
        // remove (ID_IDX) and columns it must carry over under another name (NOM to ADR_SIEGE,
        // ID_CLIENT to ID_TERME).
        for (const char *sql : {"ALTER TABLE T_CUVE DROP NO_ORD", "DROP TABLE T_TYPE_MONEY", "DROP TABLE F_MONEY",
                                "ALTER TABLE FENT_L DROP TO_IMPORT", "ALTER TABLE FDOS DROP MOB", "ALTER TABLE FDOS DROP ADR_SIEGE",
                                "ALTER TABLE FDOS ADD NOM CHAR_40", "ALTER TABLE FENT_L DROP ORIGINE",
                                "ALTER TABLE F_VCR_P_INFOS ALTER ID_TERME TO ID_CLIENT", "DROP TABLE T_TERME",
                                "ALTER TABLE FENT_L ADD ID_IDX INTEGER", "ALTER TABLE FDET_L DROP ID_VCR",
                                "ALTER TABLE T_GRP_POMPISTE DROP NO_GRP", "ALTER TABLE T_TYPE_CARB DROP NO_ORD",
                                "ALTER TABLE T_CARB DROP ID_TYPE_CARB"})
            step(sql);
        // %1 is the trigger, %2 its table, %3 the moment and %4 the body. CREATE OR ALTER replaces
        // the current trigger of the same name.
        const QString trigger = "CREATE OR ALTER TRIGGER %1 FOR %2 ACTIVE %3 POSITION 0 AS begin %4 end";
        // This body overwrites whatever identifier the caller gave, which the upgraded trigger no
        // longer does.
        step(trigger.arg("T_USERS_BI0", "T_USERS", "BEFORE INSERT", "new.ID_USER = gen_id(GEN_ID_USERS, 1);"));
        step(trigger.arg("T_BNQ_BI0", "T_BNQ", "BEFORE INSERT", "new.ID_BNQ = gen_id(GEN_ID_TABLE, 1);"));
        // The older bodies do not look at the line's kind, so a tax whose identifier equals a
        // fuel's would move that fuel's stock.
        const QString add = "update T_CARB set QT_ST = QT_ST + new.QTE * 100 where ID_CARB = new.ID_ART; "
                            "update T_CUVE set QT_ST = QT_ST + new.QTE * 100 where ID_CUVE = new.ID_CUVE;";
        const QString sub = "update T_CARB set QT_ST = QT_ST - old.QTE * 100 where ID_CARB = old.ID_ART; "
                            "update T_CUVE set QT_ST = QT_ST - old.QTE * 100 where ID_CUVE = old.ID_CUVE;";
        step(trigger.arg("FDET_H_AI0", "FDET_H", "AFTER INSERT", add));
        // The old row is taken off before the new one is added; each part ends with a semicolon,
        // so the two texts can simply be joined.
        step(trigger.arg("FDET_H_AU0", "FDET_H", "AFTER UPDATE", sub + add));
        step(trigger.arg("FDET_H_BD0", "FDET_H", "BEFORE DELETE", sub));

        // Each row gives the upgrade something to fill or carry over. The last two share the
        // number 000050, so the unique key on FENT_H cannot be added.
        for (const char *sql : {"INSERT INTO T_CARB (ID_CARB, QT_ST) VALUES (5, 0)",
                                "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, VOLUME, QT_ST) VALUES (1, 5, 10000, 0)",
                                "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, VOLUME, QT_ST) VALUES (2, 5, 10000, 0)",
                                "INSERT INTO T_GRP_POMPISTE (ID_GRP) VALUES (3)", "INSERT INTO T_GRP_POMPISTE (ID_GRP) VALUES (4)",
                                "INSERT INTO T_TYPE_CARB (ID_TYPE, LIBELLE) VALUES (1, 'ESSENCE')",
                                "INSERT INTO T_TYPE_CARB (ID_TYPE, LIBELLE) VALUES (2, 'GASOIL')",
                                "INSERT INTO FENT_L (ID_FACT, NOFACT, ID_CLIENT, ID_IDX) VALUES (1, '000001', 1, 7)",
                                "INSERT INTO FDOS (NOM, STATUT) VALUES ('12 rue des Dunes', 'STATION DES DUNES')",
                                "INSERT INTO F_VCR_P_INFOS (ID_VCR, ID_CLIENT) VALUES (1, 2)",
                                "INSERT INTO FENT_H (ID_FACT, NOFACT, ID_FOUR, MP, AVOIR) VALUES (1, '000050', 1, 0, 1)",
                                "INSERT INTO FENT_H (ID_FACT, NOFACT, ID_FOUR, MP, AVOIR) VALUES (2, '000050', 2, 0, 1)"})
            run(db, sql);
        db.commit();
        // Only the upgrade runs here, not the seed: the regions are still missing when the tests
        // begin. Its result is shared, so what a test commits stays for the tests after it.
        Schema::UpgradeSchema(db);
    }
    // Closes the file before the environment removes the folder that holds it.
    static void TearDownTestSuite() { older.reset(); }
    void SetUp() override { db = older.get(); }
    void TearDown() override { db->rollback(); }

    static inline std::unique_ptr<Database> older;
    Database *db = nullptr;
};

TEST_F(OlderDatabaseTest, TheUpgradeBringsTheOlderLayoutToTheScriptsLayout)
{
    const SchemaCounts &fresh = SharedDatabases::get().fresh;
    const SchemaCounts now = countsOf(*db);
    EXPECT_EQ(now.tables, 59);
    EXPECT_EQ(now.generators, 16);
    EXPECT_EQ(now.domains, 21);
    EXPECT_EQ(now.triggers, 21);
    EXPECT_EQ(now.primaryKeys, 5);
    // The purchase numbers already repeat: that table keeps working without its constraint.
    EXPECT_EQ(now.uniqueKeys, 5);
    // Names the missing key, so that the count of five above cannot hide the loss of a different
    // one.
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME='UNQ_FENT_H_NOFACT'"), 0);
    // One index fewer, the one that would stand behind the missing key; the plain indexes dropped
    // before the upgrade are all back.
    EXPECT_EQ(now.indexes, fresh.indexes - 1);
    // The document lists' newest numbers then keys, read downwards.
    EXPECT_EQ(text(*db, "SELECT LIST(S, ' ') FROM (SELECT TRIM(I.RDB$RELATION_NAME) || ':' || I.RDB$INDEX_TYPE || ':' || "
                        "(SELECT LIST(TRIM(G.RDB$FIELD_NAME)) FROM (SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS "
                        "WHERE RDB$INDEX_NAME=I.RDB$INDEX_NAME ORDER BY RDB$FIELD_POSITION) G) AS S FROM RDB$INDICES I "
                        "WHERE I.RDB$INDEX_NAME IN ('IDX_FENT_NOFACT_ID_DESC', 'IDX_FENT_H_NOFACT_ID_DESC', "
                        "'IDX_FENT_L_NOFACT_ID_DESC') ORDER BY 1)"),
              "FENT:1:NOFACT,ID_FACT FENT_H:1:NOFACT,ID_FACT FENT_L:1:NOFACT,ID_FACT");
    // The columns the upgrade adds come last in their tables.
    expectSameLines(sorted(columnLines(*db)), sorted(lines(ExpectedColumns)));
    expectSameLines(domainLines(*db), sorted(lines(ExpectedDomains)));
    expectSameLines(triggerLines(*db), expectedTriggerLines());
    EXPECT_EQ(primaryKeys(*db), ExpectedPrimaryKeys);

    // Both tanks get the same default order, whereas the groups and fuel types below get ten times
    // their identifier: 3 and 4 become 30 and 40, 1 and 2 become 10 and 20.
    EXPECT_EQ(text(*db, "SELECT LIST(NO_ORD) FROM T_CUVE"), "10,10");
    EXPECT_EQ(text(*db, "SELECT LIST(NO_GRP) FROM (SELECT NO_GRP FROM T_GRP_POMPISTE ORDER BY ID_GRP)"), "30,40");
    EXPECT_EQ(text(*db, "SELECT LIST(NO_ORD) FROM (SELECT NO_ORD FROM T_TYPE_CARB ORDER BY ID_TYPE)"), "10,20");
    // The existing fuel has no known type, so the added column is filled with -1 and not left
    // NULL.
    EXPECT_EQ(scalar(*db, "SELECT ID_TYPE_CARB FROM T_CARB"), -1);
    EXPECT_EQ(text(*db, "SELECT TO_IMPORT || ' ' || ORIGINE FROM FENT_L"), "0 0");
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='FENT_L' AND RDB$FIELD_NAME='ID_IDX'"), 0);
    // The table is empty, so this shows that the column is there: without it the statement would
    // raise an error.
    EXPECT_EQ(scalar(*db, "SELECT COUNT(ID_VCR) FROM FDET_L"), 0);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM F_MONEY"), 0);
    // The 2 was stored under the column's former name ID_CLIENT, so the column was renamed with
    // its values and not made anew.
    EXPECT_EQ(scalar(*db, "SELECT ID_TERME FROM F_VCR_P_INFOS"), 2);
    // The text was stored in NOM; it must survive in ADR_SIEGE.
    EXPECT_EQ(text(*db, "SELECT ADR_SIEGE FROM FDOS"), "12 rue des Dunes");
    // COUNT of a column leaves out NULLs: the company row exists, so 0 means that the added column
    // is NULL in it.
    EXPECT_EQ(scalar(*db, "SELECT COUNT(MOB) FROM FDOS"), 0);
    // The domain is checked apart from the text, because a mere renaming would have kept the
    // CHAR_40 of the old column.
    EXPECT_EQ(text(*db, "SELECT RDB$FIELD_SOURCE FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='FDOS' AND RDB$FIELD_NAME='ADR_SIEGE'")
                  .trimmed(),
              "CHAR_60");
    // The tables the upgrade makes come with their rows.
    EXPECT_EQ(text(*db, "SELECT LIST(ID_TERME || ' ' || LIBELLE, ',') FROM (SELECT * FROM T_TERME ORDER BY ID_TERME)"),
              "1 DEBITS,2 DIVERS 1,3 DIVERS 2");
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM T_TYPE_MONEY"), 12);
    EXPECT_EQ(text(*db, "SELECT LIB_MONEY FROM T_TYPE_MONEY WHERE TYPE_MONEY=1 AND VAL_MONEY=50"), "Pièce de 50.00 DA");
}

TEST_F(OlderDatabaseTest, TheOlderTriggersAreMended)
{
    // Under the older trigger the 42 would have been replaced by a generated value.
    run(*db, "INSERT INTO T_USERS (ID_USER, USER_ID, ACCESS) VALUES (42, 'ALI', 1)");
    EXPECT_EQ(scalar(*db, "SELECT ID_USER FROM T_USERS"), 42);
    run(*db, "INSERT INTO T_BNQ (ID_BNQ, LIBELLE) VALUES (300, 'BNA')");
    EXPECT_EQ(scalar(*db, "SELECT ID_BNQ FROM T_BNQ"), 300);
    // The first line is a tax on tank 1 whose ID_ART equals fuel 5; the older trigger would have
    // added 400 litres for it.
    run(*db, "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, AVOIR) VALUES (1, 1, 5, 2, 1, 4, 1)");
    // A real fuel line on tank 2: 1.5 x 100 = 150 litres for the fuel and that tank, hence "150
    // 0,150" with tank 1 still at 0.
    run(*db, "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, AVOIR) VALUES (1, 2, 5, 0, 2, 1.5, 1)");
    EXPECT_EQ(text(*db, "SELECT (SELECT QT_ST FROM T_CARB) || ' ' || (SELECT LIST(QT_ST) FROM (SELECT QT_ST FROM T_CUVE ORDER BY ID_CUVE)) "
                        "FROM RDB$DATABASE"),
              "150 0,150");
}

TEST_F(OlderDatabaseTest, StartingAgainChangesNothingAndSeedsOnlyWhatIsMissing)
{
    // Brings in the regions that the suite's set-up left out, so that the fingerprint is that of a
    // complete database and the calls below are a true second start.
    Schema::SeedDefaults(*db);
    const QByteArray before = fingerprint(*db);
    int written = 0;
    // The counter is a local of this test, so the observer has to be taken off below before it
    // goes out of scope.
    db->setWriteObserver([&] { ++written; });
    const qint64 transaction = scalar(*db, "SELECT CURRENT_TRANSACTION FROM RDB$DATABASE");
    Schema::UpgradeSchema(*db);
    Schema::SeedDefaults(*db);
    db->setWriteObserver({});
    EXPECT_EQ(written, 0);
    EXPECT_EQ(scalar(*db, "SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"), transaction);
    db->commit();
    EXPECT_EQ(fingerprint(*db), before);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM T_WIL"), 48);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM T_TERME"), 3);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM T_TYPE_MONEY"), 12);
    // LIST would join a second company row's value with a comma: the single name shows that the
    // seed kept the station's own row and added none.
    EXPECT_EQ(text(*db, "SELECT LIST(STATUT) FROM FDOS"), "STATION DES DUNES");
}

// A database whose rows repeat on a key (stored before the key existed: a money count's
// denomination of a group's day, a meter's shift of a day) opens: the rows are kept, the
// key waits, the upgrade says so in Temp/, and the key is added by the first start that
// finds the rows corrected; from then on the key refuses a repeated row.
TEST(RepeatedRows, TheKeyWaitsAndIsSaidUntilTheRowsAreCorrected)
{
    // One entry is one key, with all that the test needs to drop it, break it, correct it and try
    // it again; another key is covered by adding an entry.
    struct Case {
        // `added` and `said` are compared word for word with what the upgrade returns, so a change
        // in its statement or message has to be made here as well.
        const char *table, *key, *added, *said;
        QStringList rows;          // the first two repeat on the key, the others do not
        const char *correction;    // deletes the second
        const char *repeated;      // one more row repeating the first
        // How the program reads the rows kept: the first of them, whatever else repeats it.
        std::function<void(Database &)> readsKept;
    };
    const Case cases[] = {
        {"F_MONEY", "UNQ_F_MONEY", "ALTER TABLE F_MONEY ADD CONSTRAINT UNQ_F_MONEY UNIQUE (ID_GRP, DATE_MONEY, ID_MONEY)",
         "Des lignes de F_MONEY se répètent sur (ID_GRP, DATE_MONEY, ID_MONEY) : la clé sera ajoutée au premier "
         "démarrage qui n'en trouvera plus.",
         {"INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (1, '2026-07-15', 2, 9)",
          "INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (1, '2026-07-15', 2, 4)",
          // Another group, another day, another denomination: none repeats.
          "INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (2, '2026-07-15', 2, 1)",
          "INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (1, '2026-07-14', 2, 1)",
          "INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (1, '2026-07-15', 5, 1)"},
         "DELETE FROM F_MONEY WHERE ID_GRP=1 AND DATE_MONEY='2026-07-15' AND ID_MONEY=2 AND NB_MONEY=4",
         "INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (1, '2026-07-15', 2, 3)", {}},
        {"F_INDEX", "UNQ_F_INDEX_TEAM", "ALTER TABLE F_INDEX ADD CONSTRAINT UNQ_F_INDEX_TEAM UNIQUE (ID_CPT, DATE_IDX, NO_TEAM)",
         "Des lignes de F_INDEX se répètent sur (ID_CPT, DATE_IDX, NO_TEAM) : la clé sera ajoutée au premier "
         "démarrage qui n'en trouvera plus.",
         {// Two stations made meter 11's first shift of the day.
          "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX, NO_TEAM) "
          "VALUES (1, 1, 11, 0, 0, 0, '2026-07-15', 1)",
          "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX, NO_TEAM) "
          "VALUES (2, 1, 11, 0, 0, 0, '2026-07-15', 1)",
          // Another meter, another day, another shift: none repeats.
          "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX, NO_TEAM) "
          "VALUES (3, 2, 12, 0, 0, 0, '2026-07-15', 1)",
          "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX, NO_TEAM) "
          "VALUES (4, 3, 11, 0, 0, 0, '2026-07-14', 1)",
          "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX, NO_TEAM) "
          "VALUES (5, 4, 11, 0, 0, 0, '2026-07-15', 2)"},
         "DELETE FROM F_INDEX WHERE ID_INDEX=2",
         "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX, NO_TEAM) "
         "VALUES (6, 5, 11, 0, 0, 0, '2026-07-15', 1)",
         [](Database &db) {
             // The shift read twice: the oldest first.
             Query row(db, IndexDaySql::TeamRow);
             row.setParam("DATE_IDX", QDate(2026, 7, 15));
             row.setParam("ID_CPT", 11);
             row.setParam("NO_TEAM", 1);
             DataSet r = row.open();
             // Both rows must come back, otherwise reading the first would prove nothing about the
             // order.
             ASSERT_EQ(r.recordCount(), 2);
             r.first();
             EXPECT_EQ(r.field("ID_INDEX").asInteger(), 1);
         }},
    };
    // Prepares the shared folder and globals; the databases of this test are made apart in the
    // same folder.
    SharedDatabases::get().start();
    QTemporaryDir temp;
    // TempDir is a global that other code reads too: it is kept here, pointed to a folder of this
    // test's own for the log, and put back at the end.
    const QString keptTemp = TempDir;
    TempDir = temp.path() + QStringLiteral("/");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        // A new file for each case, so that the rows and the missing key of one table cannot show
        // up in the refusals of the other.
        std::unique_ptr<Database> db(SharedDatabases::get().create(QStringLiteral("Repeated_%1.fdb").arg(c.table)));
        const auto keyCount = [&] {
            return scalar(*db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME='%1'")
                                   .arg(c.key));
        };
        const auto step = [&](const QString &sql) {
            run(*db, sql);
            db->commit();
        };
        // The key has to go first, as it would refuse the second row.
        step(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(c.table, c.key));
        for (const QString &row : c.rows)
            step(row);

        const QList<Schema::RefusedStep> refused = Schema::UpgradeSchema(*db);
        // Exactly one refusal: the rest of the schema is complete, so a second one would mean that
        // the repeated rows had disturbed another step.
        ASSERT_EQ(refused.size(), 1);
        EXPECT_EQ(refused[0].statement, c.added);
        EXPECT_EQ(refused[0].message, c.said);
        EXPECT_EQ(keyCount(), 0);
        // All the rows are still there: the upgrade may not delete one of the pair to make its key
        // fit.
        EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)), c.rows.size());
        // The F_MONEY case gives no function here, and calling an empty std::function would throw.
        if (c.readsKept)
            c.readsKept(*db);
        // The same refusal must reach the log in full, with the count, the statement and the
        // reason, since the returned list is gone when the program ends.
        QFile log(Schema::UpgradeLogFile());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString said = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(said.contains("1 modification(s) refusée(s)")) << said.toStdString();
        EXPECT_TRUE(said.contains(refused[0].statement)) << said.toStdString();
        EXPECT_TRUE(said.contains(refused[0].message)) << said.toStdString();
        log.close();

        step(c.correction);
        // The pair is now single, so the very same call adds the key and refuses nothing.
        EXPECT_TRUE(Schema::UpgradeSchema(*db).isEmpty());
        EXPECT_EQ(keyCount(), 1);
        // The statement fails before the commit inside step, so the transaction is still open and
        // is rolled back below.
        EXPECT_THROW(step(c.repeated), DbError);
        db->rollback();
    }
    TempDir = keptTemp;
}

TEST_F(OlderDatabaseTest, AFailingRegionSeedLeavesNoRegionPending)
{
    auto step = [&](const QString &sql) {
        run(*db, sql);
        db->commit();
    };
    // The regions are removed and committed so that the seed has them to write again.
    step("DELETE FROM T_WIL");
    step("CREATE EXCEPTION E_REFUSED 'refused'");
    step("CREATE TRIGGER T_WIL_REFUSE FOR T_WIL ACTIVE BEFORE INSERT POSITION 0 AS "
         "begin if (new.ID_WIL = 30) then exception E_REFUSED; end");
    // The trigger refuses region 30 alone, so regions accepted before it are already written when
    // the error comes; the seed must undo them and pass the error on.
    EXPECT_THROW(Schema::SeedDefaults(*db), DbError);
    db->commit();   // what any window does next must not store half of the regions
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM T_WIL"), 0);
    // The trigger goes before the exception its body names, as the engine does not drop an object
    // still in use.
    step("DROP TRIGGER T_WIL_REFUSE");
    step("DROP EXCEPTION E_REFUSED");

    // Seeded again with identifiers 1 to 48 whatever the generator had reached.
    step("ALTER SEQUENCE GEN_ID_WIL RESTART WITH 300");
    Schema::SeedDefaults(*db);
    // First, last and count together show the numbers 1 to 48 without a gap or a leftover, where
    // drawing on from 300 would have given 301 to 348.
    EXPECT_EQ(text(*db, "SELECT MIN(ID_WIL) || '-' || MAX(ID_WIL) || ' ' || COUNT(*) FROM T_WIL"), "1-48 48");
    EXPECT_EQ(scalar(*db, "SELECT GEN_ID(GEN_ID_WIL, 0) FROM RDB$DATABASE"), 48);
}

TEST_F(OlderDatabaseTest, ABlockFailingHalfWayLeavesNothingPending)
{
    auto step = [&](const QString &sql) {
        run(*db, sql);
        db->commit();
    };
    // The upgrade makes the table only when it is missing, so it is dropped to run that block
    // again.
    step("DROP TABLE T_TYPE_MONEY");
    // The eighth denomination's identifier would pass the Smallint column's limit.
    step("ALTER SEQUENCE GEN_ID_TABLE RESTART WITH 32760");
    // Starting from 32760 the first seven rows take 32761 to 32767, the Smallint's limit, and the
    // eighth would need 32768. The upgrade does not throw; it must undo its own block.
    Schema::UpgradeSchema(*db);
    db->commit();   // what any window does next must not store the first seven
    // Nor is the table left empty for good: it goes, and the next start makes it with its rows.
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='T_TYPE_MONEY'"), 0);

    // Leaves room for the twelve identifiers, which are then 101 to 112.
    step("ALTER SEQUENCE GEN_ID_TABLE RESTART WITH 100");
    Schema::UpgradeSchema(*db);
    Schema::SeedDefaults(*db);
    EXPECT_EQ(text(*db, "SELECT MIN(ID_MONEY) || '-' || MAX(ID_MONEY) || ' ' || COUNT(*) FROM T_TYPE_MONEY"), "101-112 12");
    // Still one index short, the one of the refused key on FENT_H: the table made again has got
    // its own indexes back.
    EXPECT_EQ(countsOf(*db).indexes, SharedDatabases::get().fresh.indexes - 1);
}

} // namespace
