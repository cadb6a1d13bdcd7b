// An empty database made with the embedded engine in a temporary folder, and a second
// connection to it (another station), for tests of anything that reads or writes.
#pragma once

#include "kernel/db/Database.h"
#include "kernel/db/Unit.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace test {

class TempDatabase {
public:
    // Creates the file (page size 4096, dialect 3) and connects `db` to it.
    TempDatabase();
    ~TempDatabase();
    QString path() const { return m_path; }
    Database db;
    // A second connection to the same file, made on first use.
    Database &other();
    // Runs statements (separated by ";") and commits.
    void run(const QString &script);
private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Database> m_other;
};

// The first column of the first row as an integer, -1 when there is no row.
qint64 scalar(Database &db, const QString &sql);
// Runs one statement whose ":" are no parameters, without committing.
void run(Database &db, const QString &sql);
// The DbError that `f` throws (the test fails when it throws none).
DbError errorOf(const std::function<void()> &f);

// Whether a unit of work was stored; when not, what came of it, in the user's words.
::testing::AssertionResult unitStored(const UnitOutcome &outcome);

// What a connection holds back of the clean-up of every station's old record versions.
// `updater` (another station) runs `update`, which changes one row of `table`, `times`
// times with a commit after each, as a day of saves does. Returns the record versions the
// table holds beside its rows' current ones, as the engine's statistics tool counts them
// in the file (-1 when it could not be read). The file's writes stop waiting for the disk
// first: a commit that waits for it each time would make thousands take minutes.
qint64 BackVersionsAfterUpdates(Database &updater, const QString &table, const QString &update, int times = 3000);
// The read-write transactions the server lists for `program`'s attachment, as `observer`
// (another connection) sees them.
qint64 WritingTransactionsOf(Database &program, Database &observer);

// Lets queued calls (database events among them) run until `done` or `ms` have passed;
// returns `done()`.
bool waitFor(const std::function<bool()> &done, int ms = 5000);

inline constexpr const char *TestDbUser = "SYSDBA";
inline constexpr const char *TestDbPassword = "masterkey";

} // namespace test
