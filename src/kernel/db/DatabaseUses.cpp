/*
 * A process-wide table, guarded by one mutex, maps the address of each user to the database it
 * entered with. Enter adds an entry and Leave erases it; in between, Reach turns the address back
 * into the database or throws. DatabaseEnded keeps the entries but nulls their pointer, so a later
 * Reach can still quote the statement.
 */
#include "kernel/db/DatabaseUses.h"

#include "kernel/db/DbError.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace DatabaseUses {

#if defined(TARVIK_SANITIZE) || !defined(NDEBUG)
bool StopOnStatementLeftBehind = true;
#else
bool StopOnStatementLeftBehind = false;
#endif

namespace {

struct Use {
    Database *db;   // null once the database has ended
    QString sql;
    Kind kind;
};

// Queries are made on the user interface thread, but also on the threads of a backup's
// or a test's own connections.
std::mutex lock;
std::unordered_map<const void *, Use> &uses()
{
    // Built on first call, so it exists even for a caller that runs during static initialization.
    static std::unordered_map<const void *, Use> all;
    return all;
}

} // namespace

void Enter(const void *user, Database &db, const QString &sql, Kind kind)
{
    std::lock_guard guard(lock);
    // Entering again under the same address replaces the whole entry, database included, without a
    // Leave first.
    uses().insert_or_assign(user, Use{&db, sql, kind});
}

void Leave(const void *user)
{
    std::lock_guard guard(lock);
    uses().erase(user);
}

void Describe(const void *user, const QString &sql)
{
    std::lock_guard guard(lock);
    auto it = uses().find(user);
    if (it != uses().end())
        it->second.sql = sql;
}

bool Alive(const void *user)
{
    std::lock_guard guard(lock);
    auto it = uses().find(user);
    return it != uses().end() && it->second.db;
}

Database &Reach(const void *user)
{
    std::lock_guard guard(lock);
    auto it = uses().find(user);
    // An address with no entry fails like an ended database, but has no statement text to add to
    // the message.
    if (it == uses().end() || !it->second.db)
        throw DbError(GoneMessage() + (it == uses().end() ? QString() : QStringLiteral("\n") + it->second.sql));
    return *it->second.db;
}

void CheckLeftBehind(const Database &db)
{
    if (!StopOnStatementLeftBehind)
        return;
    std::lock_guard guard(lock);
    for (const auto &[user, use] : uses()) {
        if (use.db != &db || use.kind != Statement)
            continue;
        std::fprintf(stderr, "A database ends while a statement still uses it:\n%s\n", qUtf8Printable(use.sql));
        std::fflush(stderr);
        std::abort();
    }
}

void DatabaseEnded(const Database &db)
{
    std::lock_guard guard(lock);
    for (auto &[user, use] : uses())
        if (use.db == &db)
            use.db = nullptr;
}

QString GoneMessage()
{
    return QStringLiteral("La connexion à la base de données n'existe plus.");
}

} // namespace DatabaseUses
