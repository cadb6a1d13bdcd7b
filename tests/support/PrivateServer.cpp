#include "support/PrivateServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

#ifndef TARVIK_TEST_SUPPORT_DIR
#define TARVIK_TEST_SUPPORT_DIR "tests/support"
#endif

namespace test {

namespace {

// A socket bound to a loopback port of the system's choice, and that port; -1 and 0 when
// none could be had.
std::pair<int, int> boundLoopbackSocket()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return {-1, 0};
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t size = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &size) == 0)
        return {s, ntohs(a.sin_port)};
    ::close(s);
    return {-1, 0};
}

// A port nobody listens on now, from the system's own choice.
int unusedLoopbackPort()
{
    const auto [s, port] = boundLoopbackSocket();
    if (s >= 0)
        ::close(s);
    return port;
}

QString script()
{
    return QStringLiteral(TARVIK_TEST_SUPPORT_DIR "/fb-test-server.sh");
}

// Runs the script; its output in `out`. A generous limit: a busy port makes the server
// retry its bind for up to 50 s.
bool runScript(const QStringList &arguments, QString *out)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The server reads its own configuration, not the one this program's engine uses.
    for (const char *name : {"FIREBIRD", "FIREBIRD_LOCK", "FIREBIRD_TMP", "ISC_USER", "ISC_PASSWORD"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), QStringList{script()} + arguments);
    if (!p.waitForStarted(30000)) {
        *out = p.errorString();
        return false;
    }
    p.waitForFinished(150000);
    *out = QString::fromLocal8Bit(p.readAll()).trimmed();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

PrivateServer *sharedServer = nullptr;

class SharedServerEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        delete sharedServer;
        sharedServer = nullptr;
    }
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new SharedServerEnvironment);

} // namespace

PrivateServer::PrivateServer()
{
    QDir().mkpath(m_dir.path() + QStringLiteral("/data"));
}

PrivateServer::~PrivateServer()
{
    stop();
}

bool PrivateServer::start()
{
    if (m_running)
        return true;
    if (!m_dir.isValid()) {
        m_why = QStringLiteral("no temporary folder for the server");
        return false;
    }
    if (m_port == 0)
        m_port = unusedLoopbackPort();
    if (m_port == 0) {
        m_why = QStringLiteral("no free loopback port");
        return false;
    }
    QString out;
    m_running = runScript({QStringLiteral("start"), m_dir.path() + QStringLiteral("/server"), QString::number(m_port),
                           QString::fromLatin1(Password), QString::number(QCoreApplication::applicationPid())},
                          &out);
    if (!m_running) {
        m_why = QStringLiteral("the private Firebird server could not start: ") + out;
        // Whatever half-started is stopped.
        QString ignored;
        runScript({QStringLiteral("stop"), m_dir.path() + QStringLiteral("/server")}, &ignored);
    }
    return m_running;
}

qint64 PrivateServer::pid() const
{
    QFile f(m_dir.path() + QStringLiteral("/server/firebird.pid"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().trimmed().toLongLong();
}

bool PrivateServer::suspend()
{
    const qint64 p = m_running ? pid() : 0;
    if (p <= 0 || ::kill(pid_t(p), SIGSTOP) != 0)
        return false;
    m_suspended = true;
    return true;
}

void PrivateServer::resume()
{
    if (!m_suspended.exchange(false))
        return;
    if (const qint64 p = pid(); p > 0)
        ::kill(pid_t(p), SIGCONT);
}

void PrivateServer::stop()
{
    resume();  // a frozen process would not take its end
    if (!m_dir.isValid() || !QFileInfo::exists(m_dir.path() + QStringLiteral("/server")))
        return;
    QString out;
    runScript({QStringLiteral("stop"), m_dir.path() + QStringLiteral("/server")}, &out);
    m_running = false;
}

QString PrivateServer::address(const QString &host) const
{
    return host + u'/' + QString::number(m_port);
}

QString PrivateServer::dataDir() const
{
    return m_dir.path() + QStringLiteral("/data/");
}

QString PrivateServer::path(const QString &host, const QString &file) const
{
    return address(host) + u':' + dataDir() + file;
}

int PrivateServer::freeLoopbackPort()
{
    return unusedLoopbackPort();
}

SilentPort::SilentPort()
{
    const auto [s, port] = boundLoopbackSocket();
    if (s < 0)
        return;
    if (::listen(s, 64) != 0) {
        ::close(s);
        return;
    }
    m_socket = s;
    m_port = port;
}

SilentPort::~SilentPort()
{
    close();
}

void SilentPort::close()
{
    const int s = m_socket.exchange(-1);
    if (s >= 0)
        ::close(s);
}

PrivateServer *PrivateServer::shared()
{
    if (!sharedServer) {
        sharedServer = new PrivateServer;
        sharedServer->start();
    }
    return sharedServer;
}

} // namespace test
