/*
 * Cuts a script into statements, then runs them one after the other. split() scans the text once,
 * stepping over quotes and comments so that a terminator inside them ends nothing, and uses up the
 * SET TERM lines itself. execute() sends COMMIT and ROLLBACK to the Database, skips the tool's
 * settings and runs the rest through a Query.
 */
#include "kernel/db/ScriptProcessor.h"

#include "kernel/db/Database.h"
#include "kernel/db/Query.h"
#include "kernel/db/SqlText.h"

#include <QRegularExpression>

QStringList ScriptProcessor::split(const QString &script, const QString &terminator)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString term = terminator;
    QString current;
    const int n = int(script.size());
    auto finish = [&] {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty())
            return;
        // With ";" current, "SET TERM ^ ;" arrives here as "SET TERM ^" and makes "^" the
        // terminator; "SET TERM ; ^" later restores ";".
        const QRegularExpressionMatch m = setTerm.match(statement);
        if (m.hasMatch())
            term = m.captured(1);
        else
            statements << statement;
    };
    int i = 0;
    while (i < n) {
        const QChar c = script.at(i);
        if (c == u'\'' || c == u'"') {
            const int j = db::sql::quotedEnd(script, i);
            current += QStringView(script).mid(i, j - i);
            i = j;
        } else if (db::sql::startsLineComment(script, i)) {
            // Stops on the line end, which is then copied and keeps the words on either side
            // apart.
            i = db::sql::lineCommentEnd(script, i);
        } else if (db::sql::startsBlockComment(script, i)) {
            i = db::sql::blockCommentEnd(script, i);
            current += u' ';
        } else if (QStringView(script).mid(i).startsWith(term)) {
            i += int(term.size());  // before SET TERM changes it
            finish();
        } else {
            current += c;
            ++i;
        }
    }
    // The last statement may lack its terminator.
    finish();
    return statements;
}

int ScriptProcessor::execute()
{
    // Anchored at both ends: a longer form such as COMMIT RETAIN does not match and goes to the
    // server as an ordinary statement.
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollback(QStringLiteral("^ROLLBACK(\\s+WORK)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Settings of the interactive tool that mean nothing on an open connection.
    static const QRegularExpression toolSetting(QStringLiteral("^SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|ECHO|BAIL)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    m_executed = 0;
    const QStringList statements = split(m_script);
    for (const QString &statement : statements) {
        try {
            if (commit.match(statement).hasMatch())
                m_db.commit();
            else if (rollback.match(statement).hasMatch())
                m_db.rollback();
            else if (!toolSetting.match(statement).hasMatch()) {
                Query q(m_db);
                q.setParamCheck(false);
                q.setSQL(statement);
                q.exec();
            }
        } catch (DbError &e) {
            // Caught by reference and thrown on as the same object, so the caller gets the
            // original error with the statement added.
            e.setStatement(statement);
            throw;
        }
        // Counts COMMIT, ROLLBACK and skipped settings too.
        ++m_executed;
    }
    return m_executed;
}

ScriptProcessor::ScriptProcessor(Database &db, const QString &script) : m_db(db), m_script(script)
{
}
