// A statement on the database with named parameters. ":NAME" in the text marks a
// parameter (a name may appear several times; names ignore case); values are always
// bound, never put into the text. A parameter left unset is NULL. Values are typed: NULL,
// integer, text, Amount (exact NUMERIC), QDate, QTime, QDateTime; the server converts
// them to the column's type and refuses what does not fit (DbError with its message).
//
//   Query q(db, "UPDATE FCL SET OLDSOLDE=:S WHERE ID_CLIENT=:ID");
//   q.setParam("S", Amount::fromText(u"1250.75"));
//   q.setParam("ID", 12);
//   qint64 changed = q.exec();          // rows inserted, updated or deleted
//   DataSet ds = Query(db, "SELECT ...").open();   // every row, fetched now
//   DataSet big = Query(db, "SELECT ...").openInBlocks();   // rows fetched as needed
//   db.commit();                        // the data module's CommitOrRollback in windows
//
// exec(), open() and openInBlocks() (its later reads too) reconnect a closed database first, and a lost one (the server
// restarted) when the transaction had written nothing yet: the statement then runs again
// on the new connection. A statement that fails
// throws DbError; what it changed before failing is undone by the server, the rest of the
// transaction stays as it was.
#pragma once

#include "kernel/Amount.h"
#include "kernel/db/DataSet.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>

class Database;
class DbError;
class StatementCursor;
struct PreparedStatement;

class Query {
public:
    explicit Query(Database &db, const QString &sql = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Replaces the text; every parameter value is forgotten.
    void setSQL(const QString &sql);
    QString sql() const { return m_sql; }
    // Off: ":" is not looked at (PSQL blocks whose ":VAR" are variables, scripts).
    void setParamCheck(bool on);

    QStringList paramNames() const { return m_names; }   // each name once, upper case
    bool hasParam(const QString &name) const;
    void setParam(const QString &name, int value) { bind(name, QVariant(qlonglong(value))); }
    void setParam(const QString &name, qint64 value) { bind(name, QVariant(qlonglong(value))); }
    void setParam(const QString &name, const QString &value) { bind(name, value); }
    void setParam(const QString &name, const char *value) { bind(name, QString::fromUtf8(value)); }
    void setParam(const QString &name, Amount value) { bind(name, QVariant::fromValue(value)); }
    void setParam(const QString &name, const QDate &value) { bind(name, value); }
    void setParam(const QString &name, const QTime &value) { bind(name, value); }
    void setParam(const QString &name, const QDateTime &value) { bind(name, value); }
    void setNull(const QString &name) { bind(name, QVariant()); }
    // Any of the kinds above held in a QVariant (an invalid or null one binds NULL).
    void setValue(const QString &name, const QVariant &value) { bind(name, value); }
    void clearParams();

    // Runs the statement; returns the rows inserted, updated and deleted.
    qint64 exec();
    // Runs a SELECT (or a statement with RETURNING / EXECUTE PROCEDURE) and returns its
    // rows, with what refresh() needs to run it again with the same values.
    DataSet open();
    // The same rows read `rowsPerBlock` at a time as the data set needs them, the
    // statement kept open meanwhile in the connection's browsing transaction, which no
    // commit or rollback ends: it sees what is committed only.
    DataSet openInBlocks(int rowsPerBlock = 100);
    // The same in the statement's order then by `keyFields` (its columns, ";" between them,
    // that tell one row from another), so that the order is total, with these key fields set.
    // The statement run again (a connection lost, a change of the metadata) reads only the
    // rows after the last one handed out in that order, found by its values: rows of equal
    // order (a date, a name) come once each whatever order the server gives them among
    // themselves the second time. Every term of its ORDER BY names one of its columns.
    DataSet openInBlocks(const QString &keyFields, int rowsPerBlock = 100);

private:
    friend class StatementCursor;
    qint64 execOnce();
    DataSet openOnce();
    DataSet openInBlocksOnce(const QString &keyFields, int rowsPerBlock);
    void bind(const QString &name, const QVariant &value);
    void prepare();
    // The transaction the statement runs in: a plain SELECT reads where reads run now
    // (Database::nativeTrForRead), anything else runs in the writing transaction.
    unsigned int *transactionFor(const PreparedStatement &p);
    // Whether a failure was a SELECT's write refused outside a unit, and it is to run
    // again in the writing transaction (then and from now on).
    bool mayRunAgainToWrite(const DbError &e);
    void release();

    Database &m_db;
    QString m_sql;
    bool m_paramCheck = true;
    QByteArray m_nativeSql;           // text with "?" in place of the names
    QStringList m_names;              // distinct names
    QStringList m_markers;            // the name of each "?" in order
    QHash<QString, QVariant> m_values;
    PreparedStatement *m_prepared = nullptr;
    bool m_writes = false;            // a SELECT found to write (a procedure's)
};

// Splits ":NAME" parameters out of a statement: the text with "?" markers and the name of
// each marker. Quoted strings, quoted names and comments are left alone.
QString ParseParams(const QString &sql, QStringList *markers);

// Table and column names go into statement text, never user input: anything but a name
// the server takes (a letter, then letters, digits, "_" or "$", 31 at most) is refused
// (DbError).
void CheckIdentifier(const QString &name);
