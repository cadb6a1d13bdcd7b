/*
 * Runs the data module against real database files in temporary folders: creation and opening,
 * commits and refusals, log-off records, the forced log-off event and refused upgrade steps. The
 * suite shares one module and a second connection that plays another station; what the second one
 * reads has been committed, which is how the cases prove a save. Messages are modal, so a case
 * queues its answer first, makes the call, then reads the text from the history. The cases with a
 * module of their own set the global settings themselves and put back the DM pointer they found.
 */
#include "rules/Numbering.h"
#include "kernel/db/ServerClock.h"
#include "kernel/Clock.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "app/StartUp.h"
#include "kernel/db/Query.h"
#include "ui/frmInfos.h"
#include "app/frmMain.h"
#include "kernel/schema/Schema.h"
#include <QRegularExpression>
#include <QSet>
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>

using namespace test;

namespace {

// One data module on one database made by it, for the whole suite (making a database
// takes a while); each case rolls back and removes the rows it wrote.
class DataModuleTest : public WindowTest {
protected:
    // The order matters: the globals tell the module which file to open, OpenDatabase makes that
    // file, and only then can the second connection reach it.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        useGlobals(dir->path() + QStringLiteral("/Tarvik_DB.DAT"));
        dm = new TDM;
        TDM::BlinkOnMs = TDM::BlinkOffMs = 5;
        dm->OpenDatabase();
        other = new Database;
        other->setPath(DbPath);
        other->setUser(DbUser);
        other->setPassword(DbPassword);
        other->connect();
    }
    // Both connections go before the folder, because QTemporaryDir deletes its files when it is
    // destroyed and the database must no longer be in use by then.
    static void TearDownTestSuite()
    {
        delete other;
        delete dm;
        delete dir;
        ResetGlobals();
    }
    // The reset comes first so that it cannot undo the settings made after it. The creation pause
    // is set to zero to keep the making of the database short.
    static void useGlobals(const QString &path)
    {
        ResetGlobals();
        Schema::CreationPauseMs = 0;
        DbPath = path;
        DbUser = QStringLiteral("SYSDBA");
        DbPassword = QStringLiteral("masterkey");
        CurrentUserName = QStringLiteral("MANAGER");
    }
    // Sets the module pointer and the user name again before each case, whatever an earlier one
    // left in them.
    void SetUp() override
    {
        WindowTest::SetUp();
        DM = dm;
        CurrentUserName = QStringLiteral("MANAGER");
    }
    // The rollback drops what the case left pending, so the commit below stores the deletions and
    // nothing else. A case that writes to a table outside this list must clean up after itself or
    // add the table here. Rolling back the other station ends its transaction too, so the next
    // case starts with a new one.
    void TearDown() override
    {
        dm->Rollback();
        for (const char *table : {"FENT_B", "FDEP", "T_LOGGING", "T_LOG_OFF", "T_USERS", "T_SECUR"})
            run(db(), QStringLiteral("DELETE FROM ") + table);
        db().commit();
        other->rollback();
        WindowTest::TearDown();
    }
    static Database &db() { return dm->MAIN_DB; }

    // Static because the test framework builds a new fixture object for each case, while the
    // database has to last for the whole suite.
    static QTemporaryDir *dir;
    static TDM *dm;
    static Database *other;  // another station
};

QTemporaryDir *DataModuleTest::dir = nullptr;
TDM *DataModuleTest::dm = nullptr;
Database *DataModuleTest::other = nullptr;

} // namespace

TEST_F(DataModuleTest, OpeningMakesTheMissingFileAndStartsIt)
{
    EXPECT_TRUE(QFile::exists(DbPath));
    EXPECT_TRUE(dm->IsConnected);
    // These rows come from the creation itself. The clean-up between cases leaves both tables
    // alone, so the counts do not depend on which case runs first.
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM T_WIL"), 48);
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM FDOS"), 1);
    EXPECT_TRUE(dm->qSecur.isOpen());
    EXPECT_TRUE(dm->qSecur.isEmpty());
    EXPECT_TRUE(dm->ZIBEventAlerter1.isRegistered());
    EXPECT_TRUE(dm->ZIBEventAlerter2.isRegistered());
}

TEST_F(DataModuleTest, TheServersClock)
{
    const QString now = ServerNow(dm->db());
    // Day first and four-digit year, as in 05/01/2026 09:07:03. The first ten characters are
    // therefore the date, which is compared below.
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$").match(now).hasMatch()) << now.toStdString();
    // The server's clock, not the program's: the engine reads the machine's.
    const QDateTime server = Query(db(), "SELECT CURRENT_TIMESTAMP AS T FROM RDB$DATABASE").open().field("T").asDateTime();
    EXPECT_EQ(now.left(10), DateToStr(server.date()));
    // The two times come from separate queries, so a gap below five seconds is accepted.
    EXPECT_LT(qAbs(ServerDateTime(dm->db()).secsTo(server)), 5);
}

TEST_F(DataModuleTest, ACommitTheServerRefusesIsToldAndRolledBack)
{
    // The exception is made before the trigger that names it, and at the end the trigger is
    // dropped and committed before the exception, since the server keeps an exception that
    // something still uses.
    run(db(), "CREATE EXCEPTION E_REFUS 'Refusé par le serveur'");
    // The trigger runs at each commit but refuses only while a row called REFUS exists, so the
    // same commit call can be seen to succeed first and fail afterwards.
    run(db(), "CREATE TRIGGER TR_REFUS ON TRANSACTION COMMIT AS BEGIN "
              "IF (EXISTS(SELECT 1 FROM FDEP WHERE LIBELLE = 'REFUS')) THEN EXCEPTION E_REFUS; END");
    db().commit();

    run(db(), "INSERT INTO FDEP (ID_DEP, LIBELLE) VALUES (1, 'accepté')");
    EXPECT_TRUE(dm->CommitOrRollback());

    // Two changes in one transaction, a new row and a change to the accepted one. Both must be
    // undone: afterwards there is one row again, and it reads 'accepté', not 'changé'.
    run(db(), "INSERT INTO FDEP (ID_DEP, LIBELLE) VALUES (2, 'REFUS')");
    run(db(), "UPDATE FDEP SET LIBELLE = 'changé' WHERE ID_DEP = 1");
    // Queued before the call, because the refusal opens a modal message and the call returns only
    // once that is answered.
    Modal::answer(pressButton("OK"));
    EXPECT_FALSE(dm->CommitOrRollback());
    const QStringList shown = shownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Refusé par le serveur"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("\rLes informations n'ont pas été enregistrées ! La fenêtre montre ce qui est enregistré.")))
        << shown[0].toStdString();
    EXPECT_EQ(Modal::history().value(0).caption, QStringLiteral("Erreur"));

    // As it was before the refused commit, and the next commit works.
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM FDEP"), 1);
    EXPECT_EQ(Query(db(), "SELECT LIBELLE FROM FDEP").open().field(0).asString(), QStringLiteral("accepté"));
    run(db(), "DROP TRIGGER TR_REFUS");
    // Also shows that the refused transaction left nothing behind that would block a later commit.
    EXPECT_TRUE(dm->CommitOrRollback());
    run(db(), "DROP EXCEPTION E_REFUS");
    EXPECT_TRUE(dm->CommitOrRollback());
}

TEST_F(DataModuleTest, ASaveIsStoredWholeOrNotAtAll)
{
    EXPECT_TRUE(dm->WriteAndCommit([] {
        run(db(), "INSERT INTO FDEP (ID_DEP, LIBELLE, MONTANT) VALUES (1, 'Café', 12.5)");
    }));
    // Read through the other connection, which sees the row only because the save was committed.
    EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM FDEP"), 1);

    // The second statement is refused: the first one's row must not wait in the shared
    // transaction for some other window's commit.
    Modal::answer(pressButton("OK"));
    EXPECT_FALSE(dm->WriteAndCommit([] {
        run(db(), "INSERT INTO FDEP (ID_DEP, LIBELLE) VALUES (2, 'Eau')");
        Query q(db(), "INSERT INTO FDEP (ID_DEP, LIBELLE) VALUES (3, :L)");
        // The column holds 40 characters and this is 41, so the refusal comes after row 2 has
        // already been inserted in the same save.
        q.setParam("L", QString(41, u'x'));
        q.exec();
    }));
    const QStringList shown = shownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Texte trop long : 40 caractères au plus.\r"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("La fenêtre montre ce qui est enregistré.")));
    // This commit is the real check. Had row 2 stayed pending, it would be stored now and the
    // other station would count 2 rows, not 1.
    EXPECT_TRUE(dm->CommitOrRollback());
    EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM FDEP"), 1);
}

// Each case runs the same save: two good rows, then one bad statement. Whatever the reason for the
// refusal, one message must be shown and neither row may be kept.
TEST_F(DataModuleTest, BadInputIsToldWithTheServersMessageAndNothingOfTheSaveStaysPending)
{
    struct Case {
        const char *what;
        // Runs as the last statement of the save, inside its transaction.
        std::function<void()> bad;
        const char *server;   // what the server says, as it says it
        const char *first;    // the French the user reads first
    };
    const char *const refused = "La base de données a refusé l'opération. Son message :\n";
    const Case cases[] = {
        {"missing table", [] { run(db(), "INSERT INTO FDEP_ARCHIVE (ID_DEP) VALUES (1)"); }, "Table unknown", refused},
        {"a number too large for its column",
         [] { run(db(), "INSERT INTO F_MONEY (ID_GRP, DATE_MONEY, ID_MONEY, NB_MONEY) VALUES (1, NULL, 1, 40000)"); },
         "numeric", refused},
        {"text for a number",
         [] {
             // Row 1 is the one this same save has just inserted, so the update has a row to work
             // on.
             Query q(db(), "UPDATE FDEP SET MONTANT=:MONTANT WHERE ID_DEP=1");
             q.setParam("MONTANT", QStringLiteral("douze dinars"));
             q.exec();
         },
         "conversion error", refused},
        {"text longer than its column",
         [] {
             Query q(db(), "UPDATE FDEP SET LIBELLE=:LIBELLE WHERE ID_DEP=1");
             // The limit counts characters, not bytes: 41 accented letters are one too many, just
             // like 41 plain ones.
             q.setParam("LIBELLE", QString(41, QChar(u'é')));
             q.exec();
         },
         "Texte trop long : 40 caractères au plus.",  // a typing mistake is told in French
         "Texte trop long : 40 caractères au plus."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each round, so that the count of one message below concerns this case alone.
        Modal::clearHistory();
        Modal::answer(pressButton("OK"));
        // A save of two rows whose last statement is refused.
        EXPECT_FALSE(dm->WriteAndCommit([&] {
            run(db(), "INSERT INTO FDEP (ID_DEP, LIBELLE, MONTANT) VALUES (1, 'Café', 12.5)");
            run(db(), "INSERT INTO FDEP (ID_DEP, LIBELLE, MONTANT) VALUES (2, 'Eau', 3)");
            c.bad();
        }));
        const QStringList shown = shownMessages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(QString::fromUtf8(c.server), Qt::CaseInsensitive)) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].startsWith(QString::fromUtf8(c.first))) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].endsWith(QStringLiteral("\rLes informations n'ont pas été enregistrées ! La fenêtre montre ce qui est enregistré.")))
            << shown[0].toStdString();
        // Nothing waits in the shared transaction: the next commit of any window stores nothing.
        EXPECT_FALSE(db().inTransaction());
        // Counted after the transaction check, because a query needs a transaction and would
        // itself open one.
        EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM FDEP"), 0);
        EXPECT_TRUE(dm->CommitOrRollback());
        EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM FDEP"), 0);
    }
}

TEST_F(DataModuleTest, LogOffStampsOnlyThisUsersOpenRowsOfThisProgram)
{
    // Four rows, of which only this first one may be stamped. The others differ from it in one
    // respect each: another program, a row already closed, another user.
    run(db(), "INSERT INTO T_LOGGING (ID_USER, DATE_LOG_ON, PGM) VALUES (0, '2026-01-02', 'F')");
    run(db(), "INSERT INTO T_LOGGING (ID_USER, DATE_LOG_ON, PGM) VALUES (0, '2026-01-02', 'X')");
    run(db(), "INSERT INTO T_LOGGING (ID_USER, DATE_LOG_ON, DATE_LOG_OFF, TIME_LOG_OFF, PGM) "
              "VALUES (0, '2020-01-01', '2020-01-01', '10:00:00', 'F')");
    run(db(), "INSERT INTO T_LOGGING (ID_USER, DATE_LOG_ON, PGM) VALUES (5, '2026-01-02', 'F')");
    EXPECT_TRUE(dm->LogOff(0));
    // Committed: another station sees it.
    DataSet rows = Query(*other, "SELECT ID_USER, PGM, DATE_LOG_ON, DATE_LOG_OFF, TIME_LOG_OFF FROM T_LOGGING "
                                 "ORDER BY ID_USER, PGM, DATE_LOG_ON").open();
    // The sort gives user 0 with program F of 2020, the same of 2026, user 0 with program X, then
    // user 5. The checks below walk the rows in that order, so the closed row comes first and must
    // keep its old date.
    ASSERT_EQ(rows.recordCount(), 4);
    EXPECT_EQ(rows.field("DATE_LOG_OFF").asDate(), QDate(2020, 1, 1));
    rows.next();
    // Stamped with the server's date, not the program's.
    const QDate serverDay = Query(*other, "SELECT CURRENT_DATE AS D FROM RDB$DATABASE").open().field("D").asDate();
    EXPECT_EQ(rows.field("DATE_LOG_OFF").asDate(), serverDay);
    EXPECT_FALSE(rows.field("TIME_LOG_OFF").isNull());
    // The time is stored in whole seconds.
    EXPECT_EQ(rows.field("TIME_LOG_OFF").asTime().msec(), 0);
    rows.next();
    EXPECT_EQ(rows.field("PGM").asString(), QStringLiteral("X"));
    EXPECT_TRUE(rows.field("DATE_LOG_OFF").isNull());
    rows.next();
    EXPECT_TRUE(rows.field("DATE_LOG_OFF").isNull());
}

TEST_F(DataModuleTest, AForcedLogOffWarnsDeletesTheRequestsAndArmsTheClose)
{
    // The warning takes the requester's name from this table, through the ID_USER of the request.
    run(*other, "INSERT INTO T_USERS (ID_USER, ACCESS, NOM, PRENOM) VALUES (7, 0, 'Admin', 'Chef')");
    // The same request twice must give a single warning, and both rows must go. The next two are
    // for another user and another program, so two rows are left at the end.
    run(*other, "INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (7, 0, 'F')");
    run(*other, "INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (7, 0, 'F')");
    run(*other, "INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (7, 3, 'F')");
    run(*other, "INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (7, 0, 'X')");
    other->commit();

    int requested = 0;
    // The handler writes to a local variable of this test, while the module outlives it. The
    // disconnect at the end is therefore required: a later signal would write to a variable that
    // no longer exists.
    QObject::connect(dm, &TDM::DisconnectRequested, dm, [&] { ++requested; });
    InfosWatch watch;

    auto post = [] {
        // Firebird delivers an event only when the transaction that posted it commits, hence the
        // commit that follows.
        run(*other, "EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END");
        other->commit();
    };
    post();
    // The event arrives on its own time, so the test waits for the signal. Once it has come, the
    // warning has been shown and the requests deleted.
    ASSERT_TRUE(waitFor([&] { return requested == 1; }));
    EXPECT_EQ(watch.texts, QStringList{"Vous serez déconnecté dans quelques secondes !\nAction déclenchée par : Admin  Chef"});
    EXPECT_TRUE(watch.redSeen);
    EXPECT_FALSE(watch.barShown);
    // Every request for this user and program went; the others stay.
    EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM T_LOG_OFF"), 2);
    EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM T_LOG_OFF WHERE ID_USER_LOGGED_OFF = 0 AND PGM = 'F'"), 0);

    // A second event finds no request: nothing happens. The request and event that follow
    // bring the second warning, and only that one.
    post();
    // A requester that is no user of the program: the name is left blank.
    run(*other, "INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (55, 0, 'F')");
    // Committed before the event is posted, so that the request can be seen by the time the module
    // looks for it.
    other->commit();
    post();
    ASSERT_TRUE(waitFor([&] { return requested == 2; }, 30000));
    // The two names are joined by two spaces. With both blank, these and the space after the colon
    // make the three spaces that end the second text.
    EXPECT_EQ(watch.texts, (QStringList{"Vous serez déconnecté dans quelques secondes !\nAction déclenchée par : Admin  Chef",
                                        "Vous serez déconnecté dans quelques secondes !\nAction déclenchée par :   "}));
    EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM T_LOG_OFF WHERE ID_USER_LOGGED_OFF = 0 AND PGM = 'F'"), 0);
    QObject::disconnect(dm, &TDM::DisconnectRequested, dm, nullptr);
}

TEST_F(DataModuleTest, ClosingStampsTheLogOffAndTheNextAccessReopens)
{
    run(db(), "INSERT INTO T_LOGGING (ID_USER, DATE_LOG_ON, PGM) VALUES (0, '2026-01-02', 'F')");
    // Closing has to stamp and commit the open log-on row before the connection goes, as the count
    // from the other station shows.
    dm->CloseDatabase();
    EXPECT_FALSE(db().connected());
    EXPECT_FALSE(dm->ZIBEventAlerter1.isRegistered());
    EXPECT_TRUE(dm->IsConnected);  // what the last opening found
    EXPECT_EQ(scalar(*other, "SELECT COUNT(*) FROM T_LOGGING WHERE DATE_LOG_OFF IS NOT NULL"), 1);
    // The connection is closed at this point; running a query is enough to open it again.
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM T_LOGGING"), 1);
    EXPECT_TRUE(db().connected());
    // Opening again in full registers the event alerters, which the closing had released. It also
    // leaves the shared module ready for the cases that follow.
    EXPECT_TRUE(dm->OpenDatabase());
    EXPECT_TRUE(dm->ZIBEventAlerter1.isRegistered());
}

// Cases with a data module of their own; the suite's one comes back after them.
class DataModuleOwnTest : public WindowTest {
protected:
    // Keeps the current module pointer, because a case may start the program and so point DM to
    // another module.
    void SetUp() override
    {
        WindowTest::SetUp();
        kept = DM;
    }
    // The pointer is put back after the reset, so that the reset cannot undo it.
    void TearDown() override
    {
        ResetGlobals();
        DM = kept;
        WindowTest::TearDown();
    }
    TDM *kept = nullptr;
};

// A step of the upgrade that the server refuses (here the rename of a column whose new name
// a column already has) is rolled back, written to Temp/ with the server's answer and the
// day, and told once when the database has opened; a start with nothing refused is quiet.
TEST_F(DataModuleOwnTest, AnUpgradeStepTheServerRefusesIsWrittenDownAndToldOnce)
{
    QTemporaryDir dir;
    ResetGlobals();
    Schema::CreationPauseMs = 0;
    DbPath = dir.path() + QStringLiteral("/Tarvik_DB.DAT");
    DbUser = QStringLiteral("SYSDBA");
    DbPassword = QStringLiteral("masterkey");
    TempDir = dir.path() + QStringLiteral("/Temp/");
    ASSERT_TRUE(QDir().mkpath(TempDir));
    const QString log = TempDir + QStringLiteral("MISE_A_JOUR.TXT");
    {
        // Three modules open the same file in turn, each destroyed at the end of its block before
        // the next starts. The first makes the database and plants the clashing column, the second
        // meets the refusal, and the third must start without a message.
        TDM made;
        Modal::clearHistory();
        made.OpenDatabase();
        // The column an older version had under the name it renames.
        run(made.db(), "ALTER TABLE FDOS ADD NOM CHAR(10)");
        made.db().commit();
        ASSERT_EQ(Modal::history().size(), 0) << test::shownMessages().join('|').toStdString();
    }
    {
        TDM dm;
        Modal::clearHistory();
        // The report is modal too, so its answer has to be ready before the opening.
        Modal::answer(pressButton("OK"));
        EXPECT_TRUE(dm.OpenDatabase());
        ASSERT_EQ(Modal::history().size(), 1);
        EXPECT_TRUE(Modal::history()[0].text.contains(QStringLiteral("mise à jour de la base de données")))
            << Modal::history()[0].text.toStdString();
        EXPECT_TRUE(Modal::history()[0].text.contains(QDir::toNativeSeparators(log))) << Modal::history()[0].text.toStdString();

        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(written.contains(Today().toString(QStringLiteral("dd/MM/yyyy")))) << written.toStdString();
        EXPECT_TRUE(written.contains(QStringLiteral("ALTER TABLE FDOS ALTER NOM TO ADR_SIEGE"))) << written.toStdString();
        EXPECT_TRUE(written.contains(QStringLiteral("ADR_SIEGE"), Qt::CaseInsensitive)) << written.toStdString();
        // Once: closing says nothing more.
        dm.CloseDatabase();
        EXPECT_EQ(Modal::history().size(), 1);
        // Removes the planted column, so that the upgrade has nothing left to rename when the
        // third module opens the file.
        run(dm.db(), "ALTER TABLE FDOS DROP NOM");
        dm.db().commit();
    }
    {
        TDM dm;
        Modal::clearHistory();
        EXPECT_TRUE(dm.OpenDatabase());
        EXPECT_EQ(Modal::history().size(), 0) << test::shownMessages().join('|').toStdString();
    }
}

TEST_F(DataModuleOwnTest, AMissingServerDatabaseIsNotMadeAndTheErrorIsShownOnce)
{
    QTemporaryDir dir;
    ResetGlobals();
    DbPath = dir.path() + QStringLiteral("/absent/Tarvik_DB.DAT");
    // The address belongs to a block reserved for documentation, so no real server should answer
    // there.
    ServerAddress = QStringLiteral("192.0.2.1");  // a server is configured: never created here
    DbUser = QStringLiteral("SYSDBA");
    DbPassword = QStringLiteral("masterkey");
    {
        TDM dm;
        Modal::clearHistory();
        Modal::answer(pressButton("OK"));
        // The failure must not leave this call as an exception: it becomes one message, and
        // IsConnected stays false.
        dm.DataModuleCreate();
        EXPECT_FALSE(dm.IsConnected);
        EXPECT_FALSE(QFile::exists(DbPath));
        ASSERT_EQ(Modal::history().size(), 1);
        EXPECT_FALSE(Modal::history()[0].text.isEmpty());
        EXPECT_FALSE(dm.ZIBEventAlerter1.isRegistered());
        // Every later access tries again and says why it fails.
        EXPECT_THROW(Numbering(dm.db()).NextGeneratorValue("GEN_ID_DEP"), DbError);
    }
}

TEST_F(DataModuleOwnTest, TheFirstStartMakesTheDatabaseBesideTheProgram)
{
    {
        // Declared before the window so that it is destroyed after it, when the program no longer
        // uses the folder.
        TempProgramFolder folder;
        ResetGlobals();
        Schema::CreationPauseMs = 0;
        std::unique_ptr<TfrmMain> main(StartProgram({0, false, true}));
        ASSERT_TRUE(main);
        ASSERT_NE(DM, nullptr);
        EXPECT_TRUE(DM->IsConnected);
        // The test sets no path here; the start-up works it out from the program's folder.
        EXPECT_EQ(DbPath, folder.file("Data/Tarvik_DB.DAT"));
        EXPECT_TRUE(QFile::exists(DbPath));
        EXPECT_EQ(scalar(DM->db(), "SELECT COUNT(*) FROM T_WIL"), 48);
        // Leaves out the engine's own tables and the views. The two figures pin the schema: a new
        // table or generator means changing 59 or 16 here.
        EXPECT_EQ(scalar(DM->db(), "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG=0 AND RDB$VIEW_SOURCE IS NULL"), 59);
        EXPECT_EQ(scalar(DM->db(), "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG=0"), 16);
        // A step of 0 reads the generator without moving it. It must stand at 48, the number of
        // rows the creation put in T_WIL, so that the next number is 49.
        EXPECT_EQ(scalar(DM->db(), "SELECT GEN_ID(GEN_ID_WIL, 0) + 1 FROM RDB$DATABASE"), 49);
        EXPECT_EQ(scalar(DM->db(), "SELECT COUNT(*) FROM FDOS WHERE RC='R.C : ' AND NIS='N.I.S : '"), 1);
        EXPECT_EQ(scalar(DM->db(), "SELECT COUNT(*) FROM FDOS"), 1);
        // The forced log-off's request arms the main window's close.
        EXPECT_FALSE(main->Disconnect_Timer->isActive());
        // Sent by hand, so the link between module and window is checked without a server event.
        emit DM->DisconnectRequested();
        EXPECT_TRUE(main->Disconnect_Timer->isActive());
        // In milliseconds: the close comes three seconds after the request.
        EXPECT_EQ(main->Disconnect_Timer->interval(), 3000);
        // Stopped so that the timer cannot close the window while the test is destroying it.
        main->Disconnect_Timer->stop();
    }
}
