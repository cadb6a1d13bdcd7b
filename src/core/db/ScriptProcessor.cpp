/*
 * Cuts an SQL script into statements and runs them in order on one connection. split works on text
 * alone and follows SET TERM changes; execute then sorts each statement into commit, rollback,
 * ignored tool setting or plain SQL. Nothing is committed at the end, so work after the script's
 * last COMMIT stays pending for the caller.
 */
#include "core/db/ScriptProcessor.h"

#include "core/db/Database.h"
#include "core/db/Query.h"

#include <QRegularExpression>

QStringList ScriptProcessor::split(const QString &script, const QString &terminator)
{
    // With ";" in force, "SET TERM ^ ;" reaches this pattern as "SET TERM ^" and makes "^" the
    // terminator; "SET TERM ; ^" later restores it.
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString term = terminator;
    QString current;
    const int n = int(script.size());
    // Empty statements are dropped, and SET TERM is consumed here, so neither reaches the returned
    // list.
    auto finish = [&] {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty())
            return;
        const QRegularExpressionMatch m = setTerm.match(statement);
        if (m.hasMatch())
            term = m.captured(1);
        else
            statements << statement;
    };
    int i = 0;
    while (i < n) {
        const QChar c = script.at(i);
        // Quoted text is copied whole, so terminators and comment marks inside it do not count. A
        // doubled quote stays inside: 'a''b' is one piece of six characters. An unclosed quote
        // runs to the end of the script.
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n) {
                if (script.at(j) == c) {
                    if (j + 1 < n && script.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && script.at(i + 1) == u'-') {
            // Stops at the line break, not after it, so the words on either side of the comment
            // stay apart.
            const int j = int(script.indexOf(u'\n', i));
            i = j < 0 ? n : j;
        } else if (c == u'/' && i + 1 < n && script.at(i + 1) == u'*') {
            const int j = int(script.indexOf(QLatin1String("*/"), i + 2));
            i = j < 0 ? n : j + 2;
            current += u' ';
        } else if (QStringView(script).mid(i).startsWith(term)) {
            i += int(term.size());  // before SET TERM changes it
            finish();
        } else {
            current += c;
            ++i;
        }
    }
    // The last statement needs no terminator.
    finish();
    return statements;
}

int ScriptProcessor::execute()
{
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
                // Trigger and procedure bodies write :NAME for their own variables, which must not
                // be taken for query parameters.
                q.setParamCheck(false);
                q.setSQL(statement);
                q.exec();
            }
        } catch (DbError &e) {
            // Caught by reference and rethrown, so the caller gets the same error with the failing
            // statement attached. Statements after it do not run, and earlier COMMITs stand.
            e.setStatement(statement);
            throw;
        }
        // Counts commits, rollbacks and skipped settings too; after an error it holds the number
        // completed before it.
        ++m_executed;
    }
    return m_executed;
}

// Only stores its arguments; the script is first parsed in execute, so errors in it appear there.
ScriptProcessor::ScriptProcessor(Database &db, const QString &script) : m_db(db), m_script(script)
{
}
