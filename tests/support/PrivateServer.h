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
    QTemporaryDir m_dir;
    int m_port = 0;
    bool m_running = false;
    QString m_why;
};

} // namespace test
