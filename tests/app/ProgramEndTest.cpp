// The program run as its own process and asked to end from outside (a logout, a shutdown,
// Ctrl+C): it closes as a forced close does, with exit code 0, its configuration written
// and the log-off stamped, also while a message box waits for an answer.
#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/Query.h"
#include "kernel/schema/Schema.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

using namespace test;

namespace {

struct EndCase {
    const char *name;
    int signal;
    bool boxOpen;  // a message box waits for an answer when the signal comes
};

class ProgramEnd : public ::testing::TestWithParam<EndCase> {
protected:
    void SetUp() override
    {
        home = QDir(dir.path()).absolutePath() + u'/';
        ASSERT_TRUE(QDir().mkpath(home + "Data"));
        dbPath = home + "Data/Tarvik_DB.DAT";
        Schema::CreationPauseMs = 0;
        db.setUser(QStringLiteral("SYSDBA"));
        db.setPassword(QString::fromLatin1(TestDbPassword));
        Schema::CreateDatabase(db, dbPath);
        db.setPath(dbPath);
        db.connect();
        // This program's user (0) opened a session; another program's stays open.
        Query(db, "INSERT INTO T_LOGGING (ID_USER, DATE_LOG_ON, TIME_LOG_ON, PGM) VALUES (0, '2026-03-02', '08:00:00', 'F')").exec();
        Query(db, "INSERT INTO T_LOGGING (ID_USER, DATE_LOG_ON, TIME_LOG_ON, PGM) VALUES (0, '2026-03-02', '08:00:00', 'X')").exec();
        db.commit();
    }
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(30000);
        }
        db.disconnect();
    }

    void start(const QString &lockWaitS = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARVIK_HOME", home);
        if (!lockWaitS.isEmpty())
            env.insert("TARVIK_LOCK_WAIT_S", lockWaitS);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationDirPath() + "/Tarvik", {});
        ASSERT_TRUE(program.waitForStarted(30000));
    }
    // The program's own connection is there (this test holds the other one).
    bool programAttached()
    {
        db.commit();
        return Query(db, "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                         "AND MON$SYSTEM_FLAG = 0").open().field(0).asInteger() > 0;
    }
    // What a forced close leaves: exit code 0, the configuration written, the log-off
    // stamped for this program only, the connection gone.
    void expectClosedAsAForcedClose()
    {
        // It may have ended already, seen while the test waited: waitForFinished then says false.
        ASSERT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(60000)) << "still running";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);

        IniFile ini(home + "Tarvik.INI");
        EXPECT_EQ(ini.readString("PARAM", "DB_PATH"), dbPath);
        EXPECT_EQ(ini.readString("PARAM", "USERID"), QStringLiteral("MANAGER"));
        // The program ran as its own process, on the machine's clock (and so did its engine):
        // the day its engine stamped and the year it wrote are of that one clock, whichever
        // day the test itself started on.
        const QVariant stamped = logOffDate("F");
        ASSERT_TRUE(stamped.toDate().isValid()) << "no log-off stamped";
        EXPECT_EQ(ini.readString("PARAMS", "EXER"), QString::number(stamped.toDate().year()));
        EXPECT_EQ(logOffDate("X"), QVariant());
        EXPECT_FALSE(programAttached());
        EXPECT_FALSE(QFile::exists(home + "Temp/FIN_FORCEE.TXT"));
    }
    QVariant logOffDate(const char *pgm)
    {
        db.commit();
        Query q(db, "SELECT DATE_LOG_OFF FROM T_LOGGING WHERE ID_USER = 0 AND PGM = :PGM");
        q.setParam("PGM", QString::fromLatin1(pgm));
        DataSet rows = q.open();
        return rows.field("DATE_LOG_OFF").isNull() ? QVariant() : QVariant(rows.field("DATE_LOG_OFF").asDate());
    }

    QTemporaryDir dir;
    QString home, dbPath;
    Database db;
    QProcess program;
};

} // namespace

TEST_P(ProgramEnd, ClosesAsAForcedCloseDoes)
{
    const EndCase c = GetParam();
    if (c.boxOpen) {
        // A background picture that cannot be loaded: start-up says so in a box and waits.
        QFile ini(home + "Tarvik.INI");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[PARAMS]\r\nIMAGE=missing.bmp\r\n");
    }
    start();
    if (c.boxOpen)
        ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(home + "Temp").exists(); }, 60000));
    else
        ASSERT_TRUE(QTest::qWaitFor([&] { return programAttached(); }, 60000));
    ::kill(pid_t(program.processId()), c.signal);
    expectClosedAsAForcedClose();
}

namespace {

// Whether `sig` sent to the process still waits for one of its threads to take it.
bool signalPending(qint64 pid, int sig)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const quint64 bit = quint64(1) << (sig - 1);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("ShdPnd:") || line.startsWith("SigPnd:"))
            if (line.mid(7).trimmed().toULongLong(nullptr, 16) & bit)
                return true;
    return false;
}

class ProgramEndSlow : public ProgramEnd {};

} // namespace

// The request comes while the start is still building the main window (the attachment
// starts ahead), and the machine is then too busy to run the program for longer than the
// watchdog's two seconds (here the process is stopped, then goes on): what the end writes
// is written all the same.
TEST_F(ProgramEndSlow, ARequestDuringTheStartOfABusyMachineEndsAsAForcedClose)
{
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return programAttached(); }, 60000));
    const qint64 pid = program.processId();
    ::kill(pid_t(pid), SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !signalPending(pid, SIGTERM); }, 60000));
    ::kill(pid_t(pid), SIGSTOP);
    // The stop lasts longer than the watchdog's two seconds on the clock: that is the busy
    // machine being simulated, not a wait for the program.
    const QDeadlineTimer stopped(3000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stopped.hasExpired(); }, 10000));
    ::kill(pid_t(pid), SIGCONT);
    expectClosedAsAForcedClose();
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramEnd,
                         ::testing::Values(EndCase{"Term", SIGTERM, false}, EndCase{"Int", SIGINT, false},
                                           EndCase{"TermWithABoxOpen", SIGTERM, true}),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {
class ProgramEndStuck : public ProgramEnd {};
}

// The log-off waits on a row this test holds: the watchdog ends the program, with exit code
// 0 as for a logout, and leaves a line in Temp/ that says so.
TEST_F(ProgramEndStuck, TheWatchdogsEndLeavesALineInTemp)
{
    // The wait for the row outlasts the watchdog's time by far: the program is stuck, not slow.
    start(QStringLiteral("600"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return programAttached(); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(home + "Temp").exists(); }, 60000));
    Query(db, "UPDATE T_LOGGING SET TIME_LOG_ON = TIME_LOG_ON WHERE PGM = 'F'").exec();
    ::kill(pid_t(program.processId()), SIGTERM);

    ASSERT_TRUE(program.waitForFinished(90000)) << "still running";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    db.rollback();
    EXPECT_EQ(logOffDate("F"), QVariant());
    QFile log(home + "Temp/FIN_FORCEE.TXT");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "no line left by the watchdog";
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_EQ(text.count(u'\n'), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Fin forcée par le programme de garde : le programme ne répondait plus")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(SIGTERM)"))) << text.toStdString();
}
