// The program's session with its database, with nothing that draws linked: the opening of
// a new file (made, upgraded, seeded, listening, the station's mark set for the others), an
// upgrade step the server refuses told once, and the bookkeeping of a forced log-off (which
// requests go, which stay for a station that has still to see them, and when it waits for
// the station's own work). What the user would
// have been told is read from the session's telling, put in place by each case.
#include "session/DataModule.h"
#include "session/Telling.h"
#include "kernel/Clock.h"
#include "kernel/Globals.h"
#include "kernel/db/Query.h"
#include "kernel/schema/Schema.h"
#include "support/SharedDatabase.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>

using namespace test;

namespace {

// What the session told, kind by kind, while it lives.
struct Told {
    QStringList errors, notSaved, warnings, informations, questions, logOffWarnings;
    Telling::Hooks previous;
    Told()
    {
        Telling::Hooks h;
        h.error = [this](const QString &m) { errors << m; };
        h.notSaved = [this](const QString &m, bool) { notSaved << m; };
        h.warning = [this](const QString &m) { warnings << m; };
        h.information = [this](const QString &m) { informations << m; };
        h.question = [this](const QString &m) {
            questions << m;
            return false;
        };
        h.logOffWarning = [this](const QString &requester) { logOffWarnings << requester; };
        previous = Telling::Install(h);
    }
    ~Told() { Telling::Install(previous); }
    int count() const
    {
        return int(errors.size() + notSaved.size() + warnings.size() + informations.size() + questions.size()
                   + logOffWarnings.size());
    }
};

void useFolder(const QString &folder)
{
    ResetGlobals();
    Schema::CreationPauseMs = 0;
    DbPath = folder + QStringLiteral("/Tarvik_DB.DAT");
    DbUser = QStringLiteral("SYSDBA");
    DbPassword = QStringLiteral("masterkey");
    TempDir = folder + QStringLiteral("/Temp/");
}

// One database made by a session for the whole suite (making one takes a while); each case
// opens its own session on it, as a station starting, and removes the rows it wrote.
class SessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        useFolder(dir->path());
        ASSERT_TRUE(QDir().mkpath(TempDir));
        {
            Told told;
            TDM made;
            made.OpenDatabase();
            firstOpening = told.count();
            otherProgram = new SecondConnection(made.db());
        }
        other = &otherProgram->db;
    }
    static void TearDownTestSuite()
    {
        delete otherProgram;
        otherProgram = nullptr;
        other = nullptr;
        delete dir;
        dir = nullptr;
        ResetGlobals();
    }
    void SetUp() override
    {
        useFolder(dir->path());
        session = std::make_unique<TDM>();
        session->OpenDatabase();
    }
    void TearDown() override
    {
        session.reset();
        other->rollback();
        for (const char *table : {"T_LOG_OFF", "T_USERS", "T_LOGGING", "FDEP"})
            run(*other, QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        other->commit();
    }
    // A request of user 7 that `user` log off this program (`program`), undated as the
    // requesting program leaves it.
    static void request(int user, const char *program = "F")
    {
        run(*other, QStringLiteral("INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (7, %1, '%2')")
                        .arg(user)
                        .arg(QString::fromLatin1(program)));
        other->commit();
    }
    static void post()
    {
        run(*other, "EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END");
        other->commit();
    }
    static qint64 requests(const char *where)
    {
        other->rollback();  // a fresh look at what the stations committed
        return scalar(*other, QStringLiteral("SELECT COUNT(*) FROM T_LOG_OFF WHERE ") + QString::fromLatin1(where));
    }

    static QTemporaryDir *dir;
    static SecondConnection *otherProgram;  // another program on the same database
    static Database *other;                 // its connection
    static int firstOpening; // what the suite's first opening told
    std::unique_ptr<TDM> session;
};

QTemporaryDir *SessionTest::dir = nullptr;
SecondConnection *SessionTest::otherProgram = nullptr;
Database *SessionTest::other = nullptr;
int SessionTest::firstOpening = -1;

} // namespace

TEST_F(SessionTest, OpeningMakesTheMissingFileUpgradesSeedsAndListens)
{
    EXPECT_EQ(firstOpening, 0);  // a new file: nothing refused, nothing to tell
    EXPECT_TRUE(QFile::exists(DbPath));
    EXPECT_TRUE(session->IsConnected);
    EXPECT_TRUE(session->Listening());
    EXPECT_TRUE(session->ZIBEventAlerter2.isRegistered());
    // The seeds: the 48 wilayas and the one company row.
    EXPECT_EQ(scalar(session->db(), "SELECT COUNT(*) FROM T_WIL"), 48);
    EXPECT_EQ(scalar(session->db(), "SELECT COUNT(*) FROM FDOS"), 1);
    // Rights read for no user: none, every right granted.
    EXPECT_TRUE(session->qSecur.isOpen());
    EXPECT_TRUE(session->qSecur.isEmpty());
    // Opening leaves no transaction that writes.
    EXPECT_FALSE(session->db().inTransaction());

    // The station says to the others which user it runs for and since when, by the server's
    // clock: "F:<user>@<start>@<run>".
    const DataSet marks = Query(*other, "SELECT MON$VARIABLE_VALUE FROM MON$CONTEXT_VARIABLES "
                                        "WHERE MON$VARIABLE_NAME = 'TARVIK_POSTE'")
                              .open();
    ASSERT_EQ(marks.recordCount(), 1);
    const QStringList parts = marks.value(0, 0).toString().split(u'@');
    ASSERT_EQ(parts.size(), 3) << marks.value(0, 0).toString().toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("F:0"));
    const QDateTime started = QDateTime::fromString(parts[1], QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    ASSERT_TRUE(started.isValid()) << parts[1].toStdString();
    const QDateTime server = Query(*other, "SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE").open().value(0, 0).toDateTime();
    EXPECT_LE(started, server);
    EXPECT_FALSE(parts[2].isEmpty());
    other->rollback();
}

// A step of the upgrade that the server refuses (the rename of a column whose new name a
// column already has) is written down and told once, as a warning, when the database has
// opened; a start with nothing refused is quiet.
TEST_F(SessionTest, AnUpgradeStepTheServerRefusesIsToldOnceAsAWarning)
{
    session.reset();
    const QString log = TempDir + QStringLiteral("MISE_A_JOUR.TXT");
    QFile::remove(log);
    run(*other, "ALTER TABLE FDOS ADD NOM CHAR(10)");
    other->commit();
    {
        Told told;
        TDM dm;
        EXPECT_TRUE(dm.OpenDatabase());
        dm.CloseDatabase();
        ASSERT_EQ(told.warnings.size(), 1);
        EXPECT_EQ(told.count(), 1);
        EXPECT_TRUE(told.warnings[0].contains(QStringLiteral("La mise à jour de la base de données n'a pas pu être achevée : "
                                                             "1 modification(s) refusée(s) par le serveur.")))
            << told.warnings[0].toStdString();
        EXPECT_TRUE(told.warnings[0].contains(QDir::toNativeSeparators(log))) << told.warnings[0].toStdString();
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(written.contains(Today().toString(QStringLiteral("dd/MM/yyyy")))) << written.toStdString();
        EXPECT_TRUE(written.contains(QStringLiteral("ALTER TABLE FDOS ALTER NOM TO ADR_SIEGE"))) << written.toStdString();
    }
    run(*other, "ALTER TABLE FDOS DROP NOM");
    other->commit();
    {
        Told told;
        TDM dm;
        EXPECT_TRUE(dm.OpenDatabase());
        EXPECT_EQ(told.count(), 0);
    }
    session = std::make_unique<TDM>();
    session->OpenDatabase();
}

// A forced log-off: the user is warned with the requester's name, the close is asked for,
// and the requests for this user and program go unless another station of the user,
// connected, has still to see them; requests for other users or programs stay.
TEST_F(SessionTest, AForcedLogOffDeletesTheRequestsNoOtherStationHasStillToSee)
{
    const struct {
        const char *otherStation;  // the mark another connection shows (none: no other station)
        qint64 leftForTheUser;     // requests for user 0 and this program after the log-off
    } cases[] = {
        {nullptr, 0},
        {"F:0", 1},      // a station of the user that has to see every request
        {"F:0:VU", 0},   // one that has seen it and is leaving too
        {"F:3", 0},      // a station of another user
        {"X:0", 0},      // another program of the user
    };
    run(*other, "INSERT INTO T_USERS (ID_USER, ACCESS, NOM, PRENOM) VALUES (7, 0, 'Admin', 'Chef')");
    other->commit();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.otherStation ? c.otherStation : "no other station");
        session = std::make_unique<TDM>();
        session->OpenDatabase();
        std::optional<SecondConnection> station;
        if (c.otherStation) {
            station.emplace(session->db());
            Query mark(station->db, "SELECT RDB$SET_CONTEXT('USER_SESSION', 'TARVIK_POSTE', :MARK) FROM RDB$DATABASE");
            mark.setParam(QStringLiteral("MARK"), QString::fromLatin1(c.otherStation));
            mark.open();
        }
        request(0);
        request(3);
        request(0, "X");

        Told told;
        int asked = 0;
        QObject::connect(session.get(), &TDM::DisconnectRequested, session.get(), [&] { ++asked; });
        post();
        ASSERT_TRUE(waitFor([&] { return asked == 1; }, 30000));
        EXPECT_EQ(told.logOffWarnings, QStringList{QStringLiteral("Admin  Chef")});
        EXPECT_EQ(told.count(), 1);
        EXPECT_EQ(requests("ID_USER_LOGGED_OFF = 0 AND PGM = 'F'"), c.leftForTheUser);
        EXPECT_EQ(requests("ID_USER_LOGGED_OFF = 3 AND PGM = 'F'"), 1);
        EXPECT_EQ(requests("ID_USER_LOGGED_OFF = 0 AND PGM = 'X'"), 1);
        // The station says it has seen the request (beside the other station, when it said so).
        const bool otherSeen = c.otherStation && QByteArray(c.otherStation) == "F:0:VU";
        EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM MON$CONTEXT_VARIABLES WHERE "
                                 "MON$VARIABLE_NAME = 'TARVIK_POSTE' AND MON$VARIABLE_VALUE = 'F:0:VU'"),
                  otherSeen ? 2 : 1);
        other->rollback();
        EXPECT_FALSE(session->db().inTransaction());
        session.reset();
        station.reset();
        run(*other, "DELETE FROM T_LOG_OFF");
        other->commit();
    }
}

// A request dated before the station started was meant for the stations running then: it
// is not obeyed, and goes once no station still has to see it.
TEST_F(SessionTest, ARequestOlderThanTheStationIsNotObeyedAndGoes)
{
    run(*other, "INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM, DATE_LOG_OFF, TIME_LOG_OFF) "
                "VALUES (7, 0, 'F', '2000-01-01', '08:00:00')");
    other->commit();
    Told told;
    int asked = 0;
    QObject::connect(session.get(), &TDM::DisconnectRequested, session.get(), [&] { ++asked; });
    post();
    ASSERT_TRUE(waitFor([&] { return requests("1 = 1") == 0; }, 30000));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(told.count(), 0);
}

// A forced log-off never commits the station's work half-way: requested while the action's
// unit runs, it is carried out once the unit has ended, stored whole; requested while writes
// wait for the user's own commit (the SQL console's), it neither commits them nor goes on
// until they are committed or rolled back.
TEST_F(SessionTest, ALogOffWaitsForTheUnitUnderWayAndForWritesLeftToTheUsersCommit)
{
    // The station looks again for what it put off at short rounds.
    const int relisten = std::exchange(TDM::RelistenMs, 50);
    const auto putBack = qScopeGuard([&] { TDM::RelistenMs = relisten; });
    session = std::make_unique<TDM>();
    session->OpenDatabase();
    run(*other, "INSERT INTO T_USERS (ID_USER, ACCESS, NOM, PRENOM) VALUES (7, 0, 'Admin', 'Chef')");
    other->commit();
    int heard = 0, asked = 0;
    QObject::connect(&session->ZIBEventAlerter1, &EventAlerter::eventAlert, session.get(), [&] { ++heard; });
    QObject::connect(session.get(), &TDM::DisconnectRequested, session.get(), [&] { ++asked; });
    const auto deps = [] {
        other->rollback();  // a fresh look at what the stations committed
        return scalar(*other, "SELECT COUNT(*) FROM FDEP");
    };

    // During the action's unit.
    request(0);
    EXPECT_TRUE(session->WriteAndCommit([&] {
        run(session->db(), "INSERT INTO FDEP (ID_DEP, LIBELLE) VALUES (1, 'Pendant')");
        post();
        ASSERT_TRUE(waitFor([&] { return heard == 1; }, 30000));
        EXPECT_EQ(asked, 0);
        run(session->db(), "INSERT INTO FDEP (ID_DEP, LIBELLE) VALUES (2, 'Apres')");
    }));
    EXPECT_EQ(deps(), 2);
    ASSERT_TRUE(waitFor([&] { return asked == 1; }, 30000));
    EXPECT_EQ(requests("ID_USER_LOGGED_OFF = 0"), 0);

    // Beside writes left to the user's commit.
    session = std::make_unique<TDM>();
    session->OpenDatabase();
    heard = asked = 0;
    QObject::connect(&session->ZIBEventAlerter1, &EventAlerter::eventAlert, session.get(), [&] { ++heard; });
    QObject::connect(session.get(), &TDM::DisconnectRequested, session.get(), [&] { ++asked; });
    run(session->db(), "INSERT INTO FDEP (ID_DEP, LIBELLE) VALUES (3, 'En attente')");
    request(0);
    post();
    ASSERT_TRUE(waitFor([&] { return heard == 1; }, 30000));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(deps(), 2);  // the pending row is not committed
    EXPECT_EQ(requests("ID_USER_LOGGED_OFF = 0 AND DATE_LOG_OFF IS NULL"), 1);
    session->Rollback();
    ASSERT_TRUE(waitFor([&] { return asked == 1; }, 30000));
    EXPECT_EQ(deps(), 2);
    EXPECT_EQ(requests("ID_USER_LOGGED_OFF = 0"), 0);
}
