// The main window over a real database made by the program: the closing sequence, the
// stock recounts, backup and restore.
#include "session/DataModule.h"
#include "session/Telling.h"
#include "ui/Command.h"
#include "ui/Messages.h"
#include "kernel/db/EventAlerter.h"
#include "kernel/Clock.h"
#include "kernel/Later.h"
#include "masterdata/frmClient.h"
#include "app/Gbak.h"
#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "app/StartUp.h"
#include "app/StockRecount.h"
#include "kernel/db/Query.h"
#include "app/frmAutoSave.h"
#include "patterns/frmGetDateDF.h"
#include "ui/frmInfos.h"
#include "ui/frmError.h"
#include "patterns/frmListTable.h"
#include "patterns/ListWindow.h"
#include "kernel/MenuNames.h"
#include "forms/WindowRegistry.h"
#include "app/frmMain.h"
#include "app/frmSaveRestore.h"
#include "app/CompanyHeader.h"
#include "platform/report/Report.h"
#include "kernel/schema/Schema.h"
#include "support/TestDatabase.h"
#include "support/ShortWaits.h"
#include "support/TestSupport.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>
#include <QSignalSpy>
#include <QWindow>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using namespace test;

namespace {

// One program folder, and so one database made by the program, for the whole suite; each
// case starts the program on it and removes the rows it wrote.
class ProgramDbTest : public WindowTest {
protected:
    // Runs once before the suite's first case. The waits are static members of the classes they
    // belong to, so setting them here is enough for the windows and runs that the cases create
    // later. Zero or a few milliseconds keeps the cases from spending their time in pauses meant
    // for a person's eyes.
    static void SetUpTestSuite()
    {
        folder = new TempProgramFolder;
        Schema::CreationPauseMs = 0;
        TDM::BlinkOnMs = TDM::BlinkOffMs = 5;
        StockRecount::PauseMs = 0;
        TfrmSaveRestore::StepPauseMs = 0;
        Gbak::PollMs = 20;
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    // The base fixture comes before start(), since the program's windows are created under what it
    // prepares. start() asserts inside a helper: when it fails here, googletest sees the fatal
    // failure and skips the case's body, then still runs TearDown().
    void SetUp() override
    {
        WindowTest::SetUp();
        start();
    }
    void TearDown() override
    {
        // A case can end with no data module, and the deletions below need a connection, so the
        // program is started again just for the clean-up. The rollback comes first: a case that
        // stopped at an assertion may have left a transaction open, and its half-done writes must
        // not be committed by the first DELETE's commit.
        if (!DM)
            start();
        if (DM) {
            DM->Rollback();
            for (const char *table : {"F_INDEX", "FENT_H", "FDET_H", "MVT_STK_CARB", "T_CPT", "T_CUVE", "T_CARB", "FART",
                                      "T_STK_INIT", "FENT", "FDET", "MVT_STK", "T_LOGGING", "T_LOG_OFF", "T_TAXES", "FFR", "T_FAM_CARB"})
                exec(QStringLiteral("DELETE FROM ") + table);
        }
        // The window is destroyed before the globals are reset, the same order as in start(), so
        // that its destructor still finds the values it ran with.
        main.reset();
        ResetGlobals();
        WindowTest::TearDown();
    }
    // Also called in the middle of cases, to restart the program on the same database. The earlier
    // window is dropped before the new one exists. The assertions return from this function only:
    // a case that calls it directly goes on after a failed start, with the failure recorded.
    void start()
    {
        main.reset();
        ResetGlobals();
        // What an earlier case's closing wrote back (a server address) is not this one's.
        QFile::remove(folder->file("Tarvik.INI"));
        main.reset(StartProgram({0, true, true}));
        ASSERT_TRUE(main);
        ASSERT_NE(DM, nullptr);
        ASSERT_TRUE(DM->IsConnected);
    }
    // Commits at once, for two reasons: a second connection can then read the row, and no
    // transaction of the test stays open on the program's own connection, where several cases
    // check that there is none.
    static void exec(const QString &sql)
    {
        Query q(DM->db(), sql);
        q.exec();
        DM->db().commit();
    }
    static void execAll(std::initializer_list<const char *> statements)
    {
        for (const char *s : statements)
            exec(QString::fromUtf8(s));
    }
    // Another program asks this station's user (0) to leave, through `other`.
    static void requestLogOff(Database &other)
    {
        // The order matters. The row is committed first, so that it can be read by the time the
        // program hears the event. POST_EVENT exists only in procedural SQL, hence the block, and
        // Firebird delivers an event when the posting transaction commits: without the second
        // commit nobody would be told.
        Query(other, "INSERT INTO T_LOG_OFF (ID_USER, ID_USER_LOGGED_OFF, PGM) VALUES (7, 0, 'F')").exec();
        other.commit();
        Query post(other, "EXECUTE BLOCK AS BEGIN POST_EVENT 'DISCONNECT'; END");
        post.setParamCheck(false);
        post.exec();
        other.commit();
    }
    static QString value(const QString &sql)
    {
        DataSet ds = Query(DM->db(), sql).open();
        return ds.isEmpty() ? QStringLiteral("<none>") : ds.field(0).asString();
    }
    static qint64 count(const QString &table)
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    // Shared by the suite, so what a case leaves in the folder, such as a weekday folder of
    // backups, is met by the next one. TearDown() empties tables but removes no files; cases that
    // make some remove them themselves.
    static TempProgramFolder *folder;
    // Owned here, and passed as a plain pointer to the dialogs that a case builds with it as
    // parent. Those dialogs are locals of the case, so they are destroyed before TearDown()
    // destroys their parent.
    std::unique_ptr<TfrmMain> main;
};

TempProgramFolder *ProgramDbTest::folder = nullptr;

// Answers a file dialog as the user would: the name typed in, then Open.
Modal::Answer typeFileName(const QString &name)
{
    return run([name](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(d, nullptr);
        // This line edit belongs to the dialog Qt draws itself; a native dialog of the desktop
        // would have no such child, and the assertion would say so.
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so QFileDialog's own version still runs and checks the typed name as it does
        // for the Open button.
        static_cast<QDialog *>(d)->accept();
    });
}

} // namespace

// --- closing ---------------------------------------------------------------------------

TEST_F(ProgramDbTest, ClosingStampsTheLogOffAndAsksForABackup_No)
{
    // Two open log-ons of the same user, told apart by PGM alone. 'F' is the one the closing must
    // stamp; 'X' must keep its empty log-off, which shows that the update filters on the program
    // and not only on the user.
    exec("INSERT INTO T_LOGGING (ID_USER, DATE_LOG_ON, PGM) VALUES (0, '2026-01-02', 'F')");
    exec("INSERT INTO T_LOGGING (ID_USER, DATE_LOG_ON, PGM) VALUES (0, '2026-01-02', 'X')");
    // The answer is queued before close() is called, because close() shows the question modally
    // and does not return until it has been answered. The other cases queue their answers ahead
    // for the same reason, in the order the boxes appear.
    Modal::answer(pressButton("&Non"));
    EXPECT_TRUE(main->close());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Voulez-vous faire une sauvegarde ?")});
    EXPECT_EQ(IniFile(folder->file("Tarvik.INI")).readString("PARAM", "DB_PATH"), DbPath);
    // Read through a connection of its own: the program's is closed.
    Database other;
    other.setPath(DbPath);
    other.setUser(DbUser);
    other.connect();
    // Sorted by PGM so that the 'F' row comes first and the 'X' row second; the two checks below
    // rely on that order.
    DataSet rows = Query(other, "SELECT PGM, DATE_LOG_OFF FROM T_LOGGING ORDER BY PGM").open();
    ASSERT_EQ(rows.recordCount(), 2);
    // The log-off is stamped with the server's date, not the program's.
    const QDate serverDay = Query(other, "SELECT CURRENT_DATE AS D FROM RDB$DATABASE").open().field("D").asDate();
    EXPECT_EQ(rows.field("DATE_LOG_OFF").asDate(), serverDay);  // F
    rows.next();
    EXPECT_TRUE(rows.field("DATE_LOG_OFF").isNull());                       // another program's
    other.disconnect();
    EXPECT_FALSE(DM->db().connected());
    // Answering no must not even create the folder of the day, which is why the cases that do back
    // up remove it when they end.
    EXPECT_FALSE(QDir(TfrmAutoSave::WeekdayFolder(Today())).exists());
}

TEST_F(ProgramDbTest, ClosingAnsweredYesBacksUpIntoTheWeekdayFolderThenCloses)
{
    Modal::answer(pressButton("&Oui"));
    EXPECT_TRUE(main->close());
    // The folder does not exist before this case, so the ring of names starts at 0, for example
    // Tarvik_2026_0.fbk in 2026. The size check below tells a real backup from an empty or barely
    // started file.
    const QString made = TfrmAutoSave::WeekdayFolder(Today())
                         + QStringLiteral("Tarvik_%1_0.fbk").arg(Today().year());
    EXPECT_TRUE(QFile::exists(made)) << made.toStdString();
    EXPECT_GT(QFileInfo(made).size(), 1000);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Voulez-vous faire une sauvegarde ?")});
    // Left behind, this backup would shift the next one made on the same day to the name ending in
    // _1, and would break the case that expects no weekday folder at all.
    QDir(TfrmAutoSave::WeekdayFolder(Today())).removeRecursively();
}

TEST_F(ProgramDbTest, AFailedBackupAtClosingIsToldAndKeepsTheWindowOpen)
{
    QTemporaryDir emptyBin;
    const QByteArray oldPath = qgetenv("PATH");
    // The program looks for gbak in its own folder and then on the PATH, so an empty folder as the
    // whole PATH leaves it nothing to run. The PATH is put back straight after close(), before the
    // checks, because an assertion that returns early would otherwise take gbak away from the
    // later cases.
    qputenv("PATH", QFile::encodeName(emptyBin.path()));  // no gbak anywhere
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("OK"));
    const bool closed = main->close();
    qputenv("PATH", oldPath);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(shownMessages().size(), 2);
    EXPECT_TRUE(shownMessages()[1].startsWith(QStringLiteral("La sauvegarde a échoué !")));
    EXPECT_TRUE(DM->db().connected());
    QDir(TfrmAutoSave::WeekdayFolder(Today())).removeRecursively();
}

TEST_F(ProgramDbTest, AWeekdayFolderThatCannotBeMadeStopsTheClosing)
{
    // The name returned ends with a slash, so chopped(1) gives the same path as a plain file name.
    // With a file of that name in place the folder cannot be created, whatever the rights of the
    // account running the tests.
    const QString folder = TfrmAutoSave::WeekdayFolder(Today());
    // A file where the folder should go.
    QFile blocker(folder.chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("OK"));
    EXPECT_FALSE(main->close());
    // Removed before the checks: if it stayed, a later case that backs up on the same day would
    // fail to make its folder.
    blocker.remove();
    EXPECT_TRUE(main->isVisible());
    // The order of the two messages shows that the question is asked first and that the folder is
    // made only after a yes. The box names the full folder with its slash, followed by a carriage
    // return.
    EXPECT_EQ(shownMessages(), (QStringList{QStringLiteral("Voulez-vous faire une sauvegarde ?"),
                                            QStringLiteral("Impossible de créer le répertoire : ") + folder + u'\r'}));
    EXPECT_EQ(Modal::history().last().caption, QStringLiteral("Erreur"));
    // Still working, and still listening.
    EXPECT_TRUE(DM->db().connected());
    EXPECT_TRUE(DM->ZIBEventAlerter1.isRegistered());
}

TEST_F(ProgramDbTest, CancelKeepsTheWindowWithAConnectionThatStillObeysAForcedLogOff)
{
    // The closing shuts the connection before it asks, so cancelling has to open it again and
    // register for events anew. The flags below check the state; the forced log-off after them
    // checks that the new registration really hears something.
    Modal::answer(pressButton("Annuler"));
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(DM->IsConnected);
    EXPECT_TRUE(DM->db().connected());
    EXPECT_TRUE(DM->ZIBEventAlerter1.isRegistered());

    // Another program asks this user to leave.
    Database other;
    other.setPath(DbPath);
    other.setUser(DbUser);
    other.connect();
    requestLogOff(other);
    other.disconnect();
    ASSERT_TRUE(waitFor([&] { return main->Disconnect_Timer->isActive(); }, 10000));
    EXPECT_EQ(main->Disconnect_Timer->interval(), 3000);
    // When the timer fires the window closes without asking.
    Modal::clearHistory();
    // The slot is called directly instead of waiting out the three seconds of the interval just
    // checked. The history was emptied before it, so the check on messages covers this closing
    // alone and not the question cancelled above.
    main->Disconnect_TimerTimer();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(shownMessages().isEmpty());
}

// A forced log-off asked for while the program's connection is closed reaches it by no
// event: its post is counted into what the server answers the next registration. Once the
// connection is open again the station looks for it, and closes within half a minute.
TEST_F(ProgramDbTest, ALogOffAskedWhileTheConnectionIsClosedIsObeyedOnceItIsOpenAgain)
{
    Database other;
    other.setPath(DbPath);
    other.setUser(DbUser);
    other.connect();
    // Used by each scenario at the moment its connection is down. The check inside matters: if the
    // connection were open, the event would arrive in the ordinary way and the scenario would pass
    // without testing anything. The request goes through the second connection, as the program's
    // own is closed.
    const auto askedWhileClosed = [&] {
        EXPECT_FALSE(DM->db().connected());
        requestLogOff(other);
    };
    QTemporaryDir target;
    const struct {
        const char *name;
        std::function<void()> closeAndOpenAgain;
    } cases[] = {
        {"a backup",
         [&] {
             TfrmSaveRestore dlg(main.get());
             QString why;
             // RunGbak calls the given function while the connection is closed for the tool, which
             // askedWhileClosed confirms. The run itself is a real backup into the temporary
             // folder, so the connection is opened again by the usual path at its end.
             EXPECT_TRUE(dlg.RunGbak(QStringLiteral("-b"), DbPath, target.filePath(QStringLiteral("closed.fbk")), &why,
                                     [&](QString *) {
                                         askedWhileClosed();
                                         return true;
                                     }))
                 << why.toStdString();
         }},
        {"the closing's question, cancelled",
         [&] {
             // The request is made from inside the question's box, the only moment of this closing
             // when the connection is down and the test has control. Annuler is pressed next, and
             // the connection opens again.
             Modal::answer(run([&](QWidget *box) {
                 askedWhileClosed();
                 pressButton(QStringLiteral("Annuler"))(box);
             }));
             EXPECT_FALSE(main->close());
         }},
        {"a closing and an opening of the data module",
         [&] {
             DM->CloseDatabase();
             askedWhileClosed();
             DM->OpenDatabase();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start();  // a station that has not been asked to leave yet
        c.closeAndOpenAgain();
        ASSERT_TRUE(DM->db().connected());
        // The wait is thirty seconds because no event announces this request; it is found by a
        // later look at the table. The timer is then stopped, or it would close the window while
        // the next scenario is being set up. The empty table shows that the request was taken and
        // not just noticed.
        EXPECT_TRUE(waitFor([&] { return main->Disconnect_Timer->isActive(); }, 30000));
        main->Disconnect_Timer->stop();
        EXPECT_EQ(count(QStringLiteral("T_LOG_OFF")), 0);
    }
    other.disconnect();
}

// A forced log-off that comes while a save runs waits for the end of the user's action: the
// action's own message is shown and closed before the warning, which never comes inside it.
TEST_F(ProgramDbTest, TheLogOffPutOffByASaveWarnsOnceTheActionHasToldItsOutcome)
{
    Database other;
    other.setPath(DbPath);
    other.setUser(DbUser);
    other.connect();
    QStringList order;
    // The hook is wrapped, not replaced: the watched version notes its turn in `order` and then
    // calls the program's own warning, so the log-off still follows its real path up to the timer.
    // The guard puts the first set back because the wrapper refers to locals of this case.
    const Telling::Hooks programs = Telling::Installed();
    Telling::Hooks watched = programs;
    watched.logOffWarning = [&](const QString &requester) {
        order << QStringLiteral("warning");
        programs.logOffWarning(requester);
    };
    Telling::Install(watched);
    const auto putBack = qScopeGuard([&] { Telling::Install(programs); });
    int heard = 0;
    QObject::connect(&DM->ZIBEventAlerter1, &EventAlerter::eventAlert, main.get(), [&] { ++heard; });

    // This handler stands in for the time the user spends reading the message. It runs the posted
    // calls and the pending events between its two notes, so a warning let through too early would
    // land between "message" and "message closed" in `order`.
    Modal::answer(run([&](QWidget *box) {
        order << QStringLiteral("message");
        // What the box's own loop would run while the user reads it.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        order << QStringLiteral("message closed");
        pressButton(QStringLiteral("OK"))(box);
    }));
    // The action has two steps under one command: a save, then the message that tells its outcome.
    // The log-off request arrives in the first step and has to wait not only for the commit but
    // for the whole command.
    EXPECT_TRUE(RunCommand([&] {
        ASSERT_TRUE(DM->WriteAndCommit([&] {
            Query(DM->db(), "INSERT INTO T_TAXES (ID_TAXE, LIBELLE) VALUES (1, 'TVA')").exec();
            requestLogOff(other);
            // Waiting here, inside the write, makes sure that the event is heard while the
            // transaction is open. Without the wait it could arrive after the command and the case
            // would prove nothing. The request has its own connection, so its commits do not
            // depend on the unfinished save.
            ASSERT_TRUE(waitFor([&] { return heard == 1; }, 30000));
        }));
        ShowMessageBox(QStringLiteral("Enregistré."), mtInformation, mbOK);
    }));
    ASSERT_TRUE(waitFor([&] { return main->Disconnect_Timer->isActive(); }, 30000));
    main->Disconnect_Timer->stop();
    EXPECT_EQ(order, (QStringList{QStringLiteral("message"), QStringLiteral("message closed"), QStringLiteral("warning")}));
    // The save was neither undone nor cut off by the request that arrived in the middle of it.
    EXPECT_EQ(count(QStringLiteral("T_TAXES")), 1);
    other.disconnect();
}

TEST_F(ProgramDbTest, AfterCancelClosingAgainLogsOffAndAsksAgain)
{
    Modal::answer(pressButton("Annuler"));
    EXPECT_FALSE(main->close());
    // Written after the cancelled closing, so only the second closing can stamp it. It shows that
    // the log-off is done at each attempt and not once per run of the program; the empty count at
    // the end covers every row of the table.
    exec("INSERT INTO T_LOGGING (ID_USER, DATE_LOG_ON, PGM) VALUES (0, '2026-01-03', 'F')");
    Modal::answer(pressButton("&Non"));
    EXPECT_TRUE(main->close());
    EXPECT_EQ(shownMessages(), QStringList(2, QStringLiteral("Voulez-vous faire une sauvegarde ?")));
    Database other;
    other.setPath(DbPath);
    other.setUser(DbUser);
    other.connect();
    EXPECT_EQ(Query(other, "SELECT COUNT(*) FROM T_LOGGING WHERE DATE_LOG_OFF IS NULL").open().field(0).asInteger(), 0);
}

// The server refuses to connect, or to read the company's record, in its own words: each
// place that meets it puts the French sentence above the engine's text.
TEST_F(ProgramDbTest, TheEnginesOwnRefusalIsShownUnderTheFrenchSentenceEverywhere)
{
    // The two parts each refusal must show: the sentence has to open the message, and the engine's
    // text may stand anywhere after it. The engine's part is the text of the exception created
    // below, so it cannot come from another error.
    const QString refused = QStringLiteral("La base de données a refusé l'opération. Son message :\n");
    const QString engine = QStringLiteral("refused by the test rule");
    // While G_TEST_REFUSE is above 0, a connection and a read of FDOS are refused.
    execAll({"CREATE SEQUENCE G_TEST_REFUSE", "CREATE EXCEPTION E_TEST_REFUSE 'refused by the test rule'",
             "CREATE FUNCTION F_TEST_REFUSE RETURNS INTEGER AS BEGIN IF (GEN_ID(G_TEST_REFUSE, 0) > 0) THEN "
             "EXCEPTION E_TEST_REFUSE; RETURN 0; END",
             "CREATE TRIGGER T_TEST_REFUSE ACTIVE ON CONNECT AS BEGIN IF (GEN_ID(G_TEST_REFUSE, 0) > 0) THEN "
             "EXCEPTION E_TEST_REFUSE; END",
             "ALTER TABLE FDOS ADD TEST_REFUSE COMPUTED BY (F_TEST_REFUSE())"});
    // A station already connected, which the refusal does not concern, turns it on and off.
    Database other;
    other.setPath(DbPath);
    other.setUser(DbUser);
    other.connect();
    const auto refuse = [&](bool on) {
        // A sequence works as a switch because its value lies outside transactions: the change is
        // seen by every connection at once, without a commit, and a rollback does not undo it.
        // Adding 1 turns the refusal on and adding -1 turns it off, so the calls must come in
        // pairs.
        Query(other, QStringLiteral("SELECT GEN_ID(G_TEST_REFUSE, %1) FROM RDB$DATABASE").arg(on ? 1 : -1)).open();
    };
    // Runs even when an assertion ends the case early. The switch is turned off first, otherwise
    // the reopening would be refused too. The objects then go in the order of their dependencies:
    // the column uses the function, and the trigger and the function use the exception and the
    // sequence, which Firebird will not drop while they are in use.
    const auto cleared = qScopeGuard([&] {
        if (Query(other, "SELECT GEN_ID(G_TEST_REFUSE, 0) FROM RDB$DATABASE").open().field(0).asInteger() > 0)
            refuse(false);
        other.disconnect();
        if (!DM->IsConnected)
            DM->OpenDatabase();
        execAll({"ALTER TABLE FDOS DROP TEST_REFUSE", "DROP TRIGGER T_TEST_REFUSE", "DROP FUNCTION F_TEST_REFUSE",
                 "DROP EXCEPTION E_TEST_REFUSE", "DROP SEQUENCE G_TEST_REFUSE"});
    });
    QTemporaryDir target;
    const struct {
        const char *place;
        std::function<void()> act;
    } cases[] = {
        {"the main window staying open after Annuler",
         [&] {
             // Two boxes follow each other: the question, cancelled, and then the refusal met when
             // the closed connection is opened again. The window has to stay even though it now
             // has no connection.
             Modal::answer(pressButton("Annuler"));
             Modal::answer(pressButton("OK"));
             EXPECT_FALSE(main->close());
             EXPECT_TRUE(main->isVisible());
         }},
        {"the reopening after a backup",
         [&] {
             // The answers are queued inside the window's handler, in the order they are needed:
             // the folder, then one OK for the failed backup and one for the refused reopening.
             // gbak connects to the same database, so the connection trigger stops it as well.
             Modal::answer(run([&](QWidget *w) {
                 auto *dlg = static_cast<TfrmSaveRestore *>(w);
                 Modal::answer(typeFileName(target.path()));
                 Modal::answer(pressButton("OK"));
                 Modal::answer(pressButton("OK"));
                 dlg->btnSave->click();
                 dlg->btnClose->click();
             }));
             main->RunCommand("mnSave");
         }},
        {"the company's header",
         [] {
             // Here the connection is already open, so the trigger is not concerned. The refusal
             // comes from the computed column of FDOS, whose function raises the exception when
             // the record is read.
             Modal::answer(pressButton("OK"));
             ReadCompanyHeader();
         }},
        {"a report's preview",
         [] {
             Modal::answer(pressButton("OK"));
             rpt::Report report;
             // The query fails inside the report's own preparation step, so Preview() has to catch
             // the error, tell it, and stop there. Reaching OnPreview would mean a report shown
             // without its rows.
             report.BeforePrint = [](rpt::Report &, bool &) { Query(DM->db(), "SELECT * FROM FDOS").open(); };
             report.OnPreview = [](rpt::Report &, std::shared_ptr<rpt::PreparedReport>) {
                 ADD_FAILURE() << "previewed although its rows could not be read";
             };
             report.Preview();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.place);
        Modal::clearHistory();
        // A scenario may leave the program without a connection, the first one for instance. It is
        // opened again while the refusal is still off; after refuse(true) this call would itself
        // be refused, outside the scenario being tested.
        if (!DM->IsConnected)
            DM->OpenDatabase();
        refuse(true);
        c.act();
        refuse(false);
        // The place's own message: the sentence, then the engine's text under it.
        int told = 0;
        // Exactly one message may have both the sentence and the engine's text. A backup stopped
        // by the refusal shows a second box that quotes the engine too, but opens with another
        // sentence, so it is not counted; only its first line is checked.
        for (const QString &m : shownMessages()) {
            if (m.startsWith(refused) && m.contains(engine))
                ++told;
            // Whatever else tells of the refusal (a failed backup's log) opens in French too.
            if (m.contains(engine)) {
                // Messages break their lines with either a carriage return or a line feed, so the
                // first line ends at whichever comes first.
                const QString firstLine = m.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
                EXPECT_FALSE(firstLine.contains(QStringLiteral("exception")) || firstLine.startsWith(QStringLiteral("gbak")))
                    << m.toStdString();
            }
        }
        EXPECT_EQ(told, 1) << shownMessages().join(u'|').toStdString();
    }
}

TEST_F(ProgramDbTest, NoQuestionWithAServerOrWithoutConnection)
{
    // A filled server address means that the database is not on this station, and the closing then
    // asks nothing. No answer is queued, so a question would be an error of its own.
    ServerAddress = QStringLiteral("192.0.2.1");
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(shownMessages().isEmpty());

    start();
    // Only the flag is changed; start() has just opened a real connection. It is put back at the
    // end because TearDown() still works with this data module.
    DM->IsConnected = false;
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(shownMessages().isEmpty());
    DM->IsConnected = true;
}

TEST_F(ProgramDbTest, CompanyHeaderIsLoadedWhenShown)
{
    // The header is read when the program starts, hence the restart after the update. R.C shows
    // only its label here, so the label is part of the stored text even with no number behind it.
    // FDOS is not among the tables TearDown() empties, so the last line clears the two columns by
    // hand.
    exec("UPDATE FDOS SET STATUT='SARL Station El Baraka', VILLE='Blida'");
    start();
    EXPECT_EQ(CompanyHeader.STATUT, QStringLiteral("SARL Station El Baraka"));
    EXPECT_EQ(CompanyHeader.VILLE, QStringLiteral("Blida"));
    EXPECT_EQ(CompanyHeader.RC, QStringLiteral("R.C : "));
    exec("UPDATE FDOS SET STATUT='', VILLE=NULL");
}

// --- a station left idle ---------------------------------------------------------------

// The program idle on its main window, or on a list of documents, holds no writing
// transaction: another station's day of saves on one row leaves no chain of old versions.
TEST_F(ProgramDbTest, AStationIdleOnItsMainWindowOrAListHoldsBackNoOtherStationsRecordVersions)
{
    // The case measures the versions of a single record, so it first makes sure that there is just
    // one row for the update to touch.
    ASSERT_EQ(count("FDOS"), 1);
    Database other;
    other.setPath(DM->db().path());
    other.setUser(DM->db().user());
    other.setPassword(DbPassword);
    other.connect();
    const QString update = QStringLiteral("UPDATE FDOS SET VILLE = 'Blida'");

    EXPECT_FALSE(DM->db().inTransaction());
    // Asked through the second connection, so the answer is the server's view and not only what
    // the program believes of itself. Firebird keeps the old versions of a record as long as a
    // transaction might need them; one left open here would make them pile up with each update of
    // the other station.
    EXPECT_EQ(WritingTransactionsOf(DM->db(), other), 0);
    qint64 versions = BackVersionsAfterUpdates(other, "FDOS", update);
    // A negative figure means that the count could not be read, which must fail and not pass as
    // "few versions". One version is allowed, since the last update can leave the one before it
    // until the next visit to the record.
    EXPECT_GE(versions, 0) << "the statistics tool gave no figure";
    EXPECT_LE(versions, 1);

    bool shown = false;
    // The measure is repeated while the list is open, so it is made inside the window's handler:
    // RunCommand returns only after the window has closed. `shown` proves that the handler met the
    // invoice list and not some other window.
    Modal::answer(run([&](QWidget *w) {
        shown = QLatin1String(w->metaObject()->className()) == QLatin1String("TfrmListFact");
        EXPECT_FALSE(DM->db().inTransaction());
        EXPECT_EQ(WritingTransactionsOf(DM->db(), other), 0);
        versions = BackVersionsAfterUpdates(other, "FDOS", update);
        w->close();
    }));
    main->RunCommand("mnListFact");
    EXPECT_TRUE(shown);
    EXPECT_GE(versions, 0) << "the statistics tool gave no figure";
    EXPECT_LE(versions, 1);
    exec("UPDATE FDOS SET VILLE=NULL");
}

// --- what each command opens -------------------------------------------------------------

namespace {

// The window each command of the main window opens, and for the code tables what the list
// is given: table, key column, caption, rights key and whether it follows NO_ORD.
struct Dispatch {
    // Entries with only two values leave `table` null, and the test then checks the window's class
    // alone. The code tables need more because they share one class: "TfrmListTable" would not
    // tell Taxes from Familles Clients, but the table name and the caption do.
    const char *command, *windowClass;
    const char *table = nullptr, *idColumn = nullptr, *caption = nullptr;
    bool noOrd = false;
};

const Dispatch kDispatch[] = {
    {"mnListCarb", "TfrmListCarb"},
    {"mnFamCarb", "TfrmListTable", "T_FAM_CARB", "ID_FAM", "Familles Carburants"},
    {"mnTypeCarb", "TfrmListTable", "T_TYPE_CARB", "ID_TYPE", "Types de Carburants", true},
    {"mnTaxes", "TfrmListTable", "T_TAXES", "ID_TAXE", "Taxes"},
    {"mnListCuve", "TfrmListCuve"},
    {"mnListCompteur", "TfrmListCompteur"},
    {"mnPompiste", "TfrmListPompiste"},
    {"mnGrpPpiste", "TfrmListGrpPpiste"},
    {"mnTac", "TfrmListTac"},
    {"mnType_Tac", "TfrmListTable", "T_FAM_TAC", "ID_FAM", "Familles Tacs"},
    {"mnTypeMoney", "TfrmListType_Money"},
    {"mnListArt", "TfrmListArticle"},
    {"mnFamille", "TfrmListTable", "FFAM", "ID_FAM", "Familles Articles"},
    {"mnComptes", "TfrmListTable", "T_BNQ", "ID_BNQ", "Comptes Bancaires"},
    {"mnWilaya", "TfrmListWilaya"},
    {"mnDossier", "TfrmDossier"},
    {"mnIndex", "TfrmIndex"},
    {"mnListIndex", "TfrmListIndex"},
    {"mnListVcr_P", "TfrmListVCR_P"},
    {"Achatdecarburant1", "TfrmHA_Carb"},
    {"ListingdesBLs1", "TfrmListHA_Carb"},
    {"mnListBL", "TfrmListBL"},
    {"mnListDep", "TfrmListDep"},
    {"mnFam_Dep", "TfrmListTable", "FFAM_DEP", "ID_FAM", "Familles Dépenses"},
    {"mnListDepot", "TfrmListDepot"},
    {"mnListBord", "TfrmListBord"},
    {"mnmvt_Stk_Carb", "TfrmListMvtStk_Carb"},
    {"mnInventDet_Carb", "TfrmInventDet_Carb"},
    {"mnInventGen_Carb", "TfrmInvent_Carb"},
    {"mnEtatStkByCarb", "TfrmEtatStkByCarb"},
    {"mnRegulStock", "TfrmListMvtStk"},
    {"mnInventG", "TfrmInvent"},
    {"mnInventDet", "TfrmInventDet"},
    {"mnListFact", "TfrmListFact"},
    {"mnListVCR", "TfrmListVCR"},
    {"mnSitClient", "TfrmSitClient"},
    {"mnListClient", "TfrmListClient"},
    {"mnFam_Fcl", "TfrmListTable", "T_FAM_CL", "ID_FAM", "Familles Clients"},
    {"mnListHA", "TfrmListHA"},
    {"mnListVFR", "TfrmListVFR"},
    {"mnSitFour", "TfrmSitFour"},
    {"mnFournisseur", "TfrmListFour"},
    {"mnSave", "TfrmSaveRestore"},
    {"mnRestore", "TfrmSaveRestore"},
    {"mnUsers", "TfrmListUsers"},
    {"APropos2", "TfrmSplashEx"},
};

} // namespace

TEST_F(ProgramDbTest, EachCommandOpensItsOwnWindowOrIsDisabled)
{
    QStringList opened;
    for (const Dispatch &d : kDispatch) {
        SCOPED_TRACE(d.command);
        QAction *item = main->MenuItem(d.command);
        ASSERT_NE(item, nullptr);
        // A hidden item cannot be chosen (Qt turns it off): its command is run as the
        // windows that reach it would.
        const bool hidden = !item->isVisible();
        // An item counts as built when its command is available if it is hidden, or when it is
        // enabled if it is visible. Otherwise the registry must have no entry for it, so an item
        // cannot be greyed out while a window stands behind it.
        if (hidden ? !main->CommandAvailable(d.command) : !item->isEnabled()) {
            // Not built yet: nothing behind it, and the item says so.
            EXPECT_FALSE(WindowRegistry::IsRegistered(d.command));
            continue;
        }
        QString shownClass;
        // The handler runs while the window is open and must close it, otherwise the trigger below
        // would not return. If no window opens, shownClass stays empty and the comparison after
        // the trigger fails with the command's name in the trace.
        Modal::answer(run([&](QWidget *w) {
            shownClass = QString::fromLatin1(w->metaObject()->className());
            EXPECT_EQ(w->parentWidget(), main.get());
            // A window just opened holds no writing transaction while the user looks at it.
            EXPECT_FALSE(DM->db().inTransaction());
            if (auto *list = qobject_cast<TfrmListTable *>(w); list && d.table) {
                EXPECT_EQ(list->TableName, QString::fromLatin1(d.table));
                EXPECT_EQ(list->IdColumn, QString::fromLatin1(d.idColumn));
                EXPECT_EQ(list->LabelColumn, QStringLiteral("LIBELLE"));
                EXPECT_EQ(list->ListCaption, QString::fromUtf8(d.caption));
                // The rights key is the command's own name, so a right given on a menu item
                // applies to the list behind it.
                EXPECT_EQ(list->RightsKey, QString::fromLatin1(d.command));
                EXPECT_EQ(list->NoOrdMode, d.noOrd);
            }
            // The same list classes also serve to pick a row for another window. Opened from the
            // menu or the toolbar they must be in their plain mode.
            if (auto *list = qobject_cast<TListWindow *>(w)) {
                EXPECT_FALSE(list->PickerMode);
            }
            // The two commands open one class, so the visible button is what tells them apart:
            // saving for mnSave, restoring for mnRestore, with the other one hidden.
            if (auto *backup = qobject_cast<TfrmSaveRestore *>(w)) {
                const bool saving = QLatin1String(d.command) == QLatin1String("mnSave");
                EXPECT_EQ(backup->btnSave->isVisible(), saving);
                EXPECT_EQ(backup->btnRestore->isVisible(), !saving);
            }
            w->close();
        }));
        if (hidden)
            main->RunCommand(d.command);
        else
            item->trigger();
        EXPECT_EQ(shownClass, QString::fromLatin1(d.windowClass));
        opened << d.command;
        // Opening a window asks no question and shows no message (an unknown rights key
        // would).
        EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
        Modal::clearHistory();
    }
    // The toolbar's buttons: the sales invoice window itself, the rest as their items.
    const struct {
        const char *button, *windowClass;
    } buttons[] = {{"btnIndex", "TfrmIndex"},         {"btnBon", "TfrmListFact"},        {"btnFact", "TFrmFact"},
                   {"btnClient", "TfrmListClient"},   {"btnArticle", "TfrmListArticle"}, {"btnHA", "TfrmListHA_Carb"}};
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.button);
        auto *button = child<QToolButton>(main.get(), b.button);
        ASSERT_NE(button, nullptr);
        // A disabled button is skipped here, but the list of names checked after the loop makes
        // sure that the buttons expected to work were really opened.
        if (!button->isEnabled())
            continue;
        QString shownClass;
        Modal::answer(run([&](QWidget *w) {
            shownClass = QString::fromLatin1(w->metaObject()->className());
            EXPECT_FALSE(DM->db().inTransaction());
            if (auto *list = qobject_cast<TListWindow *>(w)) {
                EXPECT_FALSE(list->PickerMode);
            }
            w->close();
        }));
        button->click();
        EXPECT_EQ(shownClass, QString::fromLatin1(b.windowClass));
        opened << b.button;
    }
    EXPECT_TRUE(opened.contains(QLatin1String("btnClient")));
    EXPECT_TRUE(opened.contains(QLatin1String("btnArticle")));
    EXPECT_TRUE(opened.contains(QLatin1String("btnHA")));
    EXPECT_TRUE(opened.contains(QLatin1String("btnFact")));
    EXPECT_TRUE(opened.contains(QLatin1String("btnBon")));
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();

    // What this build holds behind the menu at least.
    for (const char *built : {"mnListCarb", "mnFamCarb", "mnListArt", "mnListClient", "mnFournisseur", "mnDossier",
                              "mnSave", "mnRestore", "APropos2", "mnListDep", "mnFam_Dep", "mnListDepot",
                              "mnmvt_Stk_Carb", "mnInventDet_Carb", "mnInventGen_Carb", "mnEtatStkByCarb",
                              "Achatdecarburant1", "ListingdesBLs1", "mnListVCR", "mnListVFR", "mnSitClient",
                              "mnSitFour", "mnListFact", "mnListHA", "mnListBL"})
        EXPECT_TRUE(opened.contains(QLatin1String(built))) << built;
    // Every item of the menu that opens a window is in the table above.
    for (const MainMenuEntry &e : MainMenuEntries()) {
        // Guards the table against new menu items. Left out are entries without an action,
        // commands not available, the top menus, and the print items, which have a case of their
        // own below. A new command that opens a window fails here until it is added to kDispatch.
        if (!e.hasAction || !main->CommandAvailable(e.name) || main->TopMenu(e.name)
            || QLatin1String(e.parent ? e.parent : "") == QLatin1String("Imprimer1"))
            continue;
        // These commands act without opening a window of their own from the table, the two stock
        // recounts among them, so they are accepted by name.
        const bool inPlace = QStringList{"Quitter1", "Configurationdelimprimante1", "mnChangerImage", "mnRestaurerImage",
                                         "mnUpdStk_Carb", "mnMajQteStk"}
                                 .contains(QLatin1String(e.name));
        bool listed = false;
        for (const Dispatch &d : kDispatch)
            listed = listed || QLatin1String(d.command) == QLatin1String(e.name);
        EXPECT_TRUE(inPlace || listed) << e.name;
    }
    // The stock menu's windows.
    for (const char *built : {"mnRegulStock", "mnInventG", "mnInventDet"})
        EXPECT_TRUE(opened.contains(QLatin1String(built))) << built;
}

TEST_F(ProgramDbTest, PrintItemsAskTheirPeriodThenShowTheirReport)
{
    // Two suppliers, so that the id 2 expected later can come only from choosing "Sonatrach" and
    // not from taking the first row of the list.
    execAll({"INSERT INTO FFR (ID_FOUR, NOM) VALUES (1, 'Naftal')", "INSERT INTO FFR (ID_FOUR, NOM) VALUES (2, 'Sonatrach')",
             "INSERT INTO T_FAM_CARB (ID_FAM, LIBELLE) VALUES (4, 'Gasoil')"});
    // The three flags say which fields of the period dialog are enabled for the report: start
    // date, fuel family and supplier. The end date has no flag because every report asks for it.
    const struct {
        const char *item, *caption;
        bool startDate, fuelFamily, supplier;
    } cases[] = {
        {"mnPrintRecap_J", "Récap. Journalière", false, false, false},
        {"mnPrintReg_VRS", "Registre des Versements", false, false, false},
        {"mnPrintFicheStock", "Fiche de Stock", true, false, false},
        {"mnPrintConsCarb", "Etat de consommation de carburant", true, true, false},
        {"mnPrintChifAff", "Chiffre d'affaires", true, false, false},
        {"mnPrintSit_Livraison", "Situation des livraisons", true, false, true},
        {"mnPrintRecette_J", "Recette journalière", true, false, false},
    };
    // Every report of the menu stands behind its item; each is put back after the test.
    const QStringList built{"mnPrintConsCarb",  "mnPrintRecette_J", "mnPrintFicheStock", "mnPrintChifAff",
                            "mnPrintSit_Livraison", "mnPrintRecap_J", "mnPrintReg_VRS"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        // The real opener is kept because the case removes it and puts a counting one in its
        // place. Each change of the registry is followed by UpdateCommands(), which brings the
        // menu items in line with what is registered.
        const WindowRegistry::ReportOpener registered = WindowRegistry::FindReport(c.item);
        EXPECT_EQ(bool(registered), built.contains(QLatin1String(c.item)));
        // Nothing behind the item: off.
        WindowRegistry::UnregisterReport(c.item);
        main->UpdateCommands();
        EXPECT_FALSE(main->CommandAvailable(c.item));
        EXPECT_FALSE(main->RunCommand(c.item));

        int shown = 0;
        WindowRegistry::ReportRequest got;
        // Stands in for the report: it notes the request and counts the calls. It also checks that
        // the period dialog is already destroyed, since a preview opened on top of it would be
        // blocked by or parented to a finished dialog.
        WindowRegistry::RegisterReport(c.item, [&](QWidget *owner, const WindowRegistry::ReportRequest &r) {
            EXPECT_EQ(owner, main.get());
            // The period dialog is gone before the report shows.
            EXPECT_EQ(main->findChild<TfrmGetDateDF *>(), nullptr);
            got = r;
            ++shown;
        });
        main->UpdateCommands();
        EXPECT_TRUE(main->MenuItem(c.item)->isEnabled());

        // Cancelled: no report.
        Modal::answer(pressKey(Qt::Key_Escape));
        main->MenuItem(c.item)->trigger();
        EXPECT_EQ(shown, 0);

        Modal::answer(onWindow<TfrmGetDateDF>([&](TfrmGetDateDF &dlg) {
            EXPECT_EQ(dlg.lReport->text(), QString::fromUtf8(c.caption));
            EXPECT_EQ(dlg.edDateD->date(), Today());
            EXPECT_EQ(dlg.edDateF->date(), Today());
            EXPECT_EQ(dlg.edDateD->isEnabled(), c.startDate);
            EXPECT_EQ(dlg.cmbCarb->isEnabled(), c.fuelFamily);
            EXPECT_EQ(dlg.cmbFour->isEnabled(), c.supplier);
            dlg.edDateD->setDate(QDate(2026, 3, 1));
            dlg.edDateF->setDate(QDate(2026, 3, 31));
            if (c.fuelFamily)
                dlg.cmbCarb->setCurrentIndex(dlg.cmbCarb->findText("Gasoil"));
            if (c.supplier) {
                dlg.cmbFour->setCurrentIndex(dlg.cmbFour->findText("Sonatrach"));
                // Qt emits activated only when a person picks an entry; setCurrentIndex() from
                // code does not. The dialog learns the supplier through this signal, so the test
                // emits it by hand.
                emit dlg.cmbFour->activated(dlg.cmbFour->currentIndex());
            }
            dlg.btnOk->click();
        }));
        main->MenuItem(c.item)->trigger();
        ASSERT_EQ(shown, 1);
        EXPECT_EQ(got.to, QDate(2026, 3, 31));
        // A report of one day takes the end date only.
        EXPECT_EQ(got.from, c.startDate ? QDate(2026, 3, 1) : QDate(2026, 3, 31));
        // Without a supplier field the request holds -1 and an empty name, so a report can tell
        // "not asked" from a real id.
        EXPECT_EQ(got.supplierId, c.supplier ? 2 : -1);
        EXPECT_EQ(got.supplierName, c.supplier ? QStringLiteral("Sonatrach") : QString());
        EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();

        WindowRegistry::UnregisterReport(c.item);
        if (registered)
            WindowRegistry::RegisterReport(c.item, registered);
        main->UpdateCommands();
        EXPECT_EQ(main->MenuItem(c.item)->isEnabled(), bool(registered));
    }
    // The print menu itself stays hidden.
    EXPECT_FALSE(main->TopMenu("Imprimer1")->menuAction()->isVisible());
}

// --- stock recounts --------------------------------------------------------------------

TEST_F(ProgramDbTest, FuelRecountFromPurchasesAdjustmentsAndReadings)
{
    // QTE of an adjustment already has its sign: SENS -1 goes with -30, and the recount adds it as
    // it is. Purchases are in hectolitres and the tanks in litres, so 12.5 counts as 1250. Two
    // rows are leftovers the recount has to delete: the reading with the negative id -5, and the
    // line of invoice 99, which has no header.
    execAll({
        "INSERT INTO T_CARB (ID_CARB, LIBELLE, QT_ST) VALUES (1, 'Gasoil', 999)",
        "INSERT INTO T_CARB (ID_CARB, LIBELLE, QT_ST) VALUES (2, 'Essence', 55)",
        "INSERT INTO T_CARB (ID_CARB, LIBELLE, QT_ST) VALUES (3, 'GPL', 77)",
        "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST) VALUES (10, 1, 'Cuve A', 20000, 5)",
        "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST) VALUES (11, 1, 'Cuve B', 20000, 8)",
        "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST) VALUES (12, 2, 'Cuve C', 10000, 123)",
        "INSERT INTO T_CPT (ID_CPT, ID_CUVE, LIBELLE) VALUES (100, 10, 'Pompe 1')",
        "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX, NO_TEAM) VALUES (1, 1, 100, 0, 600, 600, '2026-03-02', 1)",
        "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX, NO_TEAM) VALUES (2, 2, 100, 600, 1000, 400, '2026-03-02', 2)",
        "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX, NO_TEAM) VALUES (-5, 3, 100, 1000, 1050, 50, '2026-03-02', 3)",
        "INSERT INTO FENT_H (ID_FACT, NOFACT, ID_FOUR, MP, IS_CARB, AVOIR) VALUES (1, '000001', 1, 0, 1, 0)",
        "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, ID_CUVE, QTE, AVOIR) VALUES (1, 1, 1, 10, 12.5, 0)",
        "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, ID_CUVE, QTE, AVOIR) VALUES (99, 1, 1, 11, 5, 0)",
        "INSERT INTO MVT_STK_CARB (ID_MVT, ID_CUVE, SENS, QTE) VALUES (1, 10, -1, -30)",
        "INSERT INTO MVT_STK_CARB (ID_MVT, ID_CUVE, SENS, QTE) VALUES (2, 11, 1, 40)",
    });
    // Triggers have moved the stocks meanwhile; the recount sets them from the documents.
    EXPECT_TRUE(main->CommandAvailable("mnUpdStk_Carb"));
    EXPECT_TRUE(main->MenuItem("mnUpdStk_Carb")->isEnabled());
    main->MenuItem("mnUpdStk_Carb")->trigger();

    // 12.5 hl bought, -30 l adjusted, 1000 l read (the abandoned reading of 50 l is gone).
    EXPECT_EQ(value("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=10"), "220");
    // A purchase line whose invoice is missing is deleted first: only the adjustment stays.
    EXPECT_EQ(value("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=11"), "40");
    EXPECT_EQ(value("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=12"), "0");
    // A fuel's stock is the sum of its tanks as just recounted: 220 + 40 = 260 for Gasoil. Essence
    // has one tank without any document, so both the tank's 123 and the fuel's 55 become 0.
    EXPECT_EQ(value("SELECT QT_ST FROM T_CARB WHERE ID_CARB=1"), "260");
    EXPECT_EQ(value("SELECT QT_ST FROM T_CARB WHERE ID_CARB=2"), "0");
    EXPECT_EQ(value("SELECT QT_ST FROM T_CARB WHERE ID_CARB=3"), "77");  // no tank: kept
    // Three readings and two purchase lines went in; the two leftovers are gone for good and not
    // merely left out of the sums.
    EXPECT_EQ(count("F_INDEX"), 2);
    EXPECT_EQ(count("FDET_H"), 1);
    EXPECT_TRUE(shownMessages().isEmpty());
    // Committed: another connection sees it.
    Database other;
    other.setPath(DbPath);
    other.setUser(DbUser);
    other.connect();
    EXPECT_EQ(Query(other, "SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=10").open().field(0).asInteger(), 220);
}

// What a person does: through the window system, where a window that another one holds
// modal takes no input.
void clickAsAPerson(QWidget *w)
{
    QWindow *window = w->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    // The event is given to the native window and Qt finds the widget under the point, so a window
    // blocked by a modal one ignores it. An event sent straight to the widget would skip that
    // check. The widget's centre is therefore converted to the coordinates of its window.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, w->mapTo(w->window(), w->rect().center()));
}
void keyAsAPerson(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ASSERT_NE(w, nullptr);
    // A widget has a window handle only once its top window has been created on screen. A missing
    // one fails here instead of passing a null window to QTest.
    QWindow *window = w->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, key, modifiers);
}

// Runs `act` once, while the recount's loop has written the first of its rows (its
// clean-up before them) and not yet committed: when its progress bar moves, which is all
// that runs of the program meanwhile.
class InTheRecountLoop : public QObject {
public:
    // Installed on the application object, the filter sees the events of the objects in the main
    // thread before they do. That gives the test a foothold inside the recount, which otherwise
    // keeps control until it returns. The destructor takes the filter out again.
    explicit InTheRecountLoop(std::function<void()> act) : m_act(std::move(act)) { qApp->installEventFilter(this); }
    ~InTheRecountLoop() override { qApp->removeEventFilter(this); }
    bool done = false;

protected:
    // Returns false on each path, so no event is swallowed and the painting goes on. The bar's
    // value must have reached 1, which means that a first row has been written; a painting at 0
    // would be too early to prove that a cut undoes anything.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        TfrmInfos *infos = visibleInfos();
        if (done || !infos || !infos->pBar->isVisible() || infos->pBar->value() < 1)
            return false;
        // Set before the action runs: the action may cause another painting, which would come back
        // into this filter and run it a second time.
        done = true;
        EXPECT_TRUE(DM->db().inTransaction());
        m_act();
        return false;
    }

private:
    std::function<void()> m_act;
};

// The refusal of the tests: a trigger raising an exception of its own.
struct RefusingTrigger {
    // The exception is created before the trigger that raises it, and the destructor drops them
    // the other way round, because Firebird refuses to drop an exception still in use. The
    // condition limits the refusal to one row, so the rows before it are really written first.
    RefusingTrigger(const char *table, const char *condition)
    {
        ddl("CREATE EXCEPTION E_TEST_REFUSED 'refusé pour le test'");
        ddl(QStringLiteral("CREATE TRIGGER TEST_REFUSE FOR %1 ACTIVE BEFORE UPDATE AS "
                           "BEGIN IF (%2) THEN EXCEPTION E_TEST_REFUSED; END")
                .arg(QLatin1String(table), QLatin1String(condition)));
    }
    ~RefusingTrigger()
    {
        ddl(QStringLiteral("DROP TRIGGER TEST_REFUSE"));
        ddl(QStringLiteral("DROP EXCEPTION E_TEST_REFUSED"));
    }
    static void ddl(const QString &sql)
    {
        // The trigger's text is sent as it stands, without a search for parameters. The commit
        // makes the new object effective for the recount that follows.
        Query q(DM->db(), sql);
        q.setParamCheck(false);
        q.exec();
        DM->db().commit();
    }
};

TEST_F(ProgramDbTest, ARecountCutShortLeavesEveryStockAsItWas)
{
    // Esc and a forced log-off do not cut a recount short: it runs to its end, and the
    // log-off goes its way after it.
    enum class Cut { Esc, Refusal, RowLocked, LogOffThenEsc };
    struct Case {
        const char *name;
        bool fuel;
        Cut cut;
    };
    // Two kinds of ending: with Esc or a log-off the recount must finish whole, and with a refusal
    // or a locked row it must leave nothing changed. The log-off and lock cases are run on the
    // fuel recount only.
    const Case cases[] = {
        {"fuel, Esc in the loop", true, Cut::Esc},
        {"fuel, the server refuses a tank", true, Cut::Refusal},
        {"fuel, another station holds a tank", true, Cut::RowLocked},
        {"fuel, a forced log-off comes, then Esc", true, Cut::LogOffThenEsc},
        {"articles, Esc in the loop", false, Cut::Esc},
        {"articles, the server refuses an article", false, Cut::Refusal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Modal::clearHistory();
        if (c.fuel) {
            execAll({
                "INSERT INTO T_CARB (ID_CARB, LIBELLE, QT_ST) VALUES (1, 'Gasoil', 0)",
                "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST) VALUES (10, 1, 'Cuve A', 20000, 0)",
                "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST) VALUES (11, 1, 'Cuve B', 20000, 0)",
                "INSERT INTO T_CPT (ID_CPT, ID_CUVE, LIBELLE) VALUES (100, 10, 'Pompe 1')",
                "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX, NO_TEAM) VALUES (1, 1, 100, 0, 600, 600, '2026-03-02', 1)",
                // An abandoned reading: the clean-up's deletion gives its 50 l back to the tank.
                "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX, NO_TEAM) VALUES (-5, 2, 100, 600, 650, 50, '2026-03-02', 2)",
                "INSERT INTO FENT_H (ID_FACT, NOFACT, ID_FOUR, MP, IS_CARB, AVOIR) VALUES (1, '000001', 1, 0, 1, 0)",
                "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, ID_CUVE, QTE, AVOIR) VALUES (1, 1, 1, 10, 12.5, 0)",
                "INSERT INTO MVT_STK_CARB (ID_MVT, ID_CUVE, SENS, QTE) VALUES (1, 11, 1, 40)",
            });
            // Stocks that drifted: a whole recount would give 1250 - 600 = 650, 40 and 690.
            execAll({"UPDATE T_CUVE SET QT_ST=5 WHERE ID_CUVE=10", "UPDATE T_CUVE SET QT_ST=8 WHERE ID_CUVE=11",
                     "UPDATE T_CARB SET QT_ST=999"});
        } else {
            execAll({
                "INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (1, 'Huile moteur', 5)",
                "INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (2, 'Filtre', 5)",
                "INSERT INTO MVT_STK (ID_MVT, ID_ART, SENS, QTE) VALUES (1, 1, 1, 3)",
                // Leftovers the clean-up removes or puts right: a draft's line, an opening
                // stock below zero.
                "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, AVOIR) VALUES (-1, 1, 2, 7, 0)",
                "INSERT INTO T_STK_INIT (ID_ART, QTE, ID_CUVE) VALUES (2, -4, 0)",
            });
        }

        std::optional<RefusingTrigger> refusing;
        // Placed after the rows are prepared, since the UPDATE that sets tank 11 to 8 would
        // otherwise be refused itself. The row refused is the second one: the first has been
        // written by then, so the old value found in it later proves a rollback.
        if (c.cut == Cut::Refusal)
            refusing.emplace(c.fuel ? "T_CUVE" : "FART", c.fuel ? "NEW.ID_CUVE = 11" : "NEW.ID_ART = 2");
        std::optional<ShortWaits> shortLockWait;
        Database other;
        other.setPath(DbPath);
        other.setUser(DbUser);
        other.connect();
        if (c.cut == Cut::RowLocked) {
            // The first two waits are passed back as they are and only the third, the wait for a
            // lock, is shortened. The other station then changes tank 11 without committing, which
            // holds the row until the rollback after the recount.
            shortLockWait.emplace(Database::AnswerWaitMs, Database::ProbeTimeoutS, 1);
            Query(other, "UPDATE T_CUVE SET VOLUME=30000 WHERE ID_CUVE=11").exec();
        }
        bool alerted = false;
        const QMetaObject::Connection alerts = QObject::connect(&DM->ZIBEventAlerter1, &EventAlerter::eventAlert,
                                                                [&] { alerted = true; });
        // Declared before the recount is called and acting from within it. For the log-off case
        // the request is sent first and Esc pressed second, both while rows are written and not
        // committed.
        InTheRecountLoop act([&] {
            if (c.cut == Cut::LogOffThenEsc)
                requestLogOff(other);
            if (c.cut != Cut::Refusal && c.cut != Cut::RowLocked)
                keyAsAPerson(visibleInfos(), Qt::Key_Escape);
        });
        const bool whole = c.cut != Cut::Refusal && c.cut != Cut::RowLocked;
        // A box is expected only when the recount fails, so an answer is queued only then. In the
        // other cases any box would find no answer and show up as an error.
        if (!whole)
            Modal::answer(run([](QWidget *w) {
                // Told once the recount has ended: its window is gone.
                EXPECT_EQ(visibleInfos(), nullptr);
                pressButton("OK")(w);
            }));
        EXPECT_EQ(c.fuel ? StockRecount::RecountFuelStock(main.get()) : StockRecount::RecountArticleStock(main.get()),
                  whole);
        // The handler refers to a local of this round of the loop, so it is cut off before that
        // local goes out of scope. The rollback then frees tank 11, and dropping the trigger lets
        // the stocks be changed again by the next round.
        QObject::disconnect(alerts);
        other.rollback();
        refusing.reset();
        EXPECT_EQ(visibleInfos(), nullptr);
        EXPECT_TRUE(act.done);

        // No answer left over means that the expected box did come. The queue is emptied all the
        // same, so that a failure here does not hand its answer to the next case of the table.
        EXPECT_EQ(Modal::pendingAnswers(), 0);
        Modal::clearAnswers();
        const QStringList told = shownMessages();
        EXPECT_EQ(told.size(), whole ? 0 : 1) << told.join('|').toStdString();
        if (!whole) {
            EXPECT_TRUE(told.value(0).contains(QStringLiteral("n'ont pas été enregistrées"))) << told.value(0).toStdString();
            if (c.cut == Cut::Refusal) {
                EXPECT_TRUE(told.value(0).contains(QStringLiteral("refusé pour le test")));
            }
        }
        if (c.fuel && whole) {
            // 1250 bought - 600 read = 650, the tank's 40 comes from the adjustment alone, and the
            // fuel holds 650 + 40 = 690. The same figures after Esc or a log-off show that neither
            // one cut the work.
            EXPECT_EQ(value("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=10"), "650");
            EXPECT_EQ(value("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=11"), "40");
            EXPECT_EQ(value("SELECT QT_ST FROM T_CARB WHERE ID_CARB=1"), "690");
            EXPECT_EQ(count("F_INDEX"), 1) << "the abandoned reading is gone";
        } else if (!c.fuel && whole) {
            // 3 adjusted in; the draft's line gone, the opening stock below zero made 0.
            EXPECT_EQ(value("SELECT QT_ST FROM FART WHERE ID_ART=1"), "3");
            EXPECT_EQ(value("SELECT QT_ST FROM FART WHERE ID_ART=2"), "0");
            EXPECT_EQ(count("FDET"), 0);
            EXPECT_EQ(value("SELECT QTE FROM T_STK_INIT WHERE ID_ART=2"), "0");
        } else if (c.fuel) {
            // The drifted values are back, also for tank 10, which had been written before the
            // failure. The abandoned reading is back too, so the clean-up and the recount share
            // one transaction: either both stay or neither does.
            EXPECT_EQ(value("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=10"), "5");
            EXPECT_EQ(value("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=11"), "8");
            EXPECT_EQ(value("SELECT QT_ST FROM T_CARB WHERE ID_CARB=1"), "999");
            EXPECT_EQ(count("F_INDEX"), 2) << "the abandoned reading is still there";
        } else {
            // The same for the articles: article 1 keeps its 5 although it was written, and the
            // draft's line and the opening stock of -4 are as they were before the clean-up.
            EXPECT_EQ(value("SELECT QT_ST FROM FART WHERE ID_ART=1"), "5");
            EXPECT_EQ(value("SELECT QT_ST FROM FART WHERE ID_ART=2"), "5");
            EXPECT_EQ(count("FDET"), 1);
            EXPECT_EQ(value("SELECT QTE FROM T_STK_INIT WHERE ID_ART=2"), "-4");
        }
        if (c.cut == Cut::LogOffThenEsc) {
            // The log-off waited for the recount's end, then went its way.
            EXPECT_TRUE(waitFor([&] { return alerted || main->Disconnect_Timer->isActive(); }, 10000));
            EXPECT_TRUE(waitFor([&] { return main->Disconnect_Timer->isActive(); }, 10000));
            main->Disconnect_Timer->stop();
            EXPECT_EQ(count("T_LOG_OFF"), 0);
        }
        other.disconnect();
        // The rounds reuse the same ids within one case, so the tables are emptied here and not
        // left to TearDown(). The program is restarted if the log-off or a failure closed its
        // window.
        for (const char *table : {"F_INDEX", "FENT_H", "FDET_H", "MVT_STK_CARB", "T_CPT", "T_CUVE", "T_CARB", "FART",
                                  "T_STK_INIT", "FDET", "MVT_STK", "T_LOG_OFF", "T_LOGGING"})
            exec(QStringLiteral("DELETE FROM ") + table);
        if (!main->isVisible())
            start();
    }
}

TEST_F(ProgramDbTest, NothingElseOfTheProgramTakesInputDuringARecount)
{
    execAll({
        "INSERT INTO T_CARB (ID_CARB, LIBELLE, QT_ST) VALUES (1, 'Gasoil', 999)",
        "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST) VALUES (10, 1, 'Cuve A', 20000, 5)",
        "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST) VALUES (11, 1, 'Cuve B', 20000, 8)",
        "INSERT INTO MVT_STK_CARB (ID_MVT, ID_CUVE, SENS, QTE) VALUES (1, 10, 1, 300)",
    });
    // The customer list's button and the readings' key, each counting its openings.
    QHash<QString, int> opened;
    QHash<QString, WindowRegistry::Opener> kept;
    // The real openers are replaced by counters for the time of the case and put back by the
    // guard. The counters refer to a local map, so leaving them registered would let a later case
    // call into memory that is gone.
    for (const char *name : {"mnListClient", "mnIndex"}) {
        const QString command = QString::fromLatin1(name);
        kept.insert(command, WindowRegistry::Find(command));
        WindowRegistry::Register(command, [&opened, command](QWidget *) { ++opened[command]; });
    }
    const auto restore = qScopeGuard([&] {
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            if (it.value())
                WindowRegistry::Register(it.key(), it.value());
            else
                WindowRegistry::Unregister(it.key());
        }
        main->UpdateCommands();
    });
    main->UpdateCommands();
    main->show();
    QApplication::setActiveWindow(main.get());
    // A click and a key given while the recount works, as the window system queues them.
    const auto use = [&] {
        // Both inputs are queued as the window system would deliver them and not sent at once.
        // They can therefore be handled during the recount, if it lets them through, or after it,
        // and the test tells the two apart.
        queueClick(main->btnClient);
        queueKey(main.get(), Qt::Key_F8);
    };

    InTheRecountLoop act(use);
    EXPECT_TRUE(StockRecount::RecountFuelStock(main.get()));
    EXPECT_TRUE(act.done);
    // Checked as soon as the recount has returned and before the event loop runs again: anything
    // opened by now was opened during the recount.
    EXPECT_TRUE(opened.isEmpty()) << opened.keys().join(' ').toStdString();
    EXPECT_TRUE(Modal::history().isEmpty());
    // 300 l adjusted on the first tank, nothing on the second.
    EXPECT_EQ(value("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=10"), "300");
    EXPECT_EQ(value("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=11"), "0");
    EXPECT_EQ(value("SELECT QT_ST FROM T_CARB WHERE ID_CARB=1"), "300");

    // Once it has ended, what was given meanwhile takes effect, in order.
    QApplication::setActiveWindow(main.get());
    // The window is made active again first, since the progress window came in between and a key
    // goes to the active window. One opening of each shows that the input was held back, not lost,
    // and not doubled.
    ASSERT_TRUE(handleQueuedInput());
    EXPECT_EQ(opened, (QHash<QString, int>{{QStringLiteral("mnListClient"), 1}, {QStringLiteral("mnIndex"), 1}}));
}

TEST_F(ProgramDbTest, ArticleRecountOnADatabaseMadeByTheScript)
{
    // The sign of a sale line is kept as stored and the recount subtracts it, so the credit note's
    // -2 gives 0 - (-2) = 2 for article 3. Whether a purchase line counts depends on its header:
    // invoice 3 has IS_CARB 1, so its 100 is left out. The draft is recognised by the negative
    // invoice id.
    execAll({
        "INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (1, 'Huile moteur', 0)",
        "INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (2, 'Filtre', 42)",
        "INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (3, 'Lave-glace', 0)",
        "INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (4, 'Bougie', 9)",
        "INSERT INTO T_STK_INIT (ID_ART, QTE, ID_CUVE) VALUES (1, 10, 0)",
        "INSERT INTO T_STK_INIT (ID_ART, QTE, ID_CUVE) VALUES (4, -5, 0)",
        "INSERT INTO FENT (ID_FACT, NOFACT, ID_CLIENT, MP, AVOIR) VALUES (1, '000001', 1, 0, 0)",
        "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, AVOIR) VALUES (1, 1, 1, 3, 0)",
        "INSERT INTO FENT (ID_FACT, NOFACT, ID_CLIENT, MP, AVOIR) VALUES (2, '000002', 1, 0, 1)",
        "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, AVOIR) VALUES (2, 1, 3, -2, 1)",
        "INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, AVOIR) VALUES (-1, 1, 2, 7, 0)",
        "INSERT INTO FENT_H (ID_FACT, NOFACT, ID_FOUR, MP, IS_CARB, AVOIR) VALUES (2, '000002', 1, 0, 0, 0)",
        "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, QTE, AVOIR) VALUES (2, 1, 1, 5, 0)",
        "INSERT INTO FENT_H (ID_FACT, NOFACT, ID_FOUR, MP, IS_CARB, AVOIR) VALUES (3, '000003', 1, 0, 1, 0)",
        "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, QTE, AVOIR) VALUES (3, 1, 3, 100, 0)",
        "INSERT INTO MVT_STK (ID_MVT, ID_ART, SENS, QTE) VALUES (1, 1, -1, -1)",
    });
    main->MenuItem("mnMajQteStk")->trigger();
    EXPECT_TRUE(shownMessages().isEmpty());
    // 10 opening - 3 sold + 5 bought - 1 adjusted.
    EXPECT_EQ(value("SELECT QT_ST FROM FART WHERE ID_ART=1"), "11");
    // Named by no document (its draft line is gone first).
    EXPECT_EQ(value("SELECT QT_ST FROM FART WHERE ID_ART=2"), "0");
    // A credit note's return adds back; a fuel purchase line does not count.
    EXPECT_EQ(value("SELECT QT_ST FROM FART WHERE ID_ART=3"), "2");
    // A negative opening stock counts as 0.
    EXPECT_EQ(value("SELECT QT_ST FROM FART WHERE ID_ART=4"), "0");
    EXPECT_EQ(value("SELECT QTE FROM T_STK_INIT WHERE ID_ART=4"), "0");
    // Three sale lines went in. The draft's line is deleted, and the two that belong to invoices
    // stay.
    EXPECT_EQ(count("FDET"), 2);
}

// --- backup and restore ----------------------------------------------------------------

TEST_F(ProgramDbTest, BackupThenRestoreGivesBackEveryRow)
{
    // The accented name checks that the text comes back through backup and restore in the same
    // character set, and the stock of 12.5 that decimals do.
    execAll({"INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (1, 'Huile moteur', 12.5)",
             "INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (2, 'Pièce accentuée éàç', 3)"});
    QTemporaryDir target;
    // The log is shared with the earlier runs of the suite, so the check is that it grew, not that
    // it exists. A file not there yet gives 0.
    const qint64 logBefore = QFileInfo(Gbak::LogFileName()).size();

    // From the window: the folder is chosen, the file named after today.
    Modal::answer(run([&](QWidget *w) {
        auto *dlg = static_cast<TfrmSaveRestore *>(w);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Sauvegarde/restaure"));
        EXPECT_EQ(dlg->size(), QSize(281, 160));
        EXPECT_EQ(dlg->btnSave->text(), QStringLiteral("&Sauvegarder"));
        EXPECT_EQ(dlg->btnSave->toolTip(), QStringLiteral("Préparer la sauvegarde"));
        EXPECT_EQ(dlg->btnRestore->text(), QStringLiteral("&Restaurer"));
        EXPECT_EQ(dlg->btnRestore->toolTip(), QStringLiteral("Préparer la restauration"));
        EXPECT_EQ(dlg->btnClose->toolTip(), QStringLiteral("Fermer cet écran"));
        // The button left visible sits at the top.
        EXPECT_EQ(dlg->btnSave->geometry(), dlg->btnRestore->geometry());
        EXPECT_LT(dlg->btnSave->y(), dlg->btnClose->y());
        EXPECT_FALSE(dlg->pBar->isVisible());
        EXPECT_FALSE(dlg->btnRestore->isVisible());
        // The picker opens from the click below and blocks it, so its answer is queued beforehand.
        // typeFileName() returns an answer, which is called directly here because this handler
        // already has the dialog in hand.
        Modal::answer(run([&](QWidget *picker) {
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Choisir l'endroit où sauvegarder."));
            typeFileName(target.path())(picker);
        }));
        dlg->btnSave->click();
        dlg->btnClose->click();
    }));
    EXPECT_TRUE(main->RunCommand("mnSave"));
    const QString file = TfrmSaveRestore::BackupFileName(target.path(), Today());
    EXPECT_TRUE(file.endsWith(QStringLiteral("/Tarvik_DB_") + Today().toString("yyyyMMdd") + ".Fbk"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_GT(QFileInfo(Gbak::LogFileName()).size(), logBefore);
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
    EXPECT_TRUE(DM->db().connected());

    // The rows change after the backup.
    exec("DELETE FROM FART");
    // After this the table has one row that is not in the backup. Finding the two old rows later,
    // and a count of 2, therefore proves that the data was replaced and not merged or left alone.
    exec("INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (9, 'Après', 1)");

    // Restore from the window: three questions, the file chosen (any case of extension).
    QFile::rename(file, target.path() + "/copie.FBK");
    Modal::answer(run([&](QWidget *w) {
        auto *dlg = static_cast<TfrmSaveRestore *>(w);
        EXPECT_FALSE(dlg->btnSave->isVisible());
        // The four answers follow the restore step by step: a first yes, the choice of the file,
        // then two more questions. The file is chosen between the first and the second question,
        // so the last warning comes when it is known what will replace the data.
        Modal::answer(pressButton("&Oui"));
        Modal::answer(typeFileName(target.path() + "/copie.FBK"));
        Modal::answer(pressButton("&Oui"));
        Modal::answer(pressButton("&Oui"));
        dlg->btnRestore->click();
        dlg->btnClose->click();
    }));
    EXPECT_TRUE(main->RunCommand("mnRestore"));
    EXPECT_EQ(shownMessages(),
              (QStringList{QStringLiteral("Etes-vous sûr de vouloir procéder à la restauration ?"),
                           QStringLiteral("La base de données ne doit pas être en utilisation pendant la restauration.\r\r"
                                          "Etes-vous sûr de vouloir procéder à la restauration ?"),
                           QStringLiteral("Toutes les données actuelles seront remplacées par celles contenues dans le "
                                          "fichier sélectionné !\r\rProcéder à la restauration ?")}));
    for (const Modal::Record &r : Modal::history())
        if (r.kind == QLatin1String("message")) {
            EXPECT_EQ(r.caption, QStringLiteral("Confirmation"));
        }
    EXPECT_TRUE(DM->db().connected());
    EXPECT_EQ(count("FART"), 2);
    EXPECT_EQ(value("SELECT DESIG FROM FART WHERE ID_ART=2"), QStringLiteral("Pièce accentuée éàç"));
    EXPECT_EQ(value("SELECT QT_ST FROM FART WHERE ID_ART=1"), "12.5");
    // The replaced database is kept beside it.
    EXPECT_TRUE(QFile::exists(TfrmSaveRestore::PreviousDatabaseName()));
    // The backup is restored into a file of this name beside the database before it takes its
    // place. None may be left after a restore that went well.
    EXPECT_FALSE(QFile::exists(DbPath + ".restore"));
}

// While gbak runs with the program's connection closed, nothing of the program runs but its
// painting: a timer started before the run fires only once the action has ended, a call
// deferred to the loop runs after it, and a click given while the progress moves (on the
// window's own button, on the main window's) waits for its end: a backup from the window, a
// restore, the backup at the end.
TEST_F(ProgramDbTest, NoTimerAndNoClickRunsWhileTheDatabaseIsClosedForGbak)
{
    // The customer list's button, counting its openings.
    int opened = 0;
    bool running = false;
    const QString command = QStringLiteral("mnListClient");
    const WindowRegistry::Opener kept = WindowRegistry::Find(command);
    // Counts an opening only while a run is on. The click queued on the main window may take
    // effect after the run, which is correct, and must then not be counted as one that slipped
    // through.
    WindowRegistry::Register(command, [&opened, &running](QWidget *) { opened += running ? 1 : 0; });
    const auto restore = qScopeGuard([&] {
        if (kept)
            WindowRegistry::Register(command, kept);
        else
            WindowRegistry::Unregister(command);
        main->UpdateCommands();
    });
    main->UpdateCommands();
    main->show();
    ASSERT_TRUE(main->btnClient->isEnabled());

    int firedWhileRunning = 0;
    int firedAfter = 0;
    // Calls deferred to the event loop from another thread all along the run (as the
    // database's events are), each posted once the one before has run: none may run while
    // the database is closed for gbak.
    std::mutex deferredMutex;
    std::condition_variable deferredDone;
    bool posting = false;
    int deferredPosted = 0;
    int deferredRan = 0;
    int deferredWhileClosed = 0;
    // The call is posted from another thread and runs in the main one, where it notes whether the
    // database was closed at that moment. The connection is read before the lock is taken, and the
    // counters are changed under it because the posting thread reads them too.
    const auto deferOne = [&] {
        Later::Call(qApp, [&] {
            const bool closed = !DM->db().connected();
            std::lock_guard lock(deferredMutex);
            ++deferredRan;
            if (closed)
                ++deferredWhileClosed;
            deferredDone.notify_all();
        });
    };
    // Reads a counter under the lock. The checks use it because a call posted late in a run may
    // still be waiting to change the counters.
    const auto deferred = [&](auto read) {
        std::lock_guard lock(deferredMutex);
        return read();
    };
    QTimer ticking;
    ticking.setInterval(1);
    // One counter for each side of the run, chosen by `running`. A timer of one millisecond is due
    // many times over during a backup, so a single pass of the event loop within the run would
    // show in firedWhileRunning.
    QObject::connect(&ticking, &QTimer::timeout, [&] { ++(running ? firedWhileRunning : firedAfter); });
    // Runs `act`, the run starting with the first move of `bar`, where `clicks` are queued.
    const auto watched = [&](QProgressBar *bar, const QList<QWidget *> &clicks, const std::function<bool()> &act) {
        firedWhileRunning = firedAfter = 0;
        {
            std::lock_guard lock(deferredMutex);
            deferredRan = deferredWhileClosed = deferredPosted = 0;
        }
        std::thread poster;
        const QMetaObject::Connection moves = QObject::connect(bar, &QProgressBar::valueChanged, [&] {
            // exchange() gives the earlier value and sets the flag in one step, so the clicks are
            // queued and the thread started at the first move only, not at each step of the bar.
            if (std::exchange(running, true))
                return;
            for (QWidget *w : clicks)
                queueClick(w);
            posting = true;
            poster = std::thread([&] {
                std::unique_lock lock(deferredMutex);
                while (posting) {
                    ++deferredPosted;
                    // Called with the mutex held, which is possible because the call is only
                    // queued here; its body takes the same mutex later, in the main thread. The
                    // wait on the next line releases the mutex, and so lets that body run before
                    // another call is posted.
                    deferOne();
                    deferredDone.wait(lock, [&] { return !posting || deferredRan == deferredPosted; });
                }
            });
        });
        ticking.start();
        const bool ok = act();
        {
            // The flag is changed under the lock so that the thread cannot miss the signal between
            // its test and its wait. It must be told to stop before the join: the main thread is
            // held in join() and cannot run the last call posted, so a thread waiting for that
            // call would never end.
            std::lock_guard lock(deferredMutex);
            posting = false;
            deferredDone.notify_all();
        }
        // When the progress never moved, no thread was started and there is nothing to join; the
        // expectation on `running` then reports it.
        if (poster.joinable())
            poster.join();
        QObject::disconnect(moves);
        EXPECT_TRUE(running) << "the progress never moved";
        running = false;
        return ok;
    };

    // The window of `command`, its run given from its `button` and its questions answered.
    const auto fromTheWindow = [&](const char *command, QPushButton *TfrmSaveRestore::*button,
                                   const QList<Modal::Answer> &answers) {
        // `button` is a pointer to member, so one helper serves both the saving and the restoring
        // button. The run takes place inside the window's handler, with its questions answered
        // from the queue. The click on the close button is the telling one: let through, it would
        // close the window in the middle of gbak's work.
        Modal::answer(run([&](QWidget *w) {
            auto *dlg = static_cast<TfrmSaveRestore *>(w);
            for (const Modal::Answer &a : answers)
                Modal::answer(a);
            watched(dlg->pBar, {dlg->btnClose, main->btnClient}, [&] {
                (dlg->*button)->click();
                return true;
            });
            EXPECT_TRUE(dlg->isVisible()) << "a click given during the run closed the window";
            // Given during the run, the click on "Fermer" closes the window once it has ended.
            EXPECT_TRUE(handleQueuedInput());
            EXPECT_FALSE(dlg->isVisible());
        }));
        EXPECT_TRUE(main->RunCommand(QString::fromLatin1(command)));
    };

    QTemporaryDir target;
    const QString file = TfrmSaveRestore::BackupFileName(target.path(), Today());
    // The order counts: the restore reads the file that the backup before it has made. Each
    // scenario goes through watched(), so the checks in the loop apply to the three alike.
    const struct {
        const char *name;
        int questions;  // the messages asked before the run, all answered yes
        std::function<void()> run;
    } cases[] = {
        {"a backup from the window", 0,
         [&] {
             fromTheWindow("mnSave", &TfrmSaveRestore::btnSave, {typeFileName(target.path())});
             EXPECT_TRUE(QFile::exists(file));
         }},
        {"a restore from the window", 3,
         [&] {
             fromTheWindow("mnRestore", &TfrmSaveRestore::btnRestore,
                           {pressButton("&Oui"), typeFileName(file), pressButton("&Oui"), pressButton("&Oui")});
             EXPECT_TRUE(QFile::exists(TfrmSaveRestore::PreviousDatabaseName()));
         }},
        {"the backup at the end", 0,
         [&] {
             TfrmAutoSave saving(main.get());
             saving.show();
             EXPECT_TRUE(watched(saving.pBar, {main->btnClient}, [&] { return saving.RunAutoBackup(); }));
             QDir(TfrmAutoSave::WeekdayFolder(Today())).removeRecursively();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Modal::clearHistory();
        c.run();
        EXPECT_EQ(firedWhileRunning, 0);
        // The timer is alive: it fires once the action has ended.
        EXPECT_TRUE(QTest::qWaitFor([&] { return firedAfter > 0; }, 10000));
        // The deferred calls all ran, and none while gbak had the database closed.
        EXPECT_GT(deferred([&] { return deferredPosted; }), 0);
        // The last call posted may still be pending when the run ends, so the loop is given time
        // to bring the two figures together. The check on calls made while closed comes after it
        // and so covers that last one too.
        EXPECT_TRUE(QTest::qWaitFor([&] { return deferred([&] { return deferredRan == deferredPosted; }); }, 10000));
        EXPECT_EQ(deferred([&] { return deferredWhileClosed; }), 0)
            << deferredWhileClosed << " of " << deferredPosted;
        // Stopped before the next scenario, which resets the counters and starts it again.
        ticking.stop();
        EXPECT_EQ(opened, 0);
        EXPECT_TRUE(DM->db().connected());
        EXPECT_EQ(shownMessages().size(), c.questions) << shownMessages().join('|').toStdString();
    }
}

// The box says in French that the backup failed, then gives gbak's own words on lines of
// their own below the sentence.
TEST_F(ProgramDbTest, AFailedBackupShowsGbaksTextOnItsOwnLinesUnderTheSentence)
{
    TfrmSaveRestore dlg(main.get());
    QString shown;
    // The text is read from the error window's label, since this case is about the lines the user
    // sees. The window's first button then closes it; without that BackupTo() would not return.
    Modal::answer(onWindow<TfrmError>([&shown](TfrmError &box) {
        shown = box.lError->text();
        box.Buttons.first()->click();
    }));
    EXPECT_FALSE(dlg.BackupTo("/nonexistent-folder/x.fbk"));
    ASSERT_EQ(shownMessages().size(), 1);
    const QStringList lines = shown.split(u'\n');
    // At least three lines: the sentence, an empty one, and the first of gbak's own. The assertion
    // comes before the indexes below, which would be out of range on a shorter text.
    ASSERT_GE(lines.size(), 3) << shown.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("La sauvegarde a échoué !"));
    EXPECT_TRUE(lines[1].isEmpty()) << shown.toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("gbak"))) << shown.toStdString();
}

TEST_F(ProgramDbTest, AFailingBackupIsReportedAsFailed)
{
    TfrmSaveRestore dlg(main.get());
    Modal::answer(pressButton("OK"));
    EXPECT_FALSE(dlg.BackupTo("/nonexistent-folder/x.fbk"));
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_TRUE(shownMessages()[0].startsWith(QStringLiteral("La sauvegarde a échoué !")));
    // Longer than the sentence with its line breaks, so some explanation follows it. The checks
    // after it cover the window's return to use: connection open, buttons enabled, progress bar
    // hidden.
    EXPECT_GT(shownMessages()[0].size(), QStringLiteral("La sauvegarde a échoué !\r\r").size());
    EXPECT_TRUE(DM->db().connected());
    EXPECT_TRUE(dlg.btnSave->isEnabled());
    EXPECT_TRUE(dlg.btnClose->isEnabled());
    EXPECT_FALSE(dlg.pBar->isVisible());
}

TEST_F(ProgramDbTest, ATruncatedBackupLeavesTheLiveDatabaseUntouched)
{
    exec("INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (1, 'Huile moteur', 4)");
    QTemporaryDir target;
    const QString full = target.path() + "/full.fbk";
    TfrmSaveRestore dlg(main.get());
    ASSERT_TRUE(dlg.BackupTo(full));
    // Added after the backup. If the truncated file had replaced the live data, even in part, this
    // row would be gone and the count of 2 at the end would fail.
    exec("INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (2, 'Depuis', 1)");
    QFile in(full);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray half = in.read(in.size() / 2);
    QFile out(target.path() + "/half.fbk");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(half);
    out.close();
    // An earlier restore in the same folder may have left this file. It is removed so that finding
    // none at the end means that this restore never moved the live database aside.
    QFile::remove(TfrmSaveRestore::PreviousDatabaseName());

    // RestoreFrom() is called directly, so the first of the window's three questions is not asked:
    // two yeses remain, then the OK on the failure. That makes the three messages counted below.
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("OK"));
    EXPECT_FALSE(dlg.RestoreFrom(target.path() + "/half.fbk"));
    ASSERT_EQ(shownMessages().size(), 3);
    EXPECT_TRUE(shownMessages()[2].startsWith(QStringLiteral("La restauration a échoué !")));
    EXPECT_TRUE(DM->db().connected());
    EXPECT_EQ(count("FART"), 2);
    EXPECT_FALSE(QFile::exists(TfrmSaveRestore::PreviousDatabaseName()));
    EXPECT_FALSE(QFile::exists(DbPath + ".restore"));
}

TEST_F(ProgramDbTest, RestoreRefusesOtherFilesAndStopsAtNo)
{
    TfrmSaveRestore dlg(main.get());
    QTemporaryDir target;
    QFile zip(target.path() + "/old.zip");
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.write("PK");
    zip.close();
    // One yes and the file are enough. A file with another extension ends the restore without a
    // word, so a second question would find no answer waiting.
    Modal::answer(pressButton("&Oui"));
    Modal::answer(typeFileName(target.path() + "/old.zip"));
    dlg.btnRestoreClick();
    EXPECT_EQ(shownMessages().size(), 1);  // only the first question

    Modal::clearHistory();
    Modal::answer(pressButton("&Oui"));
    Modal::answer(pressButton("&Non"));
    // The file named does not exist, and need not: the no to the second question stops the restore
    // before the file is used.
    EXPECT_FALSE(dlg.RestoreFrom(target.path() + "/any.fbk"));
    EXPECT_EQ(shownMessages().size(), 2);
    EXPECT_TRUE(DM->db().connected());

    // A station that uses a server does neither.
    ServerAddress = QStringLiteral("192.0.2.1");
    Modal::clearHistory();
    Modal::answer(pressButton("OK"));
    Modal::answer(pressButton("OK"));
    // On a station with a server address each click ends in one box, before any file dialog. The
    // two OK answers are therefore all that is queued.
    dlg.btnSaveClick();
    dlg.btnRestoreClick();
    EXPECT_EQ(shownMessages(), (QStringList{QStringLiteral("La sauvegarde de la base de données ne se fait que sur le serveur !"),
                                            QStringLiteral("La restauration de la base de données ne se fait que sur le serveur !")}));
    ServerAddress.clear();
}

TEST_F(ProgramDbTest, AFolderThatTakesNoFileIsAskedForAgain)
{
    TfrmSaveRestore dlg(main.get());
    // /proc is a folder of the kernel in which no file can be created, even by an administrator.
    // OK on the message leads to another try, which meets the same refusal, and Annuler ends it:
    // the message is shown twice, and the folder is chosen once.
    Modal::answer(typeFileName("/proc"));
    Modal::answer(pressButton("OK"));
    Modal::answer(pressButton("Annuler"));
    dlg.btnSaveClick();
    EXPECT_EQ(shownMessages(), (QStringList{QStringLiteral("Insérer une disquette dans le lecteur SVP."),
                                            QStringLiteral("Insérer une disquette dans le lecteur SVP.")}));
}

TEST_F(ProgramDbTest, ExitBackupsOverwriteTheOldestOfAFullRing)
{
    const QString folder = TfrmAutoSave::WeekdayFolder(Today());
    ASSERT_TRUE(QDir().mkpath(folder));
    // The same naming as the ring of the program, with the year of ExerciseYear, so the files made
    // here are taken for its own earlier backups.
    auto file = [&](int n) { return folder + QStringLiteral("Tarvik_%1_%2.fbk").arg(ExerciseYear).arg(n); };
    // Ten backups of earlier weeks, _0 written first.
    QDateTime written = Now().addDays(-70);
    for (int n = 0; n <= 9; ++n) {
        QFile f(file(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.flush();
        f.setFileTime(written.addSecs(60 * n), QFileDevice::FileModificationTime);
    }
    TfrmAutoSave saving(main.get());
    EXPECT_EQ(saving.windowTitle(), QStringLiteral("Sauvegarde"));
    EXPECT_EQ(saving.size(), QSize(392, 70));
    EXPECT_EQ(saving.lPbar->text(), QStringLiteral("Sauvegarde en cours... Patientez"));
    ASSERT_TRUE(saving.RunAutoBackup());
    // The old files hold three bytes, so the size tells which one was replaced: above 1000 is a
    // real backup, 3 is untouched. The first run takes _0 and gives it the present time, which
    // leaves _1 as the oldest for the second run.
    EXPECT_GT(QFileInfo(file(0)).size(), 1000);
    EXPECT_EQ(QFileInfo(file(1)).size(), 3);
    // Now _1 is the oldest.
    ASSERT_TRUE(saving.RunAutoBackup());
    EXPECT_GT(QFileInfo(file(1)).size(), 1000);
    for (int n = 2; n <= 9; ++n)
        EXPECT_EQ(QFileInfo(file(n)).size(), 3) << n;
    // Two backups were made and there are still ten files: a full ring overwrites and does not
    // grow.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 10);
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
    EXPECT_TRUE(DM->db().connected());
    QDir(folder).removeRecursively();
}

TEST(BackupNameTest, AWindowBackupIsNamedAfterTheDay)
{
    // The two calls differ in the folder's trailing slash, which must be neither doubled nor
    // missing in the result. Month and day are padded to two digits, as 0305 for 5 March, so the
    // names sort by date.
    EXPECT_EQ(TfrmSaveRestore::BackupFileName("/media/cle", QDate(2026, 3, 5)),
              QStringLiteral("/media/cle/Tarvik_DB_20260305.Fbk"));
    EXPECT_EQ(TfrmSaveRestore::BackupFileName("/media/cle/", QDate(2026, 11, 25)),
              QStringLiteral("/media/cle/Tarvik_DB_20261125.Fbk"));
}

TEST(AutoSaveRingTest, TenNamesThenTheOldestInTurn)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // A plain test without the fixture, so it resets the globals itself, before and after, and
    // sets only the year that the names use.
    ResetGlobals();
    ExerciseYear = 2026;
    auto name = [](int n) { return QStringLiteral("Tarvik_2026_%1.fbk").arg(n); };
    QDateTime clock(QDate(2026, 3, 2), QTime(20, 0));
    auto write = [&](const QString &file) {
        QFile f(folder + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();  // before the time is set: a later write would set it to now
        // Each file is dated one minute after the one before, by a clock of the test. Files
        // written within the same moment could share a time, and the oldest would then be a matter
        // of chance.
        clock = clock.addSecs(60);
        f.setFileTime(clock, QFileDevice::FileModificationTime);
    };
    // An empty folder starts at _0; then _1, _2 ...
    for (int n = 0; n < 10; ++n) {
        // The name is asked for before each write, so the answer depends only on the files there
        // so far: with _0 to _3 present it is _4. Asking creates nothing, which the write after it
        // does.
        ASSERT_EQ(TfrmAutoSave::NextBackupName(folder, true), name(n));
        write(name(n));
    }
    // All ten there, _0 the oldest: _0, then _1 ... _9, then _0 again.
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}) {
        // Two names past a full turn. After _9 has been rewritten, _0 is the oldest again, so the
        // choice follows the files' times and not a count kept somewhere.
        ASSERT_EQ(TfrmAutoSave::NextBackupName(folder, true), name(n));
        write(name(n));
    }
    // A folder that does not exist is treated as an empty one. The second argument chooses the
    // extension: .fbk when true, .zip when false.
    EXPECT_EQ(TfrmAutoSave::NextBackupName(dir.path() + "/empty/", false), QStringLiteral("Tarvik_2026_0.zip"));
    // 2 March 2026 is a Monday and the 8th the Sunday of the same week. The folders have French
    // names whatever the system's language, lie under the program's folder, and end with a slash
    // so that a file name can be added directly.
    EXPECT_EQ(TfrmAutoSave::WeekdayFolder(QDate(2026, 3, 2)), AppPath + "Lundi/");
    EXPECT_EQ(TfrmAutoSave::WeekdayFolder(QDate(2026, 3, 8)), AppPath + "Dimanche/");
    ResetGlobals();
}

namespace {

// During the forced log-off's warning the windows take what the user gives them: a card
// being typed is saved by a click on "Valider" before the program closes.
TEST_F(ProgramDbTest, ACardIsSavedDuringTheForcedLogOffsWarning)
{
    exec("INSERT INTO FCL (ID_CLIENT, NOM, ADR, ID_WIL, OLDSOLDE, CREDIT_MAX, ID_FAM) VALUES (3, 'BENALI', 'Oran', 16, 0, 0, -1)");
    // FCL is not among the tables that TearDown() empties, so the case deletes its client itself.
    // The guard is declared before the card and thus runs after the card is destroyed, when no
    // window works on that row any more.
    const auto gone = qScopeGuard([&] {
        if (DM)
            exec("DELETE FROM FCL WHERE ID_CLIENT = 3");
    });
    auto card = std::make_unique<TfrmClient>();
    card->CurrentId = 3;
    card->show();
    QApplication::processEvents();
    // Puts the card into its editing state, "E". The address is then changed in the field only:
    // until the card is posted, the database still has 'Oran'.
    card->btnModif->click();
    ASSERT_EQ(card->EditMode(), QStringLiteral("E"));
    card->edAdr->setText(QStringLiteral("Tlemcen"));

    // Once the warning shows, the clerk clicks "Valider" on the card.
    bool clicked = false;
    QTimer look;
    // The warning opens from the event and the test has no call of its own at that moment, so a
    // timer looks for it every millisecond. The flag is set before the click because handling the
    // click can let this timer fire again.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (clicked || !visibleInfos())
            return;
        clicked = true;
        // The click goes through the window system, so it has an effect only if the warning leaves
        // the card usable. A warning that blocked the other windows would leave the card in its
        // editing state and fail the checks below.
        clickThroughWindow(card->btnPost);
    });
    look.start(1);
    Database other;
    other.setPath(DbPath);
    other.setUser(DbUser);
    other.connect();
    requestLogOff(other);
    ASSERT_TRUE(waitFor([&] { return main->Disconnect_Timer->isActive(); }, 20000));
    look.stop();
    EXPECT_TRUE(clicked) << "the warning never showed";
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join(u'|').toStdString();
    // Posting took the card from "E" back to "B". The address is then read through the other
    // connection, which sees committed data only, so the save was complete before the program
    // would have closed.
    EXPECT_EQ(card->EditMode(), QStringLiteral("B"));
    EXPECT_EQ(Query(other, "SELECT ADR FROM FCL WHERE ID_CLIENT = 3").open().field(0).asString(), QStringLiteral("Tlemcen"));
    other.disconnect();
    // Stopped so that the closing it announces does not happen while the case's objects are being
    // destroyed.
    main->Disconnect_Timer->stop();
}

} // namespace
