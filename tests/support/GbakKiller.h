// Kills this program's gbak once the backup it writes has grown to a given size: a backup
// interrupted at a chosen moment, as by a crash or a power cut.
//
//   GbakKiller killer(folder, bytes);   // watches *.part files in `folder` while it lives
//   ... run the backup ...
//   if (killer.killed) ...
#pragma once

#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace test {

class GbakKiller {
public:
    GbakKiller(const QString &folder, qint64 bytes) : m_folder(folder), m_bytes(bytes)
    {
        // It looks from a thread of its own: while gbak runs, the program's thread paints
        // and runs no timer.
        m_timer.setInterval(1);
        m_timer.moveToThread(&m_thread);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { look(); });
        QObject::connect(&m_thread, &QThread::started, &m_timer, qOverload<>(&QTimer::start));
        m_thread.start();
    }
    ~GbakKiller()
    {
        QMetaObject::invokeMethod(&m_timer, &QTimer::stop, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    GbakKiller(const GbakKiller &) = delete;
    GbakKiller &operator=(const GbakKiller &) = delete;

    std::atomic<bool> killed = false;

private:
    void look()
    {
        if (killed)
            return;
        for (const QFileInfo &f : QDir(m_folder).entryInfoList({QStringLiteral("*.part")}, QDir::Files)) {
            if (f.size() < m_bytes)
                continue;
            const pid_t pid = gbakChild();
            if (pid > 0 && ::kill(pid, SIGKILL) == 0)
                killed = true;
        }
    }
    // The gbak that this program started, from the process table.
    static pid_t gbakChild()
    {
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const int pid = entry.toInt(&number);
            if (!number)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const qsizetype open = text.indexOf('('), close = text.lastIndexOf(')');
            const QByteArray name = text.mid(open + 1, close - open - 1);
            const QList<QByteArray> rest = text.mid(close + 2).split(' ');
            if (name == "gbak" && rest.size() > 1 && rest[1].toInt() == getpid())
                return pid;
        }
        return 0;
    }

    const QString m_folder;
    const qint64 m_bytes;
    QThread m_thread;
    QTimer m_timer;
};

} // namespace test
