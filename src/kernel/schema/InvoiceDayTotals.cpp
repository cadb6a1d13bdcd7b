#include "kernel/schema/InvoiceDayTotals.h"

#include "kernel/Amount.h"
#include "kernel/db/Database.h"
#include "kernel/db/Query.h"
#include "kernel/schema/SchemaStatements.h"

#include <QDate>
#include <QMap>
#include <utility>

namespace Schema {

namespace {

using namespace Statements;

const char *const Trigger = "FENT_JOUR_AIUD";

// A day's count and total; the invoices with no date make a day of their own.
using DayTotals = QMap<QDate, std::pair<qint64, Amount>>;

bool triggerActive(Database &db)
{
    return hasRow(db, QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME='%1' AND "
                                     "COALESCE(RDB$TRIGGER_INACTIVE, 0)=0 AND RDB$RELATION_NAME='FENT'")
                          .arg(QLatin1String(Trigger)));
}

// The trigger leaves a change that moves neither the day nor the total without a row:
// editing an invoice's other fields costs nothing.
QString triggerStatement()
{
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER %1 FOR FENT ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 100 AS\n"
               "BEGIN\n"
               "  IF (UPDATING AND NEW.DFACT IS NOT DISTINCT FROM OLD.DFACT AND\n"
               "      (NEW.MTHT + NEW.MTTVA + NEW.MTTMB - NEW.MTREMISE) IS NOT DISTINCT FROM\n"
               "      (OLD.MTHT + OLD.MTTVA + OLD.MTTMB - OLD.MTREMISE)) THEN\n"
               "    EXIT;\n"
               "  IF (NOT INSERTING) THEN\n"
               "    INSERT INTO %2 (DFACT, NB, TOT)\n"
               "    VALUES (OLD.DFACT, -1, -(OLD.MTHT + OLD.MTTVA + OLD.MTTMB - OLD.MTREMISE));\n"
               "  IF (NOT DELETING) THEN\n"
               "    INSERT INTO %2 (DFACT, NB, TOT)\n"
               "    VALUES (NEW.DFACT, 1, NEW.MTHT + NEW.MTTVA + NEW.MTTMB - NEW.MTREMISE);\n"
               "END")
        .arg(QLatin1String(Trigger), QLatin1String(InvoiceDayTotalsTable));
}

// The totals as the invoices give them, one row a day.
QString fromInvoices()
{
    return QStringLiteral("INSERT INTO %1 (DFACT, NB, TOT) "
                          "SELECT DFACT, COUNT(*), SUM(MTHT + MTTVA + MTTMB - MTREMISE) FROM FENT GROUP BY DFACT")
        .arg(QLatin1String(InvoiceDayTotalsTable));
}

DayTotals read(Database &db, const QString &sql, bool *severalRowsADay = nullptr)
{
    DayTotals days;
    DataSet ds = Query(db, sql).open();
    for (ds.first(); !ds.eof(); ds.next()) {
        const qint64 count = ds.field(QStringLiteral("NB")).asInteger();
        const Amount total = ds.field(QStringLiteral("TOT")).asAmount();
        if (severalRowsADay && ds.field(QStringLiteral("ROWS_")).asInteger() > 1)
            *severalRowsADay = true;
        // A day whose invoices all went: nothing to keep, a row to fold away.
        if (count == 0 && total == Amount()) {
            if (severalRowsADay)
                *severalRowsADay = true;
            continue;
        }
        days.insert(ds.field(QStringLiteral("DFACT")).asDate(), {count, total});
    }
    return days;
}

QString transaction(const QString &reserving)
{
    return QStringLiteral("SET TRANSACTION READ WRITE WAIT ISOLATION LEVEL SNAPSHOT LOCK TIMEOUT %1%2")
        .arg(InvoiceDayTotalsLockTimeout)
        .arg(reserving);
}

// Whether this is the only connection to the database. A statement another connection
// prepared before the trigger existed would go on writing invoices without it, so the
// trigger is made only while no other program is connected. Only the administrator sees
// the others' connections, and the monitoring tables show them as they were when the
// transaction first read them.
bool alone(Database &db)
{
    return hasRow(db, QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE CURRENT_USER='SYSDBA' AND NOT EXISTS("
                                     "SELECT 1 FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID<>CURRENT_CONNECTION "
                                     "AND MON$SYSTEM_FLAG=0)"));
}

// Asked in a transaction just begun.
bool aloneNow(Database &db)
{
    bool result = false;
    db.runInOwnTransaction(QStringLiteral("SET TRANSACTION READ ONLY READ COMMITTED"), [&] { result = alone(db); });
    return result;
}

// Every station's saves of invoices wait meanwhile: no invoice can then be counted twice
// or missed between the invoices read and the trigger made. Returns false, having changed
// nothing, when the trigger is to be made and another program is connected.
bool makeAgain(Database &db, bool withTrigger)
{
    bool made = false;
    db.runInOwnTransaction(transaction(QStringLiteral(" RESERVING FENT, %1 FOR PROTECTED WRITE").arg(QLatin1String(InvoiceDayTotalsTable))),
                           [&] {
                               if (withTrigger) {
                                   if (!alone(db))
                                       return;
                                   exec(db, triggerStatement());
                                   exec(db, QStringLiteral("GRANT INSERT ON %1 TO TRIGGER %2")
                                                .arg(QLatin1String(InvoiceDayTotalsTable), QLatin1String(Trigger)));
                               }
                               exec(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(InvoiceDayTotalsTable)));
                               exec(db, fromInvoices());
                               made = true;
                           });
    return made;
}

enum class Check { Agrees, Differs };

// One snapshot reads both sides: an invoice and its rows are committed together, so they
// differ only when something wrote the invoices without the trigger. The fold deletes
// exactly the rows the snapshot sees; rows other stations add meanwhile stay.
Check checkAndFold(Database &db)
{
    Check result = Check::Differs;
    try {
        db.runInOwnTransaction(transaction(QString()), [&] {
            const DayTotals invoices = read(
                db, QStringLiteral("SELECT DFACT, COUNT(*) AS NB, SUM(MTHT + MTTVA + MTTMB - MTREMISE) AS TOT FROM FENT GROUP BY DFACT"));
            bool fold = false;
            const DayTotals kept = read(db,
                                        QStringLiteral("SELECT DFACT, SUM(NB) AS NB, SUM(TOT) AS TOT, COUNT(*) AS ROWS_ FROM %1 GROUP BY DFACT")
                                            .arg(QLatin1String(InvoiceDayTotalsTable)),
                                        &fold);
            if (kept != invoices)
                return;
            result = Check::Agrees;
            if (fold) {
                exec(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(InvoiceDayTotalsTable)));
                exec(db, fromInvoices());
            }
        });
    } catch (const DbError &) {
        // Another station folding the same rows at the same time: it does the work.
        if (result != Check::Agrees)
            throw;
    }
    return result;
}

} // namespace

bool KeepInvoiceDayTotals(Database &db)
{
    if (!db.connected())
        return false;
    try {
        if (!triggerActive(db)) {
            const qint64 invoices = Query(db, QStringLiteral("SELECT COUNT(*) AS N FROM FENT")).open().field(0).asInteger();
            if (invoices < InvoiceDayTotalsFrom || !aloneNow(db))
                return false;
            if (!hasRow(db, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='%1'")
                                .arg(QLatin1String(InvoiceDayTotalsTable)))) {
                exec(db, QStringLiteral("CREATE TABLE %1 (DFACT DATE, NB INTEGER NOT NULL, TOT NUMERIC(18,2))")
                             .arg(QLatin1String(InvoiceDayTotalsTable)));
                db.commit();
            }
            return makeAgain(db, true);
        }
        return checkAndFold(db) == Check::Agrees || makeAgain(db, false);
    } catch (const DbError &) {
        rollbackQuietly(db);
        return false;
    }
}

} // namespace Schema
