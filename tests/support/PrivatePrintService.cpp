#include "support/PrivatePrintService.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <cups/cups.h>

namespace test {

namespace {

bool writeFile(const QString &name, const QByteArray &text)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

} // namespace

PrivatePrintService::PrivatePrintService() = default;

PrivatePrintService::~PrivatePrintService()
{
    stop();
    if (m_serverSet)
        cupsSetServer(nullptr);
}

QString PrivatePrintService::socket() const
{
    return m_dir.path() + QStringLiteral("/cups.sock");
}

bool PrivatePrintService::admin(const QString &program, const QStringList &arguments, QString *out) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, QStringList{QStringLiteral("-h"), socket()} + arguments);
    const bool ended = p.waitForStarted(30000) && p.waitForFinished(30000);
    if (out)
        *out = QString::fromLocal8Bit(p.readAll());
    return ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PrivatePrintService::start()
{
    if (m_cupsd.state() != QProcess::NotRunning)
        return true;
    if (!m_dir.isValid()) {
        m_why = QStringLiteral("no temporary folder for cupsd");
        return false;
    }
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (cupsd.isEmpty()) {
        m_why = QStringLiteral("cupsd is missing (Debian package cups-daemon)");
        return false;
    }
    for (const char *tool : {"lpadmin", "cupsreject", "cupsdisable", "lpstat"})
        if (QStandardPaths::findExecutable(QLatin1String(tool), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")}).isEmpty()) {
            m_why = QStringLiteral("%1 is missing (Debian package cups-client)").arg(QLatin1String(tool));
            return false;
        }
    const QString dir = m_dir.path();
    for (const char *sub : {"spool", "tmp", "cache", "state", "log"})
        QDir(dir).mkpath(QLatin1String(sub));
    // The service's user (lp when started as root) goes through the folder.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                   | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                   | QFileDevice::ExeOther);
    // Anyone may do anything on it: the tests set up and remove queues without logging on.
    const QByteArray conf = "Listen " + QFile::encodeName(socket()) + "\n"
                            "LogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    const QByteArray d = QFile::encodeName(dir);
    const QByteArray files = "FileDevice Yes\nSystemGroup root\nServerRoot " + d + "\nRequestRoot " + d + "/spool\n"
                             "TempDir " + d + "/tmp\nCacheDir " + d + "/cache\nStateDir " + d + "/state\n"
                             "AccessLog " + d + "/log/access_log\nErrorLog " + d + "/log/error_log\n"
                             "PageLog " + d + "/log/page_log\n";
    if (!writeFile(dir + QStringLiteral("/cupsd.conf"), conf) || !writeFile(dir + QStringLiteral("/cups-files.conf"), files)) {
        m_why = QStringLiteral("cannot write cupsd's configuration");
        return false;
    }
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.setStandardInputFile(QProcess::nullDevice());
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), dir + QStringLiteral("/cupsd.conf"),
                          QStringLiteral("-s"), dir + QStringLiteral("/cups-files.conf")});
    if (!m_cupsd.waitForStarted(30000)) {
        m_why = QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
        return false;
    }
    const bool answers = QTest::qWaitFor([&] {
        return m_cupsd.state() == QProcess::NotRunning || admin(QStringLiteral("lpstat"), {QStringLiteral("-r")});
    }, 30000);
    if (!answers || m_cupsd.state() == QProcess::NotRunning) {
        QFile log(dir + QStringLiteral("/log/error_log"));
        log.open(QIODevice::ReadOnly);
        m_why = QStringLiteral("cupsd did not answer: ") + QString::fromLocal8Bit(m_cupsd.readAll() + log.readAll()).trimmed();
        stop();
        return false;
    }
    // The program's prints and Qt's list of printers ask libcups, which this thread now
    // points at the service.
    cupsSetServer(QFile::encodeName(socket()).constData());
    m_serverSet = true;
    return true;
}

void PrivatePrintService::stop()
{
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(30000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished(30000);
    }
}

bool PrivatePrintService::addQueue(const QString &name)
{
    return admin(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-v"),
                                             QStringLiteral("file:///dev/null"), QStringLiteral("-E")});
}

bool PrivatePrintService::removeQueue(const QString &name)
{
    return admin(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

bool PrivatePrintService::refuseJobs(const QString &name)
{
    return admin(QStringLiteral("cupsreject"), {name});
}

bool PrivatePrintService::stopQueue(const QString &name)
{
    return admin(QStringLiteral("cupsdisable"), {name});
}

QStringList PrivatePrintService::heldJobs(const QString &name) const
{
    http_t *http = httpConnect2(QFile::encodeName(socket()).constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER,
                                1, 30000, nullptr);
    if (!http)
        return {QStringLiteral("(cupsd does not answer)")};
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(http, &jobs, name.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    QStringList titles;
    for (int i = 0; i < count; ++i)
        titles.append(QString::fromUtf8(jobs[i].title));
    cupsFreeJobs(count, jobs);
    httpClose(http);
    return titles;
}

} // namespace test
