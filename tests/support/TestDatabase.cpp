#include "support/TestDatabase.h"

#include "kernel/db/Query.h"
#include "kernel/db/ScriptProcessor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

namespace test {

TempDatabase::TempDatabase() : m_path(m_dir.path() + QStringLiteral("/test.fdb"))
{
    Database::createDatabase(m_path, TestDbUser, TestDbPassword);
    db.setPath(m_path);
    db.setUser(TestDbUser);
    db.setPassword(TestDbPassword);
    db.connect();
}

TempDatabase::~TempDatabase()
{
    m_other.reset();
    db.disconnect();
}

qint64 scalar(Database &db, const QString &sql)
{
    DataSet ds = Query(db, sql).open();
    return ds.isEmpty() ? -1 : ds.field(0).asInteger();
}

void run(Database &db, const QString &sql)
{
    Query q(db, sql);
    q.setParamCheck(false);
    q.exec();
}

DbError errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e;
    }
    ADD_FAILURE() << "no DbError";
    return DbError(QString());
}

::testing::AssertionResult unitStored(const UnitOutcome &outcome)
{
    if (outcome.stored())
        return ::testing::AssertionSuccess();
    static const char *const kinds[] = {"stored", "refused", "not stored", "of unknown fate"};
    return ::testing::AssertionFailure() << "unit " << kinds[outcome.kind] << ": " << outcome.message.toStdString();
}

Database &TempDatabase::other()
{
    if (!m_other) {
        m_other = std::make_unique<Database>();
        m_other->setPath(m_path);
        m_other->setUser(TestDbUser);
        m_other->setPassword(TestDbPassword);
        m_other->connect();
    }
    return *m_other;
}

void TempDatabase::run(const QString &script)
{
    ScriptProcessor(db, script).execute();
    db.commit();
}

qint64 BackVersionsAfterUpdates(Database &updater, const QString &table, const QString &update, int times)
{
    const QString path = updater.path();
    // Run with this process's engine folder (FIREBIRD), which shares the file with it.
    QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-write"), QStringLiteral("async"), path,
                                               QStringLiteral("-user"), QString::fromLatin1(TestDbUser)});
    Query q(updater, update);
    for (int i = 0; i < times; ++i) {
        q.exec();
        updater.commit();
    }
    QProcess stat;
    stat.start(QStringLiteral("fbstat"), {QStringLiteral("-r"), QStringLiteral("-t"), table.toUpper(), path,
                                          QStringLiteral("-user"), QString::fromLatin1(TestDbUser)});
    if (!stat.waitForFinished(120000) || stat.exitCode() != 0)
        return -1;
    static const QRegularExpression versions(QStringLiteral("total versions: (\\d+)"));
    const QRegularExpressionMatch m = versions.match(QString::fromUtf8(stat.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

qint64 WritingTransactionsOf(Database &program, Database &observer)
{
    const qint64 attachment = scalar(program, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    // The server's lists stay as first read until the reading transaction ends.
    observer.commit();
    Query q(observer, QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = :A "
                                     "AND MON$READ_ONLY = 0"));
    q.setParam(QStringLiteral("A"), attachment);
    const qint64 n = q.open().field(0).asInteger();
    observer.commit();
    return n;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

} // namespace test
