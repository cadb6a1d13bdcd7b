// The ends of the waits on a server, at the data layer: a server that takes the connection
// and never answers, a server whose process stops answering under a connection (SIGSTOP),
// and a server that is only slow, which is left to finish.
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "kernel/db/CallWatchdog.h"
#include "kernel/db/Database.h"
#include "kernel/db/DbError.h"
#include "kernel/db/Query.h"
#include "support/LastResort.h"
#include "support/PrivateServer.h"
#include "support/ShortWaits.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <chrono>
#include <atomic>
#include <functional>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace test;

namespace {

class SilentServer : public WindowTest {};

// Connections to one database of the private server.
class ServerWaits : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = PrivateServer::shared();
        if (!server->running() && !server->start())
            GTEST_SKIP() << server->whyNot().toStdString();
        static int serial = 0;
        path = server->path(QStringLiteral("127.0.0.1"), QStringLiteral("waits%1.fdb").arg(++serial));
        Database::createDatabase(path, QStringLiteral("SYSDBA"), QString::fromLatin1(PrivateServer::Password));
        Database &db = station();
        Query(db, QStringLiteral("CREATE TABLE T_STOCK (ID INTEGER NOT NULL PRIMARY KEY, QTE INTEGER)")).exec();
        db.commit();
        Query(db, QStringLiteral("INSERT INTO T_STOCK (ID, QTE) VALUES (1, 100)")).exec();
        db.commit();
    }
    void TearDown() override
    {
        if (server)
            server->resume();
        connections.clear();
    }
    Database &station() { return connection(0); }
    Database &otherStation() { return connection(1); }
    Database &connection(size_t i)
    {
        while (connections.size() <= i) {
            auto db = std::make_unique<Database>();
            db->setPath(path);
            db->setUser(QStringLiteral("SYSDBA"));
            db->setPassword(QString::fromLatin1(PrivateServer::Password));
            db->connect();
            connections.push_back(std::move(db));
        }
        return *connections[i];
    }

    // A read on `db`, which has to attach, ends in the French words of a silent server,
    // well within the bounds of the waits: not at the minute after which the server runs
    // again anyway.
    void expectGivenUpAsSilent(Database &db)
    {
        LastResort resume(std::chrono::seconds(60), [&] { server->resume(); });
        QElapsedTimer clock;
        clock.start();
        const DbError e = errorOf([&] { Query(db, QStringLiteral("SELECT QTE FROM T_STOCK WHERE ID = 1")).open(); });
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Le serveur de la base de données ne répond pas")))
            << e.message().toStdString();
        EXPECT_TRUE(e.connectionLost());
        EXPECT_FALSE(resume.ran());
        EXPECT_LT(clock.elapsed(), 30000);
    }
    // Whether the server's attachments to the database come to `count`, those given up
    // having been detached.
    bool attachmentsComeTo(qint64 count)
    {
        return waitFor(
            [&] {
                otherStation().commit();  // a new look at the server's attachments
                return scalar(otherStation(), QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS "
                                                             "WHERE MON$SYSTEM_FLAG = 0")) == count;
            },
            30000);
    }

    PrivateServer *server = nullptr;
    QString path;
    std::vector<std::unique_ptr<Database>> connections;
};

// The bounds of the waits shortened, those of a connection too: two seconds of the
// library's own, two more before it is given up.
struct ShortConnections {
    ShortConnections() { Database::ConnectTimeoutS = 2; }
    ~ShortConnections() { Database::ConnectTimeoutS = kept; }
    ShortConnections(const ShortConnections &) = delete;
    ShortConnections &operator=(const ShortConnections &) = delete;
    const ShortWaits waits{1000, 2, Database::LockTimeoutS};
    const int kept = Database::ConnectTimeoutS;
};

// A loopback port passed through to the private server's, which stops the server (SIGSTOP)
// once it has given its first answer to a new connection: the attachment is then under
// way, past what the client library bounds, when the server goes silent. Only the first
// connection sees the server stop; the later ones pass through.
class StopMidAttach {
public:
    explicit StopMidAttach(PrivateServer &server) : m_server(server)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), len) != 0 || ::listen(m_listen, 8) != 0
            || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~StopMidAttach()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (const int fd : m_open)
            ::close(fd);
        if (m_listen >= 0)
            ::close(m_listen);
    }
    int port() const { return m_port; }
    bool stopped() const { return m_stopped; }

private:
    static int connectTo(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(port));
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    void run()
    {
        struct Pair {
            int client, server;
            bool answered;  // the server gave its first answer
        };
        std::vector<Pair> pairs;
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const Pair &p : pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int client = ::accept(m_listen, nullptr, nullptr);
                const int server = client >= 0 ? connectTo(m_server.port()) : -1;
                if (server >= 0) {
                    pairs.push_back({client, server, false});
                    m_open.push_back(client);
                    m_open.push_back(server);
                }
            }
            // A pair accepted in this turn has no poll results yet: it waits for the next turn.
            const size_t polled = (fds.size() - 1) / 2;
            for (size_t i = 0; i < polled; ++i) {
                Pair &p = pairs[i];
                char buffer[65536];
                if (fds[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::read(p.client, buffer, sizeof buffer);
                    if (n > 0) {
                        if (p.answered && !m_stopped.exchange(true))
                            m_server.suspend();
                        (void)!::write(p.server, buffer, size_t(n));
                    } else {
                        ::shutdown(p.server, SHUT_WR);
                    }
                }
                if (fds[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::read(p.server, buffer, sizeof buffer);
                    if (n > 0) {
                        p.answered = true;
                        (void)!::write(p.client, buffer, size_t(n));
                    } else {
                        ::shutdown(p.client, SHUT_WR);
                    }
                }
            }
        }
    }

    PrivateServer &m_server;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stopped{false};
    std::vector<int> m_open;
    std::thread m_thread;
};

} // namespace

// A station started on a server machine that hangs, which takes the connection (its system
// does) and never answers it. Left to itself the client library waits three minutes, and a
// second attempt at the first statement would double that: the data module says it once,
// in French, within 15 seconds of the start. Run with the program's own bounds.
TEST_F(SilentServer, TheStationSaysOnceWithinFifteenSecondsThatItsServerDoesNotAnswer)
{
    SilentPort silent;
    ASSERT_NE(silent.port(), 0);
    const QString server = QStringLiteral("127.0.0.1/%1").arg(silent.port());
    TDM *const kept = DM;
    const auto putBack = qScopeGuard([&] {
        ResetGlobals();
        DM = kept;
    });
    ResetGlobals();
    DbPath = server + QStringLiteral(":/srv/tarvik/Tarvik_DB.DAT");
    ServerAddress = QStringLiteral("192.0.2.1");  // another machine: nothing is looked for here
    DbUser = QStringLiteral("SYSDBA");
    DbPassword = QString::fromLatin1(PrivateServer::Password);
    QElapsedTimer clock;
    qint64 toldAfter = -1;
    Modal::clearHistory();
    Modal::answer([&](QWidget *box) {
        toldAfter = clock.elapsed();
        pressButton(QStringLiteral("OK"))(box);
    });
    {
        // Without a bound of its own the start would wait for the library's: the port is
        // closed after a minute, which ends that wait, too late.
        LastResort closing(std::chrono::seconds(60), [&] { silent.close(); });
        clock.start();
        TDM dm;
        dm.StartOpening();
        dm.DataModuleCreate();
        EXPECT_FALSE(dm.IsConnected);
        EXPECT_FALSE(closing.ran());
    }
    ASSERT_EQ(Modal::history().size(), 1);
    EXPECT_TRUE(Modal::history()[0].text.startsWith(
        QStringLiteral("Le serveur de la base de données ne répond pas à l'adresse %1.\n").arg(server)))
        << Modal::history()[0].text.toStdString();
    EXPECT_GE(toldAfter, 0);
    EXPECT_LT(toldAfter, 15000);
}

// The server's process stops (SIGSTOP) under a connection: its port still takes what is
// sent, and nothing answers. The call waiting on it is given up within 20 seconds of its
// start, as a lost connection: a read says that the server does not answer; a write of a
// unit already begun says that the operation was not saved; its commit, which the server
// was sent and may carry out when it runs again, says that it may or may not be stored.
// Nothing of a unit cut before its commit reaches the database, and once the server runs
// again the first action works, on a new connection.
TEST_F(ServerWaits, ACallOnAServerThatHangsIsGivenUpAndTheFirstActionOnceItRunsAgainWorks)
{
    // A second without an answer, then two for a new connection: given up after three.
    const ShortWaits shorter(1000, 2, Database::LockTimeoutS);
    struct Case {
        const char *name;
        bool beganUnit;  // the unit wrote before the server stopped
        bool committed;  // the server was sent the commit
        std::function<void(Database &)> action;
        QString said;
    };
    const QList<Case> cases = {
        {"a read", false, false,
         [](Database &db) { Query(db, QStringLiteral("SELECT QTE FROM T_STOCK WHERE ID = 1")).open(); },
         Database::unreachableMessage()},
        {"the second write of a unit", true, false,
         [](Database &db) { Query(db, QStringLiteral("UPDATE T_STOCK SET QTE = QTE - 2 WHERE ID = 1")).exec(); },
         Database::lostWritesMessage()},
        {"the commit of a unit", true, true, [](Database &db) { db.commit(); }, Database::commitOutcomeUnknownMessage()},
    };
    Database &db = station();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.beganUnit)
            Query(db, QStringLiteral("UPDATE T_STOCK SET QTE = QTE - 1 WHERE ID = 1")).exec();
        else
            Query(db, QStringLiteral("SELECT COUNT(*) FROM T_STOCK")).open();  // a live connection
        ASSERT_TRUE(server->suspend());
        QElapsedTimer clock;
        clock.start();
        {
            // A wait without an end would last until the server runs again: after a minute.
            LastResort resume(std::chrono::seconds(60), [&] { server->resume(); });
            const DbError e = errorOf([&] { c.action(db); });
            EXPECT_EQ(e.message(), c.said);
            EXPECT_FALSE(resume.ran());
        }
        EXPECT_LT(clock.elapsed(), 20000);
        EXPECT_FALSE(db.connected());
        server->resume();
        db.rollback();  // the caller's end of the unit
        const qint64 left = scalar(db, QStringLiteral("SELECT QTE FROM T_STOCK WHERE ID = 1"));
        EXPECT_TRUE(db.connected());
        if (!c.committed) {
            EXPECT_EQ(left, 100);
        }
        Query(db, QStringLiteral("UPDATE T_STOCK SET QTE = 100 WHERE ID = 1")).exec();
        db.commit();
    }
    Query(db, QStringLiteral("UPDATE T_STOCK SET QTE = 90 WHERE ID = 1")).exec();
    db.commit();
    EXPECT_EQ(scalar(otherStation(), QStringLiteral("SELECT QTE FROM T_STOCK WHERE ID = 1")), 90);
}

// A statement the server is still working on is no silent server: a write that waits for a
// row another station holds, longer than the bound of an answer, is not given up as a lost
// connection. It ends at the bound of its own wait, says why, and the connection stays.
TEST_F(ServerWaits, AStatementTheServerIsStillWorkingOnIsNotGivenUp)
{
    // The server is looked at after 300 ms without an answer; the row is waited for 3 s.
    const ShortWaits shorter(300, Database::ProbeTimeoutS, 3);
    Database &db = station();
    Database &other = otherStation();
    db.rollback();  // its writing transaction under the test's bounds
    Query(other, QStringLiteral("UPDATE T_STOCK SET QTE = 50 WHERE ID = 1")).exec();
    {
        // Without a bound the write would wait for ever: the other station gives up after a
        // minute, and the write then goes through, which fails the test.
        LastResort release(std::chrono::seconds(60), [&] { other.rollback(); });
        const DbError e = errorOf([&] { Query(db, QStringLiteral("UPDATE T_STOCK SET QTE = 60 WHERE ID = 1")).exec(); });
        EXPECT_EQ(e.message(), Database::lockConflictMessage());
        EXPECT_FALSE(e.connectionLost());
        EXPECT_FALSE(release.ran());
    }
    EXPECT_TRUE(db.connected());
    EXPECT_FALSE(db.lost());
    db.rollback();
    other.rollback();
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT QTE FROM T_STOCK WHERE ID = 1")), 100);
}

// The server stops (SIGSTOP) under a commit, the watchdog finds it silent and chooses to
// cut the call; the server runs again just then and the commit returns before the cut is
// made. The call that returned wins: the unit is stored and said stored, and the next
// action works on the same server without a word about a silent one.
TEST_F(ServerWaits, ACommitThatReturnsAsTheWatchdogCutsItIsStoredAndSaidStored)
{
    const ShortWaits shorter(1000, 2, Database::LockTimeoutS);
    Database &db = station();
    Query(db, QStringLiteral("UPDATE T_STOCK SET QTE = 77 WHERE ID = 1")).exec();
    std::atomic<bool> held{false};
    CallWatchdog::BeforeCut = [&](const std::function<bool()> &callEnded) {
        held = true;
        server->resume();
        // A call that never returns is not waited for: the cut then fails the test.
        EXPECT_TRUE(QTest::qWaitFor(callEnded, 60000));
    };
    const auto putBack = qScopeGuard([] { CallWatchdog::BeforeCut = nullptr; });
    ASSERT_TRUE(server->suspend());
    {
        LastResort resume(std::chrono::seconds(60), [&] { server->resume(); });
        EXPECT_NO_THROW(db.commit());
        EXPECT_FALSE(resume.ran());
    }
    EXPECT_TRUE(held);
    CallWatchdog::BeforeCut = nullptr;
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(scalar(otherStation(), QStringLiteral("SELECT QTE FROM T_STOCK WHERE ID = 1")), 77);
    try {
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT QTE FROM T_STOCK WHERE ID = 1")), 77);
    } catch (const DbError &e) {
        ADD_FAILURE() << e.message().toStdString();
    }
}

// No call waits without end, even on a server that answers new connections: a write that
// waits for a row another station holds longer than the call's limit, a statement the
// server works on for minutes, and a call on a server that stops answering under it past
// the limit, before its bound without an answer. Each is cancelled at the limit (cut when
// the cancel does not end it) and says so in French; the next action works.
TEST_F(ServerWaits, ACallPastItsLimitIsCancelledEvenWhenTheServerAnswers)
{
    struct Case {
        const char *name;
        int answerWaitMs;
        std::function<void()> before;  // what keeps the call from ending
        QString sql;
        bool lost;  // the connection was cut
    };
    const QList<Case> cases = {
        {"a write waiting for a row held elsewhere", 300,
         [this] { Query(otherStation(), QStringLiteral("UPDATE T_STOCK SET QTE = 50 WHERE ID = 1")).exec(); },
         QStringLiteral("UPDATE T_STOCK SET QTE = 60 WHERE ID = 1"), false},
        {"a statement the server works on for minutes", 300, [] {},
         QStringLiteral("EXECUTE BLOCK RETURNS (N BIGINT) AS BEGIN N = 0; WHILE (N < 4000000000) DO N = N + 1; "
                        "SUSPEND; END"),
         false},
        {"a call on a server that stops answering", 60000, [this] { ASSERT_TRUE(server->suspend()); },
         QStringLiteral("SELECT COUNT(*) FROM T_STOCK"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The row is waited for a minute; the call is cancelled after two seconds.
        const ShortWaits shorter(c.answerWaitMs, 2, 60, 2);
        Database &db = station();
        db.rollback();  // its transactions under the test's bounds
        Query(db, QStringLiteral("SELECT COUNT(*) FROM T_STOCK")).open();  // a live connection
        c.before();
        {
            // Without a limit the call would end only here: the row let go, the statement
            // cancelled from another connection, the server run again; the message then differs.
            LastResort release(std::chrono::seconds(90), [&] {
                server->resume();
                otherStation().rollback();
            });
            const DbError e = errorOf([&] {
                Query q(db, c.sql);
                if (c.sql.startsWith(QLatin1String("UPDATE")))
                    q.exec();
                else
                    q.open();
            });
            EXPECT_EQ(e.message().toStdString(), Database::overdueMessage().toStdString());
            EXPECT_FALSE(release.ran());
        }
        EXPECT_EQ(db.connected(), !c.lost);
        server->resume();
        db.rollback();
        otherStation().rollback();
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT QTE FROM T_STOCK WHERE ID = 1")), 100);
    }
}

// The server's process stops (SIGSTOP) while the station has no connection to it: its port
// still takes the connection, and the attachment waits for an answer that never comes. An
// action that has to connect again ends within the connection's bound with the French
// words of a silent server, whether the station was closed or had lost its connection
// under an earlier call; once the server runs again the next action connects and works.
TEST_F(ServerWaits, AConnectionToAServerThatHangsIsGivenUpAndTheNextActionOnceItRunsAgainWorks)
{
    const ShortConnections shorter;
    struct Case {
        const char *name;
        bool lostUnderRead;  // or closed before the server stopped
    };
    const QList<Case> cases = {
        {"a station that closed its connection", false},
        {"a station whose connection was lost under a read", true},
    };
    Database &db = station();
    int stock = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lostUnderRead)
            Query(db, QStringLiteral("SELECT COUNT(*) FROM T_STOCK")).open();  // a live connection
        else
            db.disconnect();
        ASSERT_TRUE(server->suspend());
        if (c.lostUnderRead) {
            const DbError lost = errorOf([&] { Query(db, QStringLiteral("SELECT QTE FROM T_STOCK WHERE ID = 1")).open(); });
            EXPECT_EQ(lost.message(), Database::unreachableMessage());
        }
        EXPECT_FALSE(db.connected());
        expectGivenUpAsSilent(db);
        EXPECT_FALSE(db.connected());
        server->resume();
        stock -= 5;
        Query(db, QStringLiteral("UPDATE T_STOCK SET QTE = QTE - 5 WHERE ID = 1")).exec();
        db.commit();
        EXPECT_TRUE(db.connected());
        EXPECT_EQ(scalar(otherStation(), QStringLiteral("SELECT QTE FROM T_STOCK WHERE ID = 1")), stock);
        EXPECT_TRUE(attachmentsComeTo(2));  // the two stations
    }
}

// The server's process stops (SIGSTOP) in the middle of an attachment: it has answered the
// connection's first step, and the client library, past its own bound, would wait for the
// rest as long as the server stays stopped. The action ends within the connection's bound
// with the French words of a silent server; once the server runs again, the attachment
// given up is detached, and the next action makes a new one and works.
TEST_F(ServerWaits, AnAttachmentTheServerStopsInTheMiddleOfIsGivenUpAndTheNextActionWorks)
{
    const ShortConnections shorter;
    StopMidAttach passage(*server);
    ASSERT_NE(passage.port(), 0);
    Database db;
    db.setPath(QStringLiteral("127.0.0.1/%1:").arg(passage.port()) + path.mid(path.indexOf(u':') + 1));
    db.setUser(QStringLiteral("SYSDBA"));
    db.setPassword(QString::fromLatin1(PrivateServer::Password));
    expectGivenUpAsSilent(db);
    EXPECT_TRUE(passage.stopped());
    EXPECT_FALSE(db.connected());
    server->resume();
    Query(db, QStringLiteral("UPDATE T_STOCK SET QTE = 95 WHERE ID = 1")).exec();
    db.commit();
    EXPECT_TRUE(db.connected());
    EXPECT_EQ(scalar(otherStation(), QStringLiteral("SELECT QTE FROM T_STOCK WHERE ID = 1")), 95);
    EXPECT_TRUE(attachmentsComeTo(3));  // the set-up's station, the other one and this one
}
