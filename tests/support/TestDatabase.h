// An empty database made with the embedded engine in a temporary folder, and a second
// connection to it (another station), for tests of anything that reads or writes.
#pragma once

#include "kernel/db/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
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

// Lets queued calls (database events among them) run until `done` or `ms` have passed;
// returns `done()`.
bool waitFor(const std::function<bool()> &done, int ms = 5000);

inline constexpr const char *TestDbUser = "SYSDBA";
inline constexpr const char *TestDbPassword = "masterkey";

} // namespace test
