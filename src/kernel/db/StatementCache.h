// Private to the data-access layer: a prepared statement, and the connection's store of
// the statements it prepared lately. Preparing costs the engine more than running most of
// the program's small reads, which windows run again at every move; a statement kept
// prepared runs again at once.
#pragma once

#include "kernel/db/DbNative.h"

#include <QByteArray>

#include <cstdlib>
#include <list>
#include <memory>

class Database;

struct SqldaDeleter {
    void operator()(XSQLDA *p) const { std::free(p); }
};
using SqldaPtr = std::unique_ptr<XSQLDA, SqldaDeleter>;

struct PreparedStatement {
    isc_stmt_handle stmt = 0;
    quint64 generation = 0;   // the connection it was prepared on
    SqldaPtr out;
    SqldaPtr in;
    int type = 0;
    bool cursorOpen = false;  // executed and not closed yet: not to be run again as it is
};

// Frees the statement's handle when its connection is still the current one (a closed
// connection took its handles with it).
void FreePreparedStatement(Database &db, PreparedStatement &p);

// The statements a connection prepared lately, by their text, the most recent first. A
// statement is taken out while a query uses it, so no two queries share one.
class StatementCache {
public:
    static constexpr int Capacity = 64;

    // A statement prepared earlier on the current connection with exactly this text, or
    // nothing.
    std::unique_ptr<PreparedStatement> take(Database &db, const QByteArray &sql);
    // Keeps a statement for its next run, when it is of a kind that can run again as it
    // is; otherwise, or when the store is full, the least recent one is freed.
    void keep(Database &db, const QByteArray &sql, std::unique_ptr<PreparedStatement> p);
    // Frees them all: before the metadata changes (a kept statement would hold its tables
    // in use) and before the connection closes.
    void clear(Database &db);

private:
    struct Entry {
        QByteArray sql;
        std::unique_ptr<PreparedStatement> statement;
    };
    std::list<Entry> m_entries;
};
