// The backup tool's runner with a stand-in gbak: where it is looked for, what it is given
// (account in the environment, no input), what the log keeps and how a failure comes back.
#include "app/Gbak.h"
#include "kernel/Globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class GbakTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        AppPath = program.path() + u'/';
        TempDir = program.path() + QStringLiteral("/Temp/");
        QDir().mkpath(TempDir);
        DbUser = QStringLiteral("SYSDBA");
        DbPassword = QStringLiteral("s3cret-pw");
        oldPath = qgetenv("PATH");
        // Only the folders of the test: no real gbak can answer in place of the stand-in.
        qputenv("PATH", QFile::encodeName(pathDir.path()));
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath);
        qunsetenv("FAKE_GBAK_EXIT");
        ResetGlobals();
    }

    // A gbak that tells what it got: who it runs as, whether it has the password, its
    // arguments, and whether its input is closed (an open input would make it wait).
    static QString writeFake(const QString &folder, const QString &tag)
    {
        const QString file = folder + QStringLiteral("/gbak");
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/bash\n"
                               "echo \"%1 user=$ISC_USER\"\n"
                               "if [ \"$ISC_PASSWORD\" = 's3cret-pw' ]; then echo 'password=given'; fi\n"
                               "echo \"args=$*\"\n"
                               "if read -t 5 line; then echo 'input=open'; elif [ $? -gt 128 ]; then echo 'input=waiting'; "
                               "else echo 'input=closed'; fi\n"
                               "echo 'last words'\n"
                               "exit ${FAKE_GBAK_EXIT:-0}\n")
                    .arg(tag)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file;
    }
    static QByteArray log()
    {
        QFile f(Gbak::LogFileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir program, pathDir;
    QByteArray oldPath;
};

} // namespace

TEST_F(GbakTest, FoundBesideTheProgramFirstThenOnThePath)
{
    EXPECT_EQ(Gbak::Find(), QString());
    const QString onPath = writeFake(pathDir.path(), "path");
    EXPECT_EQ(Gbak::Find(), onPath);
    const QString beside = writeFake(program.path(), "beside");
    EXPECT_EQ(Gbak::Find(), beside);

    const Gbak::Result r = Gbak::Run(QStringLiteral(" -b"), "/data/Tarvik_DB.DAT", "/backups/x.fbk");
    EXPECT_TRUE(r.ok) << r.logTail.toStdString();
    EXPECT_TRUE(log().contains("beside user=SYSDBA")) << log().toStdString();
}

TEST_F(GbakTest, RunsWithTheAccountInItsEnvironmentItsInputClosedAndItsOutputLogged)
{
    writeFake(pathDir.path(), "gbak");
    // An input left open would have the tool wait for it: it reads "input=waiting" then.
    Gbak::Result r = Gbak::Run(QStringLiteral("-r o -v "), "/backups/Tarvik_DB_20260305.fbk", "/data/Tarvik_DB.DAT");
    EXPECT_TRUE(r.ok) << r.logTail.toStdString();
    const QByteArray first = log();
    EXPECT_TRUE(first.contains("gbak user=SYSDBA")) << first.toStdString();
    EXPECT_TRUE(first.contains("password=given"));
    EXPECT_TRUE(first.contains("args=-r o -v /backups/Tarvik_DB_20260305.fbk /data/Tarvik_DB.DAT"));
    EXPECT_TRUE(first.contains("input=closed")) << first.toStdString();
    // The password reaches the tool only: the program writes it nowhere.
    EXPECT_FALSE(first.contains("s3cret-pw"));
    for (const QString &name : QDir(TempDir).entryList(QDir::Files)) {
        QFile f(TempDir + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("s3cret-pw")) << name.toStdString();
    }

    // A failing run is told, with the end of what it wrote; the log keeps both runs.
    qputenv("FAKE_GBAK_EXIT", "2");
    r = Gbak::Run(QStringLiteral(" -b"), "/data/Tarvik_DB.DAT", "/backups/y.fbk");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.logTail.endsWith(QStringLiteral("last words"))) << r.logTail.toStdString();
    EXPECT_FALSE(r.logTail.contains(QStringLiteral("Tarvik_DB_20260305"))) << "the tail is this run's only";
    const QByteArray both = log();
    EXPECT_TRUE(both.startsWith(first));
    EXPECT_TRUE(both.contains("args=-b /data/Tarvik_DB.DAT /backups/y.fbk"));
}

TEST_F(GbakTest, AMissingToolIsAFailure)
{
    const Gbak::Result r = Gbak::Run(QStringLiteral(" -b"), "/data/Tarvik_DB.DAT", "/backups/x.fbk");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.logTail.isEmpty());
}

TEST_F(GbakTest, StreamsTakeTheToolsInputAndOutputWhileItsMessagesGoToTheLog)
{
    // A tool that copies its input to its output and talks on its error channel, as gbak
    // does with "stdin" and "stdout" through the service manager.
    QFile f(pathDir.path() + QStringLiteral("/gbak"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/bash\n/bin/cat\necho \"streamed $*\" >&2\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString in = program.path() + QStringLiteral("/in.fbk"), out = program.path() + QStringLiteral("/out.fbk");
    QFile input(in);
    ASSERT_TRUE(input.open(QIODevice::WriteOnly));
    input.write(QByteArray("backup bytes\0\1\2", 15));
    input.close();
    QFile::remove(out);

    const Gbak::Result r = Gbak::Run(QStringLiteral("-b -se 127.0.0.1/3051:service_mgr"), "stdin", "stdout", {in, out});
    EXPECT_TRUE(r.ok) << r.logTail.toStdString();
    QFile copied(out);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("backup bytes\0\1\2", 15));
    EXPECT_EQ(r.logTail, QStringLiteral("streamed -b -se 127.0.0.1/3051:service_mgr stdin stdout")) << r.logTail.toStdString();
    EXPECT_FALSE(log().contains("backup bytes"));
}
