// The tests leave the system's Firebird alone: the engine's log and lock files of a test
// program are written into its own folder, never into /var/log/firebird or /tmp/firebird,
// which a station's Firebird server writes as its own account.
#include "kernel/db/Database.h"
#include "kernel/db/DbError.h"
#include "support/TestDatabase.h"
#include "support/TestEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Everything the engine logged into the files of `folder` ending in ".log".
QByteArray logsOf(const QString &folder)
{
    QByteArray all;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile f(folder + u'/' + name);
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

} // namespace

TEST(EngineFolder, TheEngineLogsAndLocksInTheTestsOwnFolder)
{
    const QString folder = test::privateEngineFolder();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_FALSE(folder.startsWith(QStringLiteral("/var/")));
    // A host that cannot exist, named by this run alone: the client library logs that it
    // found no address for it.
    const QByteArray host = QByteArrayLiteral("tarvik-log-") + QByteArray::number(QCoreApplication::applicationPid())
                            + QByteArrayLiteral(".invalid");
    EXPECT_THROW(
        {
            Database db;
            db.setPath(QString::fromLatin1(host) + QStringLiteral(":/Tarvik_DB.DAT"));
            db.setUser(QStringLiteral("SYSDBA"));
            db.setPassword(QStringLiteral("masterkey"));
            db.connect();
        },
        DbError);
    EXPECT_TRUE(logsOf(folder).contains(host)) << logsOf(folder).toStdString();
    // The system's log, where there is one that this account may read, did not get it.
    QFile system(QStringLiteral("/var/log/firebird/firebird3.0.log"));
    if (system.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(system.readAll().contains(host));
    }

    // A database opened by the embedded engine: its lock files are in the folder too.
    test::TempDatabase db;
    EXPECT_FALSE(QDir(folder + QStringLiteral("/lock")).entryList(QDir::Files).isEmpty());
}
