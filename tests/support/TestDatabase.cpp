#include "support/TestDatabase.h"

#include "kernel/db/Query.h"
#include "kernel/db/ScriptProcessor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
