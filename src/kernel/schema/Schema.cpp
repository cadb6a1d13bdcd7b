#include "kernel/schema/Schema.h"
#include "kernel/schema/SchemaStatements.h"

#include "kernel/Globals.h"
#include "kernel/ServerLocation.h"
#include "kernel/Messages.h"
#include "kernel/WaitCursor.h"
#include "kernel/db/Database.h"
#include "kernel/db/Query.h"
#include "kernel/db/ScriptProcessor.h"
#include "kernel/frmInfos.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <memory>

// The scripts live in a resource of the static library; naming it here keeps the linker
// from dropping it.
static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace Schema {

namespace Statements {

void exec(Database &db, const QString &sql)
{
    Query q(db, sql);
    q.setParamCheck(false);
    q.exec();
}

bool hasRow(Database &db, const QString &sql)
{
    return !Query(db, sql).open().isEmpty();
}

void rollbackQuietly(Database &db)
{
    try {
        db.rollback();
    } catch (const DbError &) {
        // The connection is gone; nothing is pending on it any more.
    }
}

} // namespace Statements

namespace {

using namespace Statements;

QString resourceText(const QString &name)
{
    initSchemaResources();
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Script introuvable : %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

int nextGeneratorValue(Database &db, const char *generator)
{
    DataSet ds = Query(db, QStringLiteral(" SELECT GEN_ID(%1, 1) AS NUM FROM  RDB$DATABASE")
                               .arg(QLatin1String(generator))).open();
    return int(ds.field(QStringLiteral("NUM")).asInteger());
}

// A commit the server refuses is told as every commit of the program tells it; the work
// is rolled back so that no later commit can make half of it permanent.
void commitOrRollback(Database &db)
{
    try {
        db.commit();
    } catch (const DbError &e) {
        rollbackQuietly(db);
        ShowNotSaved(e.message());
        throw;
    }
}

// Runs one upgrade step; a failing statement ends it with nothing of it left pending.
template <typename Step>
void guarded(Database &db, Step step)
{
    try {
        step();
    } catch (const DbError &) {
        rollbackQuietly(db);
    }
}

// ---- Seed rows -------------------------------------------------------------------------

struct Denomination {
    int kind;   // 0 banknote, 1 coin
    int value;  // whole dinars
    const char *label;
};

const Denomination Denominations[] = {
    {0, 2000, "Billet de 2 000.00 DA"}, {0, 1000, "Billet de 1 000.00 DA"},
    {0, 500, "Billet de 500.00 DA"},    {0, 200, "Billet de 200.00 DA"},
    {0, 100, "Billet de 100.00 DA"},    {1, 200, "Pièce de 200.00 DA"},
    {1, 100, "Pièce de 100.00 DA"},     {1, 50, "Pièce de 50.00 DA"},
    {1, 20, "Pièce de 20.00 DA"},       {1, 10, "Pièce de 10.00 DA"},
    {1, 5, "Pièce de 5.00 DA"},         {1, 1, "Pièce de 1.00 DA"},
};

const char *const DeferredAccounts[] = {"DEBITS", "DIVERS 1", "DIVERS 2"};

void insertDenominations(Database &db)
{
    Query q(db, QStringLiteral("INSERT INTO T_TYPE_MONEY       (ID_MONEY, TYPE_MONEY,        VAL_MONEY, LIB_MONEY) "
                               "VALUES(:ID_MONEY, :TYPE_MONEY,        :VAL_MONEY, :LIB_MONEY)"));
    for (const Denomination &d : Denominations) {
        q.setParam(QStringLiteral("ID_MONEY"), nextGeneratorValue(db, "GEN_ID_TABLE"));
        q.setParam(QStringLiteral("TYPE_MONEY"), d.kind);
        q.setParam(QStringLiteral("VAL_MONEY"), d.value);
        q.setParam(QStringLiteral("LIB_MONEY"), QString::fromUtf8(d.label));
        q.exec();
    }
}

void insertDeferredAccounts(Database &db)
{
    Query q(db, QStringLiteral("INSERT INTO T_TERME (ID_TERME, LIBELLE) VALUES(:ID_TERME, :LIBELLE)"));
    int id = 0;
    for (const char *label : DeferredAccounts) {
        q.setParam(QStringLiteral("ID_TERME"), ++id);
        q.setParam(QStringLiteral("LIBELLE"), QString::fromLatin1(label));
        q.exec();
    }
}

// Runs `seed` and commits, or rolls back and rethrows.
template <typename Seed>
void seedOrRollback(Database &db, Seed seed)
{
    try {
        seed();
        db.commit();
    } catch (const DbError &) {
        rollbackQuietly(db);
        throw;
    }
}

// ---- Upgrade blocks of older layouts ---------------------------------------------------

// Each statement is committed before the next, since Firebird cannot use a column or
// table in the transaction that made it; the seed rows follow, committed together. A
// block whose first statement would succeed on an up-to-date database says so in
// `doneWhen`: altering a table that other stations use can fail at the commit.
struct UpgradeBlock {
    UpgradeBlock(QStringList statements, void (*seed)(Database &) = nullptr, QString doneWhen = {})
        : statements(std::move(statements)), seed(seed), doneWhen(std::move(doneWhen))
    {
    }
    QStringList statements;
    void (*seed)(Database &);
    QString doneWhen;   // a query that returns a row when the block has nothing to do
};

const QList<UpgradeBlock> &upgradeBlocks()
{
    static const QList<UpgradeBlock> blocks = {
        {{QStringLiteral("ALTER TABLE T_CUVE ADD NO_ORD ID_SMALLINT"), QStringLiteral("UPDATE T_CUVE SET NO_ORD=10")}},
        {{QStringLiteral("CREATE TABLE T_TYPE_MONEY (        ID_MONEY ID_SMALLINT_NOT_NULL,        TYPE_MONEY ID_SMALLINT_NOT_NULL,"
                         "        VAL_MONEY ID_SMALLINT_NOT_NULL,        LIB_MONEY CHAR_40)")},
         insertDenominations},
        {{QStringLiteral("CREATE TABLE F_MONEY(        ID_GRP ID_INTEGER NOT NULL,        DATE_MONEY DATE_1,"
                         "        ID_MONEY ID_SMALLINT_NOT_NULL,        NB_MONEY ID_SMALLINT_NOT_NULL )")}},
        {{QStringLiteral("ALTER TABLE FENT_L ADD TO_IMPORT ID_SMALLINT"), QStringLiteral("UPDATE FENT_L SET TO_IMPORT=0")}},
        {{QStringLiteral("ALTER TABLE FDOS ADD MOB CHAR_30")}},
        {{QStringLiteral("ALTER TABLE FDOS ALTER NOM TO ADR_SIEGE")}},
        {{QStringLiteral("ALTER TABLE FDOS ALTER ADR_SIEGE TYPE CHAR_60")},
         nullptr,
         QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='FDOS' AND RDB$FIELD_NAME='ADR_SIEGE' "
                        "AND RDB$FIELD_SOURCE='CHAR_60'")},
        {{QStringLiteral("ALTER TABLE FENT_L ADD ORIGINE ID_SMALLINT"), QStringLiteral("UPDATE FENT_L SET ORIGINE=0")}},
        {{QStringLiteral("ALTER TABLE F_VCR_P_INFOS ALTER ID_CLIENT TO ID_TERME")}},
        {{QStringLiteral("CREATE TABLE T_TERME(       ID_TERME ID_SMALLINT_NOT_NULL NOT NULL,        LIBELLE CHAR_40)")},
         insertDeferredAccounts},
        {{QStringLiteral("ALTER TABLE FENT_L DROP ID_IDX")}},
        {{QStringLiteral("ALTER TABLE FDET_L ADD ID_VCR INTEGER")}},
        {{QStringLiteral("ALTER TABLE T_GRP_POMPISTE ADD NO_GRP ID_SMALLINT"),
          QStringLiteral("UPDATE T_GRP_POMPISTE SET NO_GRP=ID_GRP * 10")}},
        {{QStringLiteral("ALTER TABLE T_TYPE_CARB ADD NO_ORD ID_SMALLINT"), QStringLiteral("UPDATE T_TYPE_CARB SET NO_ORD=ID_TYPE * 10")}},
        {{QStringLiteral("ALTER TABLE T_CARB ADD ID_TYPE_CARB ID_SMALLINT"), QStringLiteral("UPDATE T_CARB SET ID_TYPE_CARB=-1")}},
        // The sales invoices' count and total by day, kept by a trigger on a long history:
        // the lists read the invoices on their date index in as little time, and the table
        // cost every start a check and every station's saves a lock.
        {{QStringLiteral("DROP TRIGGER FENT_JOUR_AIUD")},
         nullptr,
         QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM RDB$TRIGGERS WHERE "
                        "RDB$TRIGGER_NAME='FENT_JOUR_AIUD')")},
        {{QStringLiteral("DROP TABLE FENT_JOUR")},
         nullptr,
         QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE "
                        "RDB$RELATION_NAME='FENT_JOUR')")},
    };
    return blocks;
}

void runBlock(Database &db, const UpgradeBlock &block)
{
    if (!block.doneWhen.isEmpty() && hasRow(db, block.doneWhen))
        return;
    for (const QString &sql : block.statements) {
        exec(db, sql);
        commitOrRollback(db);
    }
    if (block.seed) {
        block.seed(db);
        commitOrRollback(db);
    }
}

QSet<QString> names(Database &db, const QString &sql)
{
    QSet<QString> result;
    DataSet ds = Query(db, sql).open();
    for (ds.first(); !ds.eof(); ds.next())
        result.insert(ds.field(0).asString().trimmed());
    return result;
}

// The unique document numbers. A database whose numbers already repeat keeps working
// without the constraint rather than failing at every start.
void addUniqueConstraints(Database &db, const QStringList &script)
{
    const QSet<QString> existing = names(db, QStringLiteral("SELECT RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS"));
    static const QRegularExpression re(QStringLiteral(R"(^ALTER TABLE (\w+) ADD CONSTRAINT (\w+) UNIQUE \((\w+)\)$)"));
    for (const QString &statement : script) {
        const QRegularExpressionMatch m = re.match(statement);
        if (!m.hasMatch() || existing.contains(m.captured(2)))
            continue;
        guarded(db, [&] {
            const QString table = m.captured(1), column = m.captured(3);
            if (hasRow(db, QStringLiteral("SELECT FIRST 1 %2 FROM %1 WHERE %2 IS NOT NULL GROUP BY %2 HAVING COUNT(*) > 1")
                               .arg(table, column)))
                return;
            exec(db, statement);
            commitOrRollback(db);
        });
    }
}

void addIndexes(Database &db, const QStringList &script)
{
    const QSet<QString> existing = names(db, QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES"));
    static const QRegularExpression re(QStringLiteral(R"(^CREATE (?:DESCENDING )?INDEX (\w+) ON )"));
    for (const QString &statement : script) {
        const QRegularExpressionMatch m = re.match(statement);
        if (!m.hasMatch() || existing.contains(m.captured(1)))
            continue;
        guarded(db, [&] {
            exec(db, statement);
            commitOrRollback(db);
        });
    }
}

QString normalized(const QString &text)
{
    return text.simplified().toUpper();
}

// Triggers whose older bodies overwrote a caller's identifier or moved fuel stock on tax
// lines: they are replaced by the script's bodies wherever they differ.
void replaceMendedTriggers(Database &db, const QStringList &script)
{
    static const QStringList Mended = {QStringLiteral("FDET_H_AI0"), QStringLiteral("FDET_H_AU0"), QStringLiteral("FDET_H_BD0"),
                                       QStringLiteral("T_BNQ_BI0"), QStringLiteral("T_USERS_BI0")};
    static const QRegularExpression re(QStringLiteral(R"(^CREATE TRIGGER (\w+) FOR .*?\sAS\s(.*)$)"),
                                       QRegularExpression::DotMatchesEverythingOption);
    for (const QString &statement : script) {
        const QRegularExpressionMatch m = re.match(statement);
        if (!m.hasMatch() || !Mended.contains(m.captured(1)))
            continue;
        guarded(db, [&] {
            Query q(db, QStringLiteral("SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME=:NAME"));
            q.setParam(QStringLiteral("NAME"), m.captured(1));
            DataSet ds = q.open();
            if (!ds.isEmpty() && normalized(ds.field(0).asString()) == normalized(QStringLiteral("AS ") + m.captured(2)))
                return;
            exec(db, QStringLiteral("CREATE OR ALTER ") + statement.mid(int(QStringLiteral("CREATE ").size())));
            commitOrRollback(db);
        });
    }
}

void finishInfos(std::unique_ptr<TfrmInfos> &infos)
{
    TfrmInfos::ProcessMessages();
    if (CreationPauseMs > 0) {
        const QDeadlineTimer deadline(CreationPauseMs);
        while (!deadline.hasExpired()) {
            TfrmInfos::ProcessMessages();
            QThread::msleep(20);
        }
    }
    infos.reset();
    TfrmInfos::ProcessMessages();
}

} // namespace

QString CreationScript()
{
    return resourceText(QStringLiteral("CreateDatabase.sql"));
}

void CreateDatabase(Database &db, const QString &path)
{
    WaitCursor wait;
    auto infos = std::make_unique<TfrmInfos>();
    infos->lInfos->setText(QStringLiteral("Création de la base de données ..."));
    infos->pBar->hide();
    infos->show();
    TfrmInfos::ProcessMessages();

    const QString user = !db.user().isEmpty() ? db.user() : !DbUser.isEmpty() ? DbUser : QStringLiteral("SYSDBA");
    bool fileMade = false;
    try {
        Database::createDatabase(path, user, DbPassword);
        fileMade = true;
        Database creating;
        creating.setPath(path);
        creating.setUser(user);
        creating.setPassword(DbPassword);
        creating.connect();
        ScriptProcessor(creating, CreationScript()).execute();
        creating.commit();
    } catch (...) {
        // A half-made file would be taken for a database at the next start.
        if (fileMade)
            QFile::remove(path == DbPath ? DbFileOnThisMachine() : path);
        finishInfos(infos);
        throw;
    }
    finishInfos(infos);
}

void UpgradeSchema(Database &db)
{
    // Without a connection every block would fail; each one trying to reconnect to an
    // unreachable server would only make the start slower.
    if (!db.connected())
        return;
    for (const UpgradeBlock &block : upgradeBlocks())
        guarded(db, [&] { runBlock(db, block); });

    guarded(db, [&] {
        const QStringList script = ScriptProcessor::split(CreationScript());
        addUniqueConstraints(db, script);
        addIndexes(db, script);
        replaceMendedTriggers(db, script);
    });
    TfrmInfos::ProcessMessages();
}

void SeedDefaults(Database &db)
{
    if (!hasRow(db, QStringLiteral("SELECT * FROM T_WIL"))) {
        seedOrRollback(db, [&] {
            ScriptProcessor(db, resourceText(QStringLiteral("Regions.sql"))).execute();
        });
    }

    if (!hasRow(db, QStringLiteral("SELECT STATUT FROM FDOS"))) {
        seedOrRollback(db, [&] {
            Query q(db, QStringLiteral("INSERT INTO FDOS       (STATUT, RC, RIB, MF, AI, NIS) VALUES(:STATUT, :RC, :RIB, :MF, :AI, :NIS)"));
            q.setParam(QStringLiteral("STATUT"), QStringLiteral(""));
            q.setParam(QStringLiteral("RC"), QStringLiteral("R.C : "));
            q.setParam(QStringLiteral("RIB"), QStringLiteral("R.I.B : "));
            q.setParam(QStringLiteral("MF"), QStringLiteral("M.F : "));
            q.setParam(QStringLiteral("AI"), QStringLiteral("A.I : "));
            q.setParam(QStringLiteral("NIS"), QStringLiteral("N.I.S : "));
            q.exec();
        });
    }

    // Without these rows attendants could record no deferred payment and count no money.
    if (!hasRow(db, QStringLiteral("SELECT FIRST 1 ID_TERME FROM T_TERME")))
        seedOrRollback(db, [&] { insertDeferredAccounts(db); });
    if (!hasRow(db, QStringLiteral("SELECT FIRST 1 ID_MONEY FROM T_TYPE_MONEY")))
        seedOrRollback(db, [&] { insertDenominations(db); });
}

} // namespace Schema
