#include "kernel/db/StatementCache.h"

#include "kernel/db/CallWatchdog.h"
#include "kernel/db/Database.h"

#include <algorithm>
#include <iterator>

using namespace db::native;

void FreePreparedStatement(Database &db, PreparedStatement &p)
{
    if (p.stmt && p.generation == db.generation() && db.connected()) {
        ISC_STATUS_ARRAY status;
        ServerCall::run(db, status, [&] { isc_dsql_free_statement(status, &p.stmt, DSQL_drop); });
    }
    p.stmt = 0;
}

std::unique_ptr<PreparedStatement> StatementCache::take(Database &db, const QByteArray &sql)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->sql != sql)
            continue;
        std::unique_ptr<PreparedStatement> p = std::move(it->statement);
        m_entries.erase(it);
        if (p->generation == db.generation())
            return p;
        return nullptr;  // prepared on a connection since closed: its handle went with it
    }
    return nullptr;
}

void StatementCache::keep(Database &db, const QByteArray &sql, std::unique_ptr<PreparedStatement> p)
{
    // Only plain reads and writes run again as they are; a statement that changes the
    // metadata or ends the transaction is prepared each time.
    static const int reusable[] = {isc_info_sql_stmt_select, isc_info_sql_stmt_select_for_upd, isc_info_sql_stmt_insert,
                                   isc_info_sql_stmt_update, isc_info_sql_stmt_delete, isc_info_sql_stmt_exec_procedure};
    const bool kind = std::find(std::begin(reusable), std::end(reusable), p->type) != std::end(reusable);
    if (!kind || p->cursorOpen || !p->stmt || p->generation != db.generation() || !db.connected()) {
        FreePreparedStatement(db, *p);
        return;
    }
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->sql == sql) {
            // Two queries of the same text were alive together: one copy is enough.
            FreePreparedStatement(db, *it->statement);
            m_entries.erase(it);
            break;
        }
    }
    m_entries.push_front({sql, std::move(p)});
    while (int(m_entries.size()) > Capacity) {
        FreePreparedStatement(db, *m_entries.back().statement);
        m_entries.pop_back();
    }
}

void StatementCache::clear(Database &db)
{
    for (Entry &e : m_entries)
        FreePreparedStatement(db, *e.statement);
    m_entries.clear();
}
