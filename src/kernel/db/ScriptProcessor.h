// Runs an SQL script statement by statement on the connection's transaction: statements
// end with the current terminator (";" at first), "SET TERM x ;" changes it (for trigger
// and procedure bodies), comments are dropped, ":" is never taken for a parameter.
// COMMIT and ROLLBACK lines end the transaction as db.commit()/db.rollback() do. The first
// failing statement stops the run with its DbError (statement() tells which); what to do
// with the work of the statements before it — commit or roll back — is the caller's call.
//
//   ScriptProcessor script(db, text);
//   try { script.execute(); db.commit(); } catch (const DbError &) { db.rollback(); throw; }
#pragma once

#include <QString>
#include <QStringList>

class Database;

class ScriptProcessor {
public:
    explicit ScriptProcessor(Database &db, const QString &script = {});

    void setScript(const QString &script) { m_script = script; }
    QString script() const { return m_script; }

    // Runs every statement in order; returns how many ran.
    int execute();
    // Statements run by the last execute(), the failed one excluded.
    int executedCount() const { return m_executed; }

    // The statements of `script`, terminators and comments removed, SET TERM applied.
    static QStringList split(const QString &script, const QString &terminator = QStringLiteral(";"));

private:
    Database &m_db;
    QString m_script;
    int m_executed = 0;
};
