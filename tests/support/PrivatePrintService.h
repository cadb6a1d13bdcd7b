// A CUPS print service of the test's own: a cupsd with its configuration, spool, logs and
// socket in a temporary folder (no system service), whose queues print into /dev/null.
// Started by start(), stopped by stop() or when the object goes; from start() until the
// object goes, the program's prints on this thread go to it instead of the system's.
//
//   PrivatePrintService cups;
//   if (!cups.start()) GTEST_SKIP() << cups.whyNot();
//   ASSERT_TRUE(cups.addQueue("refuse") && cups.refuseJobs("refuse"));
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace test {

class PrivatePrintService {
public:
    PrivatePrintService();
    ~PrivatePrintService();
    PrivatePrintService(const PrivatePrintService &) = delete;
    PrivatePrintService &operator=(const PrivatePrintService &) = delete;

    // Starts the service and waits until it answers; false with whyNot() when it cannot.
    bool start();
    // Stops it: the program's prints then find no service answering.
    void stop();
    QString whyNot() const { return m_why; }

    // A queue printing into /dev/null, accepting jobs and started.
    bool addQueue(const QString &name);
    bool removeQueue(const QString &name);
    // The queue refuses new jobs (cupsreject).
    bool refuseJobs(const QString &name);
    // The queue keeps its jobs without printing them (cupsdisable).
    bool stopQueue(const QString &name);
    // The titles of the jobs the queue holds, not yet printed.
    QStringList heldJobs(const QString &name) const;

private:
    bool admin(const QString &program, const QStringList &arguments, QString *out = nullptr) const;
    QString socket() const;

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    bool m_serverSet = false;
    QString m_why;
};

} // namespace test
