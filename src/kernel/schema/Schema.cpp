#include "kernel/schema/Schema.h"
#include "kernel/schema/SchemaStatements.h"

#include "kernel/Clock.h"
#include "kernel/Globals.h"
#include "kernel/ServerLocation.h"
#include "kernel/Notices.h"
#include "kernel/WaitCursor.h"
#include "kernel/db/Database.h"
#include "kernel/db/Query.h"
#include "kernel/db/ScriptProcessor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>
#include <QFile>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QThread>
#include <memory>
#include <optional>
#include <utility>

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

// The upgrade steps the server refused at this start, to be written down and told once.
QList<Schema::RefusedStep> &refusedSteps()
{
    static QList<Schema::RefusedStep> steps;
    return steps;
}

// One statement of an upgrade and its commit (the server refuses most changes of the
// metadata at the commit: a table another station holds in use). A failure names the
// statement.
void execAndCommit(Database &db, const QString &sql)
{
    try {
        exec(db, sql);
        db.commit();
    } catch (DbError &e) {
        if (e.statement().isEmpty())
            e.setStatement(sql);
        throw;
    }
}

// Runs one upgrade step; a failing statement ends it with nothing of it left pending, and
// is noted for the user.
template <typename Step>
void guarded(Database &db, Step step)
{
    try {
        step();
    } catch (const DbError &e) {
        rollbackQuietly(db);
        refusedSteps().append({e.statement(), e.message()});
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

// A change to the layout as an upgrade statement makes it, told from the statement.
struct Change {
    enum Kind { Unknown, AddColumn, RemoveColumn, Retype, CreateTable, DropTable, DropTrigger };
    Kind kind = Unknown;
    QString table, name, domain;  // name: the column or trigger

    explicit Change(const QString &statement)
    {
        static const QRegularExpression addColumn(QStringLiteral(R"(^ALTER TABLE (\w+) ADD (\w+)\s)"));
        // A rename takes the old name away, as dropping does.
        static const QRegularExpression removeColumn(QStringLiteral(R"(^ALTER TABLE (\w+) (?:ALTER (\w+) TO \w+|DROP (\w+))$)"));
        static const QRegularExpression retype(QStringLiteral(R"(^ALTER TABLE (\w+) ALTER (\w+) TYPE (\w+)$)"));
        static const QRegularExpression createTable(QStringLiteral(R"(^CREATE TABLE (\w+)\s*\()"));
        static const QRegularExpression dropTable(QStringLiteral(R"(^DROP TABLE (\w+)$)"));
        static const QRegularExpression dropTrigger(QStringLiteral(R"(^DROP TRIGGER (\w+)$)"));
        QRegularExpressionMatch m;
        if ((m = addColumn.match(statement)).hasMatch())
            set(AddColumn, m.captured(1), m.captured(2));
        else if ((m = removeColumn.match(statement)).hasMatch())
            set(RemoveColumn, m.captured(1), m.captured(2) + m.captured(3));
        else if ((m = retype.match(statement)).hasMatch())
            set(Retype, m.captured(1), m.captured(2), m.captured(3));
        else if ((m = createTable.match(statement)).hasMatch())
            set(CreateTable, m.captured(1));
        else if ((m = dropTable.match(statement)).hasMatch())
            set(DropTable, m.captured(1));
        else if ((m = dropTrigger.match(statement)).hasMatch())
            set(DropTrigger, QString(), m.captured(1));
    }

private:
    void set(Kind k, const QString &t, const QString &n = {}, const QString &d = {})
    {
        kind = k;
        table = t;
        name = n;
        domain = d;
    }
};

// What the database holds of what the upgrades look at, read in one statement: each
// change is looked for there rather than tried on a database that already has it (a
// failing change costs a rollback, and altering a table that other stations use can fail
// at the commit).
struct Catalogue {
    QHash<QString, QString> fields;  // "TABLE.COLUMN" -> its domain
    QSet<QString> relations, triggers, indexes, constraints;

    Catalogue(Database &db, const QList<Change> &changes)
    {
        // The names come from the program's own statements: words of letters, digits and '_'.
        QStringList tables, created, dropped;
        for (const Change &c : changes) {
            if (c.kind == Change::AddColumn || c.kind == Change::RemoveColumn || c.kind == Change::Retype)
                tables << c.table;
            else if (c.kind == Change::CreateTable || c.kind == Change::DropTable)
                created << c.table;
            else if (c.kind == Change::DropTrigger)
                dropped << c.name;
        }
        const auto list = [](QStringList names) {
            names.removeDuplicates();
            names << QStringLiteral("-");  // never empty
            return QStringLiteral("('") + names.join(QStringLiteral("', '")) + QStringLiteral("')");
        };
        DataSet ds = Query(db, QStringLiteral(
            "SELECT 'F', TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME), TRIM(RDB$FIELD_SOURCE) "
            "FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME IN %1 "
            "UNION ALL SELECT 'R', TRIM(RDB$RELATION_NAME), NULL FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN %2 "
            "UNION ALL SELECT 'T', TRIM(RDB$TRIGGER_NAME), NULL FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN %3 "
            "UNION ALL SELECT 'I', TRIM(RDB$INDEX_NAME), NULL FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
            "UNION ALL SELECT 'C', TRIM(RDB$CONSTRAINT_NAME), NULL FROM RDB$RELATION_CONSTRAINTS "
            "WHERE RDB$CONSTRAINT_TYPE = 'UNIQUE'").arg(list(tables), list(created), list(dropped))).open();
        for (ds.first(); !ds.eof(); ds.next()) {
            const QString kind = ds.field(0).asString(), name = ds.field(1).asString().trimmed();
            if (kind == u'F')
                fields.insert(name, ds.field(2).asString().trimmed());
            else if (kind == u'R')
                relations.insert(name);
            else if (kind == u'T')
                triggers.insert(name);
            else if (kind == u'I')
                indexes.insert(name);
            else
                constraints.insert(name);
        }
    }

    // Whether the change is already in the database; false when that cannot be told from
    // its statement (the statement is then tried).
    bool alreadyHas(const Change &c) const
    {
        const QString field = c.table + u'.' + c.name;
        switch (c.kind) {
        case Change::AddColumn:
            return fields.contains(field);
        case Change::RemoveColumn:
            return !fields.contains(field);
        case Change::Retype:
            return fields.value(field) == c.domain;
        case Change::CreateTable:
            return relations.contains(c.table);
        case Change::DropTable:
            return !relations.contains(c.table);
        case Change::DropTrigger:
            return !triggers.contains(c.name);
        case Change::Unknown:
            break;
        }
        return false;
    }
};

// Each statement is committed before the next, since Firebird cannot use a column or
// table in the transaction that made it; the seed rows follow, committed together. A
// block whose first statement's change is already in the database is passed over.
struct UpgradeBlock {
    QStringList statements;
    void (*seed)(Database &) = nullptr;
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
        {{QStringLiteral("ALTER TABLE FDOS ALTER ADR_SIEGE TYPE CHAR_60")}},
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
        {{QStringLiteral("DROP TRIGGER FENT_JOUR_AIUD")}},
        {{QStringLiteral("DROP TABLE FENT_JOUR")}},
    };
    return blocks;
}

void runBlock(Database &db, const UpgradeBlock &block)
{
    for (const QString &sql : block.statements)
        execAndCommit(db, sql);
    if (block.seed) {
        try {
            block.seed(db);
            db.commit();
        } catch (DbError &e) {
            if (e.statement().isEmpty())
                e.setStatement(block.statements.first());
            // A table left without its rows would be passed over from now on: it goes, so
            // that the next start makes it again with them.
            rollbackQuietly(db);
            const Change made(block.statements.first());
            if (made.kind == Change::CreateTable) {
                try {
                    execAndCommit(db, QStringLiteral("DROP TABLE ") + made.table);
                } catch (const DbError &) {
                    rollbackQuietly(db);
                }
            }
            throw;
        }
    }
}

// The unique keys: the document numbers, one money count per group, day and denomination,
// one reading row per meter, day and shift.
// A database whose rows already repeat on a key keeps working without it rather than
// failing at every start; the key waits, and each start says so, until the rows are
// corrected.
void addUniqueConstraints(Database &db, const Catalogue &catalogue, const QStringList &script)
{
    static const QRegularExpression re(QStringLiteral(R"(^ALTER TABLE (\w+) ADD CONSTRAINT (\w+) UNIQUE \(([\w, ]+)\)$)"));
    for (const QString &statement : script) {
        const QRegularExpressionMatch m = re.match(statement);
        if (!m.hasMatch() || catalogue.constraints.contains(m.captured(2)))
            continue;
        guarded(db, [&] {
            const QString table = m.captured(1);
            const QStringList columns = m.captured(3).split(u',', Qt::SkipEmptyParts);
            QStringList key, filled;
            for (const QString &c : columns) {
                key << c.trimmed();
                filled << c.trimmed() + QStringLiteral(" IS NOT NULL");
            }
            // Rows with a NULL in the key never clash under it.
            if (hasRow(db, QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE %2 GROUP BY %3 HAVING COUNT(*) > 1")
                               .arg(table, filled.join(QStringLiteral(" AND ")), key.join(QStringLiteral(", "))))) {
                refusedSteps().append({statement, QStringLiteral("Des lignes de %1 se répètent sur (%2) : la clé sera ajoutée "
                                                                 "au premier démarrage qui n'en trouvera plus.")
                                                      .arg(table, key.join(QStringLiteral(", ")))});
                return;
            }
            execAndCommit(db, statement);
        });
    }
}

void addIndexes(Database &db, const Catalogue &catalogue, const QStringList &script)
{
    static const QRegularExpression re(QStringLiteral(R"(^CREATE (?:DESCENDING )?INDEX (\w+) ON )"));
    for (const QString &statement : script) {
        const QRegularExpressionMatch m = re.match(statement);
        if (!m.hasMatch() || catalogue.indexes.contains(m.captured(1)))
            continue;
        guarded(db, [&] {
            execAndCommit(db, statement);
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
    QHash<QString, QString> stored;
    {
        DataSet ds = Query(db, QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME), RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE "
                                              "RDB$TRIGGER_NAME IN ('") + Mended.join(QStringLiteral("', '")) + QStringLiteral("')"))
                         .open();
        for (ds.first(); !ds.eof(); ds.next())
            stored.insert(ds.field(0).asString().trimmed(), normalized(ds.field(1).asString()));
    }
    for (const QString &statement : script) {
        const QRegularExpressionMatch m = re.match(statement);
        if (!m.hasMatch() || !Mended.contains(m.captured(1)))
            continue;
        if (stored.value(m.captured(1)) == normalized(QStringLiteral("AS ") + m.captured(2)))
            continue;
        guarded(db, [&] {
            execAndCommit(db, QStringLiteral("CREATE OR ALTER ") + statement.mid(int(QStringLiteral("CREATE ").size())));
        });
    }
}

// Lets what is shown repaint, and nothing else that waits run: no timer, no socket, no
// click or key (those wait for the end of the action under way, which drops them).
void processMessages()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
                                    | QEventLoop::X11ExcludeTimers);
}

void finishInfo(Notices::Info &info)
{
    processMessages();
    if (CreationPauseMs > 0) {
        const QDeadlineTimer deadline(CreationPauseMs);
        while (!deadline.hasExpired()) {
            processMessages();
            QThread::msleep(20);
        }
    }
    info.close();
    processMessages();
}

} // namespace

QString CreationScript()
{
    return resourceText(QStringLiteral("CreateDatabase.sql"));
}

void CreateDatabase(Database &db, const QString &path)
{
    WaitCursor wait;
    Notices::Info info(QStringLiteral("Création de la base de données ..."));
    processMessages();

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
        // A new database gets the rows an upgrade gives the tables it makes: no window
        // creates a deferred account, and the money count needs denominations. They are
        // given once: one the user deletes later stays deleted.
        insertDeferredAccounts(creating);
        insertDenominations(creating);
        creating.commit();
    } catch (...) {
        // A half-made file would be taken for a database at the next start.
        if (fileMade)
            QFile::remove(path == DbPath ? DbFileOnThisMachine() : path);
        finishInfo(info);
        throw;
    }
    finishInfo(info);
}

QString UpgradeLogFile()
{
    return QDir(TempDir.isEmpty() ? QDir::tempPath() : TempDir).filePath(QStringLiteral("MISE_A_JOUR.TXT"));
}

namespace {

void writeRefusedSteps(const QList<RefusedStep> &steps)
{
    QSaveFile file(UpgradeLogFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << QStringLiteral("Mise à jour de la base de données du %1 : %2 modification(s) refusée(s)\n")
               .arg(Now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
               .arg(steps.size());
    for (const RefusedStep &step : steps)
        out << QStringLiteral("\nInstruction :\n%1\nRéponse du serveur :\n%2\n").arg(step.statement, step.message);
    out.flush();
    file.commit();
}

} // namespace

QList<RefusedStep> UpgradeSchema(Database &db)
{
    // Without a connection every block would fail; each one trying to reconnect to an
    // unreachable server would only make the start slower.
    if (!db.connected())
        return {};
    refusedSteps().clear();
    QList<Change> changes;
    for (const UpgradeBlock &block : upgradeBlocks())
        changes.append(Change(block.statements.first()));
    std::optional<Catalogue> catalogue;
    const auto current = [&]() -> const Catalogue & {
        if (!catalogue)
            catalogue.emplace(db, changes);
        return *catalogue;
    };
    guarded(db, [&] {
        for (qsizetype i = 0; i < upgradeBlocks().size(); ++i) {
            if (current().alreadyHas(changes[i]))
                continue;
            guarded(db, [&] { runBlock(db, upgradeBlocks()[i]); });
            catalogue.reset();  // read again for the next block
        }
        const QStringList script = ScriptProcessor::split(CreationScript());
        guarded(db, [&] { addUniqueConstraints(db, current(), script); });
        guarded(db, [&] { addIndexes(db, current(), script); });
        guarded(db, [&] { replaceMendedTriggers(db, script); });
    });
    processMessages();
    const QList<RefusedStep> refused = std::exchange(refusedSteps(), {});
    if (!refused.isEmpty())
        writeRefusedSteps(refused);
    return refused;
}

void SeedDefaults(Database &db)
{
    // Which tables have a row, in one statement: this runs at every start.
    DataSet present = Query(db, QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM (SELECT FIRST 1 1 AS X FROM T_WIL)), (SELECT COUNT(*) FROM (SELECT FIRST 1 1 AS X FROM FDOS)) "
        "FROM RDB$DATABASE")).open();
    const bool regions = present.field(0).asInteger() > 0, company = present.field(1).asInteger() > 0;

    if (!regions) {
        seedOrRollback(db, [&] {
            ScriptProcessor(db, resourceText(QStringLiteral("Regions.sql"))).execute();
        });
    }

    if (!company) {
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
}

} // namespace Schema
