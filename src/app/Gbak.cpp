/*
 * Finds the gbak executable and runs it as a child process, holding the caller until it ends. Run
 * notes the size of the log, appends a header with the command line, lets the tool append behind
 * it, then reads back from the noted size, so that the Result quotes this run and not earlier
 * ones. The waiting alternates between the process and the painting of windows.
 */
#include "app/Gbak.h"
#include "kernel/Clock.h"

#include "kernel/Globals.h"
#include "ui/ActionGate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace Gbak {

QString Find()
{
    for (const QString &folder : {AppPath, QCoreApplication::applicationDirPath()}) {
        // QDir takes an empty path for the current directory, so without this test a gbak lying
        // there would be picked up.
        if (folder.isEmpty())
            continue;
        for (const char *name : {"gbak", "GBAK.EXE", "gbak.exe"}) {
            const QFileInfo f(QDir(folder).filePath(QString::fromLatin1(name)));
            if (f.isFile() && f.isExecutable())
                return f.absoluteFilePath();
        }
    }
    return QStandardPaths::findExecutable(QStringLiteral("gbak"));
}

QString LogFileName()
{
    return QDir(TempDir).filePath(QStringLiteral("IBGBAK.TXT"));
}

namespace {

// Trimming also removes the carriage return of Windows line ends, and lines left empty by it do
// not count. With 10 lines left and `lines` 8 the result starts at index 2; with 3 left the
// maximum gives 0 and all are kept.
QString tailOf(const QByteArray &text, int lines)
{
    QStringList all = QString::fromLocal8Bit(text).split(u'\n', Qt::SkipEmptyParts);
    for (QString &l : all)
        l = l.trimmed();
    all.removeAll(QString());
    return all.mid(std::max<qsizetype>(0, all.size() - lines)).join(u'\n');
}

} // namespace

Result Run(const QString &switches, const QString &source, const QString &destination, const Streams &streams)
{
    Result r;
    const QString program = Find();
    if (program.isEmpty()) {
        r.logTail = QStringLiteral("gbak introuvable");
        return r;
    }
    const QString log = LogFileName();
    // Must be read before the header is written: it marks where this run begins, 0 when there is
    // no log yet.
    const qint64 logStart = QFileInfo(log).size();
    // The two paths are added after the split, so blanks inside them do not break them up.
    const QStringList arguments = switches.split(u' ', Qt::SkipEmptyParts) + QStringList{source, destination};
    {
        // Each run starts with its date and command line, as a command interpreter would
        // echo it (the account is in the environment, never here).
        QFile f(log);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write((QStringLiteral("\n") + Now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                     + QStringLiteral(" > ") + program + u' ' + arguments.join(u' ') + u'\n').toLocal8Bit());
    }

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), DbUser);
    env.insert(QStringLiteral("ISC_PASSWORD"), DbPassword);
    p.setProcessEnvironment(env);
    p.setStandardInputFile(streams.input.isEmpty() ? QProcess::nullDevice() : streams.input);
    if (streams.output.isEmpty()) {
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setStandardOutputFile(log, QIODevice::Append);
    } else {
        p.setStandardOutputFile(streams.output, QIODevice::Truncate);
        p.setStandardErrorFile(log, QIODevice::Append);
    }
    p.setProgram(program);
    p.setArguments(arguments);
    p.start();
    if (!p.waitForStarted()) {
        r.logTail = p.errorString();
        return r;
    }
    // The windows paint their progress meanwhile, and nothing else runs: the program's
    // connection is closed under every timer and command that would read it.
    while (p.state() != QProcess::NotRunning) {
        // Returns as soon as the tool ends, so PollMs bounds the time between repaints and does
        // not delay the end.
        p.waitForFinished(PollMs);
        ActionGate::LetWindowsPaint();
    }

    QFile f(log);
    if (f.open(QIODevice::ReadOnly)) {
        f.seek(logStart);
        f.readLine();  // the blank line
        f.readLine();  // the command line
        r.logTail = tailOf(f.readAll(), 8);
    }
    // The exit code means something only after a normal exit, hence both tests.
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}

} // namespace Gbak
