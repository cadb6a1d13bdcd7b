// A Firebird 3 server of the test's own, on a free loopback port, with its configuration,
// security database and databases in a temporary folder (no system service). Started by
// tests/support/fb-test-server.sh; stopped when the object goes, whatever happened.
//
//   static PrivateServer *server = PrivateServer::shared();
//   if (!server->running()) GTEST_SKIP() << server->whyNot();
//   db.setPath(server->path("127.0.0.1", "Tarvik_DB.DAT"));   // "127.0.0.1/PORT:/tmp/.../Tarvik_DB.DAT"
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <atomic>

namespace test {

class PrivateServer {
public:
    // The SYSDBA password of the server: the one the program logs on with.
    static constexpr const char *Password = "fuelgauge";

    PrivateServer();
    ~PrivateServer();  // stops the server

    // Starts (again) on the port chosen the first time; false with whyNot() when it cannot.
    bool start();
    // Stops it; the databases stay.
    void stop();
    // Freezes its process (SIGSTOP), as a server machine that hangs: its port still takes
    // connections, and nothing answers on them. resume() (which any thread may call) lets it
    // run again; stop() and the end of the object do too.
    bool suspend();
    void resume();
    bool running() const { return m_running; }
    QString whyNot() const { return m_why; }

    int port() const { return m_port; }
    // "host/port" for IP_ADR.
    QString address(const QString &host) const;
    // The folder the server keeps the databases in (with a trailing "/").
    QString dataDir() const;
    // A database of dataDir() as a client names it through `host`.
    QString path(const QString &host, const QString &file) const;

    // A loopback port nobody listens on now.
    static int freeLoopbackPort();

    // One server for the whole test program, started on first use and stopped at its end.
    static PrivateServer *shared();

private:
    // The server's process, 0 when it is not known.
    qint64 pid() const;

    QTemporaryDir m_dir;
    int m_port = 0;
    bool m_running = false;
    std::atomic<bool> m_suspended{false};
    QString m_why;
};

// A loopback port that takes connections and never answers them, as the port of a server
// machine that hangs: the system completes each connection, nobody reads or writes on it.
class SilentPort {
public:
    SilentPort();
    ~SilentPort();  // closes it
    SilentPort(const SilentPort &) = delete;
    SilentPort &operator=(const SilentPort &) = delete;
    // 0 when no port could be had.
    int port() const { return m_port; }
    // Closes it, which resets the connections it took; any thread may call it.
    void close();

private:
    std::atomic<int> m_socket{-1};
    int m_port = 0;
};

} // namespace test
