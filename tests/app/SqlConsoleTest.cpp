// The SQL console on the shared data module's database: run buttons, the three ways of
// running a text and their status panels, the history, scripts with their own terminator,
// a script that fails half-way, loading a file and printing the result grid.
#include "forms/BaseForm.h"
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "app/frmSql.h"
#include "reports/frmPreview.h"
#include "platform/report/ReportView.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <memory>
#include <stdexcept>

using namespace test;

namespace {

// Drives a TfrmSql window through its own buttons, menu items and keys, then compares what the
// window shows with what the database holds. run() puts a text in the editor and clicks a button;
// the outcome is read from the grid, the status panels and the history of boxes shown, and then
// from the tables through scalar() and region(). Answers to boxes are queued before the action
// that opens them, in the order in which the boxes come. The connection is shared between the
// cases, and its T_WIL is expected to have 48 rows with their usual names, so a case that commits
// a change has to put it back itself.
const QRegularExpression Clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));

// SET TERM makes ^ the terminator, so that the semicolons inside the procedure's body do not cut
// the statement in pieces; the last line puts the semicolon back. It is an instruction for the
// tool that splits a script, not SQL that the server understands. The procedure returns one row,
// 41 + 1 = 42.
const char *const ProcedureScript =
    "SET TERM ^ ;\n"
    "CREATE PROCEDURE P_CONSOLE_TEST RETURNS (N INTEGER) AS\n"
    "BEGIN\n"
    "  N = 41 + 1;\n"
    "  SUSPEND;\n"
    "END ^\n"
    "SET TERM ; ^\n";

// Each case gets a new console and a program folder of its own, while dm and its database outlive
// the case.
class SqlConsole : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
        // A static of the window's class, so it stays at 0 for the cases that follow as well.
        TfrmSql::SqlProcPauseMs = 0;
        oldAppPath = AppPath;
        // The program's folder is a global: the console's file dialog opens there, and files a
        // case looks for are looked for there. The old value is kept for TearDown.
        AppPath = folder.path();
        console = std::make_unique<TfrmSql>();
        console->show();
        // The console is made active and the events of its showing are handled here, before a case
        // sends it keys or asks for its focus.
        QApplication::setActiveWindow(console.get());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The console goes first, while AppPath and the connection are still those it was working
        // with. The rollback then drops what the case left uncommitted; what was committed stays
        // in the shared database.
        console.reset();
        AppPath = oldAppPath;
        dm->Rollback();
        WindowTest::TearDown();
    }
    // Static, so that the local clean-up structs inside the cases can call it from their
    // destructors. dm is null until the first SetUp has run.
    static Database &db() { return dm->MAIN_DB; }
    // Takes the first field of the first row, so it suits queries that give a row in every case,
    // such as a COUNT. It reads on the console's own connection and would also see writes not yet
    // committed: cases commit or roll back first when they want to know what was stored.
    static qint64 scalar(const QString &sql) { return Query(db(), sql).open().field(0).asInteger(); }
    // Does not test for a missing row: the id has to exist.
    static QString region(int id)
    {
        Query q(db(), QStringLiteral("SELECT LIBELLE FROM T_WIL WHERE ID_WIL=:ID"));
        q.setParam(QStringLiteral("ID"), id);
        return q.open().field(QStringLiteral("LIBELLE")).asString();
    }

    // A disabled button fails the test without a click, but the ASSERT leaves this helper only:
    // the caller goes on with its own checks.
    void run(QPushButton *button, const QString &text)
    {
        console->Memo1->setPlainText(text);
        ASSERT_TRUE(button->isEnabled());
        button->click();
    }
    // Runs `text` with `button` and expects the error box: returns its text.
    QString runFailing(QPushButton *button, const QString &text)
    {
        // Boxes of earlier runs may still be in the history, so the new one is recognised by the
        // count: one more than before, no fewer and no more.
        const qsizetype before = Modal::history().size();
        // Queued before the click, because the box opens and is answered while the click is still
        // being handled. The test:: is needed: inside this class, run alone means the member
        // above.
        Modal::answer(test::run([](QWidget *w) {
            // With TARVIK_SHOTS set to a folder, a picture of the box is saved there before OK
            // closes it.
            if (qEnvironmentVariableIsSet("TARVIK_SHOTS"))
                w->grab().save(qEnvironmentVariable("TARVIK_SHOTS") + QStringLiteral("/console_error.png"));
            pressButton(QStringLiteral("OK"))(w);
        }));
        run(button, text);
        const QList<Modal::Record> &shown = Modal::history();
        // The size is compared first, so last() is reached only when the list has an entry. After
        // a failure the empty text returned makes the callers' contains() checks fail too.
        if (shown.size() != before + 1 || shown.last().kind != QLatin1String("error")) {
            ADD_FAILURE() << "no error box for " << text.toStdString();
            return {};
        }
        return shown.last().text;
    }
    // Panels 1 to 3 must each hold a time with two digits in every part: 08:05:59 passes, 8:05:59
    // does not. Only the form is checked, not the value. Failed runs are held to this as well as
    // successful ones.
    void expectTimed()
    {
        EXPECT_TRUE(Clock.match(console->stBar->panelText(1)).hasMatch()) << console->stBar->panelText(1).toStdString();
        EXPECT_TRUE(Clock.match(console->stBar->panelText(2)).hasMatch());
        EXPECT_TRUE(Clock.match(console->stBar->panelText(3)).hasMatch());
        EXPECT_EQ(console->stBar->panelText(4), QString());
    }
    int gridRows() const { return console->grdSQL->model()->rowCount(); }

    static inline TDM *dm = nullptr;
    TempProgramFolder folder;
    QString oldAppPath;
    std::unique_ptr<TfrmSql> console;
};

} // namespace

TEST_F(SqlConsole, RunsWaitForSomeNonBlankText)
{
    EXPECT_EQ(console->windowTitle(), QStringLiteral("SQL"));
    EXPECT_EQ(console->size(), QSize(611, 480));
    EXPECT_EQ(console->stBar->panelCount(), 5);
    EXPECT_EQ(console->focusWidget(), console->Memo1);
    // Gives six flags, the three buttons and then the three menu items, so that one comparison
    // shows that a button and its menu item do not differ.
    auto runnable = [&] {
        QList<bool> on;
        for (QPushButton *b : {console->btnOpen, console->btnExec, console->btnSqlProc})
            on << b->isEnabled();
        for (QAction *a : {console->mnOpen, console->mnExec, console->mnProcessor})
            on << a->isEnabled();
        return on;
    };
    const QList<bool> none(6, false), all(6, true);
    EXPECT_EQ(runnable(), none);
    EXPECT_FALSE(console->btnPrior->isEnabled());
    EXPECT_FALSE(console->btnNext->isEnabled());
    // Spaces, a Return and a Tab leave the editor without a visible character, and the runs stay
    // disabled; the single S typed next enables all six.
    QTest::keyClicks(console->Memo1, QStringLiteral("   "));
    QTest::keyClick(console->Memo1, Qt::Key_Return);
    QTest::keyClick(console->Memo1, Qt::Key_Tab);
    EXPECT_EQ(runnable(), none);
    QTest::keyClicks(console->Memo1, QStringLiteral("S"));
    EXPECT_EQ(runnable(), all);
    console->Memo1->clear();
    EXPECT_EQ(runnable(), none);
    EXPECT_EQ(AttachedPopupMenu(console.get()), console->PopMenu);
    QStringList items;
    for (QAction *a : console->PopMenu->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items, (QStringList{"Ouvrir", "Exécuter", "Processor", "Charger un fichier", "Sauvegarder", "Vers MS Excel",
                                  "Imprimer"}));
    // Esc in the editor closes the console.
    QTest::keyClick(console->Memo1, Qt::Key_Escape);
    // Checked last, since the console is hidden from here on.
    EXPECT_FALSE(console->isVisible());
}

TEST_F(SqlConsole, SaveAndExcelAreOfferedAndChangeNothing)
{
    // Rows, a count and a text are there before the items are triggered, so that a change to one
    // of them would show.
    run(console->btnOpen, QStringLiteral("SELECT * FROM T_WIL"));
    ASSERT_EQ(gridRows(), 48);
    const qsizetype shownBefore = Modal::history().size();
    for (QAction *item : {console->mnSave, console->mnExcel}) {
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
        item->trigger();
    }
    EXPECT_EQ(console->Memo1->toPlainText(), QStringLiteral("SELECT * FROM T_WIL"));
    EXPECT_EQ(gridRows(), 48);
    EXPECT_EQ(console->stBar->panelText(0), QStringLiteral("48 Records"));
    EXPECT_EQ(Modal::history().size(), shownBefore);
    // The listing covers the program folder itself, not its subfolders.
    EXPECT_TRUE(QDir(folder.path()).entryList(QStringList{QStringLiteral("*.sql"), QStringLiteral("*.xls*")},
                                              QDir::Files).isEmpty());
}

TEST_F(SqlConsole, OpenShowsTheRowsAndTheirCountExecEmptiesThem)
{
    run(console->btnOpen, QStringLiteral("SELECT * FROM T_WIL"));
    EXPECT_EQ(gridRows(), 48);
    EXPECT_EQ(console->stBar->panelText(0), QStringLiteral("48 Records"));
    expectTimed();
    // Fetched once and used again after the next run: these checks rely on the grid keeping the
    // same model object and only changing its content.
    const QAbstractItemModel *m = console->grdSQL->model();
    EXPECT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("LIBELLE"));
    if (qEnvironmentVariableIsSet("TARVIK_SHOTS"))
        console->grab().save(qEnvironmentVariable("TARVIK_SHOTS") + QStringLiteral("/console.png"));

    // A query of other columns shows those columns.
    run(console->btnOpen, QStringLiteral("SELECT COUNT(*) AS N, MAX(ID_WIL) AS TOP_ID FROM T_WIL"));
    EXPECT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("TOP_ID"));
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("48"));
    // The panel counts the rows of the result, not the value in them: COUNT(*) gives 48 in a
    // single row, hence 1.
    EXPECT_EQ(console->stBar->panelText(0), QStringLiteral("1 Records"));

    // A statement run through Exec is committed; the grid and the count are emptied.
    run(console->btnExec, QStringLiteral("UPDATE T_WIL SET LIBELLE='CONSOLE' WHERE ID_WIL=48"));
    EXPECT_EQ(gridRows(), 0);
    EXPECT_EQ(console->stBar->panelText(0), QString());
    expectTimed();
    // Without a commit by Exec this rollback would bring the old name back, and the next check
    // would read RELIZANE.
    db().rollback();
    EXPECT_EQ(region(48), QStringLiteral("CONSOLE"));
    // The change was committed, so TearDown's rollback cannot undo it: the name is put back by a
    // second committed run.
    run(console->btnExec, QStringLiteral("UPDATE T_WIL SET LIBELLE='RELIZANE' WHERE ID_WIL=48"));
    EXPECT_TRUE(Modal::history().isEmpty());
}

TEST_F(SqlConsole, PriorAndNextStepThroughTheTextsRun)
{
    // RDB$DATABASE is Firebird's system table of one row, so these run without the program's
    // tables; the number makes each text recognisable in the history.
    const QString a = QStringLiteral("SELECT 1 FROM RDB$DATABASE"), b = QStringLiteral("SELECT 2 FROM RDB$DATABASE"),
                  c = QStringLiteral("SELECT 3 FROM RDB$DATABASE");
    run(console->btnOpen, a);
    EXPECT_FALSE(console->btnPrior->isEnabled()) << "the only text run is the one shown";
    run(console->btnExec, b);
    run(console->btnOpen, c);
    // Texts run through Open and through Exec go into the same list, in the order they were run.
    EXPECT_EQ(console->History, (QStringList{a, b, c}));
    EXPECT_TRUE(console->btnPrior->isEnabled());
    EXPECT_FALSE(console->btnNext->isEnabled());

    console->btnPrior->click();
    EXPECT_EQ(console->Memo1->toPlainText(), b);
    console->btnPrior->click();
    EXPECT_EQ(console->Memo1->toPlainText(), a);
    EXPECT_TRUE(console->btnNext->isEnabled());
    EXPECT_FALSE(console->btnPrior->isEnabled());
    console->btnNext->click();
    console->btnNext->click();
    EXPECT_EQ(console->Memo1->toPlainText(), c);
    EXPECT_FALSE(console->btnNext->isEnabled());

    // Scripts are not kept; a text run after stepping back goes to the end, and the place
    // moves one step from where it was.
    run(console->btnSqlProc, QStringLiteral("SELECT 4 FROM RDB$DATABASE;"));
    EXPECT_EQ(console->History.size(), 3);
    console->btnPrior->click();
    console->btnPrior->click();
    // Two steps back from c (index 2) led to a (index 0). The new text is added at index 3, but
    // the place moves only from 0 to 1, so the Next below goes to index 2 and shows c, not the
    // text just run. The trailing space makes the new text differ from a.
    run(console->btnOpen, a + QStringLiteral(" "));
    EXPECT_EQ(console->History.size(), 4);
    EXPECT_EQ(console->HistoryPos, 1);
    console->btnNext->click();
    EXPECT_EQ(console->Memo1->toPlainText(), c);
}

TEST_F(SqlConsole, ScriptWithItsOwnTerminatorRunsAsAScriptOnly)
{
    // Firebird stores unquoted names in upper case, so the name is looked up in that form.
    const QString exists = QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME='P_CONSOLE_TEST'");
    // Exec hands the script over without splitting it, and the server stops at a word it does not
    // know.
    const QString shown = runFailing(console->btnExec, QString::fromLatin1(ProcedureScript));
    EXPECT_TRUE(shown.contains(QStringLiteral("Token unknown"))) << shown.toStdString();
    EXPECT_EQ(console->stBar->panelText(0), QString());
    expectTimed();
    EXPECT_EQ(scalar(exists), 0);

    // Removes the error box of the run above, so that an empty history afterwards speaks for the
    // script alone.
    Modal::clearHistory();
    run(console->btnSqlProc, QString::fromLatin1(ProcedureScript));
    EXPECT_TRUE(Modal::history().isEmpty());
    expectTimed();
    // A procedure created but not committed would disappear here, and the count would be 0.
    db().rollback();
    EXPECT_EQ(scalar(exists), 1) << "the script is committed";
    run(console->btnOpen, QStringLiteral("SELECT N FROM P_CONSOLE_TEST"));
    EXPECT_EQ(console->grdSQL->model()->data(console->grdSQL->model()->index(0, 0)).toString(), QStringLiteral("42"));
    // The script committed its procedure, so it has to be dropped for the cases that share this
    // database.
    run(console->btnExec, QStringLiteral("DROP PROCEDURE P_CONSOLE_TEST"));
    EXPECT_EQ(scalar(exists), 0);
}

TEST_F(SqlConsole, ServerErrorIsShownAndChangesNothing)
{
    // Puts 48 rows and their count on screen, so that the empty panel after each failure shows
    // that the old count was cleared.
    run(console->btnOpen, QStringLiteral("SELECT * FROM T_WIL"));
    // WHER is misspelt on purpose: the statement is refused while it is parsed, before it reaches
    // a row, and the message has to name the word.
    QString shown = runFailing(console->btnExec, QStringLiteral("UPDATE T_WIL SET LIBELLE='X' WHER ID_WIL=1"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Token unknown"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("WHER"))) << shown.toStdString();
    EXPECT_EQ(console->stBar->panelText(0), QString());
    expectTimed();

    shown = runFailing(console->btnOpen, QStringLiteral("SELECT * FROM T_NOWHERE"));
    EXPECT_TRUE(shown.contains(QStringLiteral("T_NOWHERE"))) << shown.toStdString();
    EXPECT_EQ(gridRows(), 0);
    EXPECT_EQ(console->stBar->panelText(0), QString()) << "no count of the rows of an earlier query";
    expectTimed();

    // Open of a statement without rows runs nothing.
    shown = runFailing(console->btnOpen, QStringLiteral("UPDATE T_WIL SET LIBELLE='X' WHERE ID_WIL=1"));
    EXPECT_FALSE(shown.isEmpty());
    // A commit, not a rollback: had the refused UPDATE run and been left pending, it would now be
    // stored and region 1 would read X.
    db().commit();
    EXPECT_EQ(region(1), QStringLiteral("ADRAR"));
}

TEST_F(SqlConsole, ScriptFailingHalfWayLeavesNothingOfItsEarlierStatements)
{
    // Statements 1 and 2 succeed, 3 names a table that does not exist and 4 is not reached. The
    // box has to give the number counted from 1, the statement's text, the server's reason and the
    // fact that the earlier work was undone.
    const QString shown = runFailing(console->btnSqlProc, QStringLiteral(
        "INSERT INTO T_WIL (ID_WIL, CODE, LIBELLE) VALUES (90, '90', 'ESSAI CONSOLE');\n"
        "UPDATE T_WIL SET LIBELLE='CHANGEE' WHERE ID_WIL=1;\n"
        "INSERT INTO T_NOWHERE (ID) VALUES (1);\n"
        "INSERT INTO T_WIL (ID_WIL, CODE, LIBELLE) VALUES (91, '91', 'APRES');\n"));
    EXPECT_TRUE(shown.contains(QStringLiteral("instruction n° 3"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("INSERT INTO T_NOWHERE (ID) VALUES (1)")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Table unknown"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("annulées")));
    EXPECT_EQ(console->stBar->panelText(0), QString());
    expectTimed();

    // Whichever window commits next stores nothing of the script.
    db().commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_WIL")), 48);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_WIL WHERE ID_WIL IN (90, 91)")), 0);
    EXPECT_EQ(region(1), QStringLiteral("ADRAR"));
}

// A script stopped by a failure on this side (not the server's refusal) is rolled back whole
// as well: the error box shows, and nothing of it is left for the next window's save.
TEST_F(SqlConsole, AScriptStoppedOnThisSideLeavesNothingPending)
{
    int statements = 0;
    // Called as the script writes. The second call throws an ordinary C++ exception in place of a
    // server error, with a first write already behind it.
    db().setWriteObserver([&] {
        if (++statements == 2)
            throw std::runtime_error("Mémoire insuffisante.");
    });
    const QString shown = runFailing(console->btnSqlProc, QStringLiteral(
        "INSERT INTO T_WIL (ID_WIL, CODE, LIBELLE) VALUES (90, '90', 'ESSAI CONSOLE');\n"
        "UPDATE T_WIL SET LIBELLE='CHANGEE' WHERE ID_WIL=1;\n"
        "INSERT INTO T_WIL (ID_WIL, CODE, LIBELLE) VALUES (91, '91', 'APRES');\n"));
    // Taken off before anything else uses the shared connection: the lambda refers to the local
    // counter, which is gone once this case ends.
    db().setWriteObserver({});
    // Two calls and no more: the script did not go on to its third statement.
    EXPECT_EQ(statements, 2);
    EXPECT_TRUE(shown.contains(QStringLiteral("Mémoire insuffisante."))) << shown.toStdString();
    // Asked before the commit below, which would itself end a transaction the console had left
    // open.
    EXPECT_FALSE(db().inTransaction());
    EXPECT_FALSE(db().unitRunning());

    // Whichever window commits next stores nothing of the script.
    db().commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_WIL")), 48);
    EXPECT_EQ(region(1), QStringLiteral("ADRAR"));
}

// The order of the two cases matters: the second leaves a committed row behind, so the count of 48
// in the first holds only if it runs before.
TEST_F(SqlConsole, ScriptFailureTellsHowMuchOfTheScriptWasUndone)
{
    struct Case {
        const char *script;
        const char *told;
        int regions;   // rows of T_WIL once whichever window commits next has committed
    };
    // In the second script COMMIT is counted as an instruction too: INSERT is 1, COMMIT 2, UPDATE
    // 3 and the failing INSERT 4. Row 90 is stored by the COMMIT, which makes 48 + 1 = 49 rows,
    // while the UPDATE after it is undone.
    const Case cases[] = {
        {"INSERT INTO T_NOWHERE (ID) VALUES (1);\n"
         "INSERT INTO T_WIL (ID_WIL, CODE, LIBELLE) VALUES (90, '90', 'ESSAI');\n",
         "instruction n° 1 du script", 48},
        {"INSERT INTO T_WIL (ID_WIL, CODE, LIBELLE) VALUES (90, '90', 'GARDEE');\n"
         "COMMIT;\n"
         "UPDATE T_WIL SET LIBELLE='CHANGEE' WHERE ID_WIL=1;\n"
         "INSERT INTO T_NOWHERE (ID) VALUES (1);\n",
         "instruction n° 4 du script", 49},
    };
    // A destructor, so that row 90 is removed however the case is left. It runs before TearDown,
    // while the connection is there; the rollback comes first so that the commit stores the
    // deletion and nothing left pending.
    struct DropRegion90 {
        ~DropRegion90()
        {
            db().rollback();
            Query(db(), QStringLiteral("DELETE FROM T_WIL WHERE ID_WIL=90")).exec();
            db().commit();
        }
    } dropRegion90;
    // Matched to the cases by index: the first script had changed nothing before it failed, the
    // second had a COMMIT behind it.
    const char *endings[] = {"Le script n'a rien modifié.",
                             "Les instructions exécutées depuis son dernier COMMIT ont été annulées."};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QString shown = runFailing(console->btnSqlProc, QString::fromUtf8(cases[i].script));
        EXPECT_TRUE(shown.contains(QString::fromUtf8(cases[i].told))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QString::fromUtf8(endings[i]))) << shown.toStdString();
        db().commit();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_WIL")), cases[i].regions);
        EXPECT_EQ(region(1), QStringLiteral("ADRAR"));
    }
    EXPECT_EQ(region(90), QStringLiteral("GARDEE")) << "what the script committed itself stays";
}

TEST_F(SqlConsole, NoRunLeavesATransactionOpen)
{
    // What a second station reads: only what is committed.
    Database other;
    // Opens the same database on a connection of its own. The console's connection sees its own
    // uncommitted writes and could not tell them from stored ones.
    other.setPath(db().path());
    other.setUser(db().user());
    other.setPassword(DbPassword);
    other.connect();
    auto regionElsewhere = [&](int id) {
        Query q(other, QStringLiteral("SELECT LIBELLE FROM T_WIL WHERE ID_WIL=:ID"));
        q.setParam(QStringLiteral("ID"), id);
        const DataSet ds = q.open();
        return ds.isEmpty() ? QStringLiteral("<none>") : ds.field(QStringLiteral("LIBELLE")).asString();
    };
    // Undoes what the successful runs commit: row 90 and the names of regions 48 and 1. Being
    // declared after the second connection, it is destroyed before it, and it also runs when an
    // ASSERT ends the case early.
    struct PutBack {
        ~PutBack()
        {
            db().rollback();
            Query(db(), QStringLiteral("DELETE FROM T_WIL WHERE ID_WIL=90")).exec();
            Query(db(), QStringLiteral("UPDATE T_WIL SET LIBELLE='RELIZANE' WHERE ID_WIL=48")).exec();
            Query(db(), QStringLiteral("UPDATE T_WIL SET LIBELLE='ADRAR' WHERE ID_WIL=1")).exec();
            db().commit();
        }
    } putBack;

    enum Button { Open, Exec, SqlProc };
    struct Case {
        const char *name;
        Button button;
        const char *text;
        bool fails;
        int region;            // the region the run writes
        const char *stored;    // its name as another station then reads it
    };
    // The failures are the server's at run time, once the statement has begun to write.
    const Case cases[] = {
        {"Exec of a row without its code", Exec, "INSERT INTO T_WIL (ID_WIL, CODE, LIBELLE) VALUES (90, NULL, 'SANS CODE')",
         true, 90, "<none>"},
        {"Open of a write with rows that fails", Open,
         "INSERT INTO T_WIL (ID_WIL, CODE, LIBELLE) VALUES (90, NULL, 'SANS CODE') RETURNING ID_WIL", true, 90, "<none>"},
        {"SqlProc of a script failing after a write", SqlProc,
         "UPDATE T_WIL SET LIBELLE='SCRIPT' WHERE ID_WIL=1;\n"
         "INSERT INTO T_WIL (ID_WIL, CODE, LIBELLE) VALUES (90, NULL, 'SANS CODE');\n",
         true, 1, "ADRAR"},
        {"Exec of an update", Exec, "UPDATE T_WIL SET LIBELLE='CONSOLE' WHERE ID_WIL=48", false, 48, "CONSOLE"},
        {"Open of a write with rows", Open,
         "INSERT INTO T_WIL (ID_WIL, CODE, LIBELLE) VALUES (90, '90', 'ESSAI CONSOLE') RETURNING ID_WIL", false, 90,
         "ESSAI CONSOLE"},
        {"SqlProc of a script", SqlProc, "UPDATE T_WIL SET LIBELLE='SCRIPT' WHERE ID_WIL=1;\n", false, 1, "SCRIPT"},
    };
    // The failing runs come first in the table: they expect row 90 to be missing and region 1 to
    // be ADRAR, which the successful runs change.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPushButton *button = c.button == Open ? console->btnOpen : c.button == Exec ? console->btnExec : console->btnSqlProc;
        // Emptied for each case, so that the size checked below is the number of boxes of this run
        // alone: one for a failure, none otherwise.
        Modal::clearHistory();
        // A box shown while the connection holds a writing transaction fails the test (see
        // the test program's entry point).
        if (c.fails)
            EXPECT_FALSE(runFailing(button, QString::fromUtf8(c.text)).isEmpty());
        else
            run(button, QString::fromUtf8(c.text));
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(Modal::history().size(), c.fails ? 1 : 0);
        EXPECT_EQ(regionElsewhere(c.region), QString::fromUtf8(c.stored));
        // RETURNING makes the INSERT give a row, so Open shows it in the grid and has to commit
        // the write as well.
        if (c.button == Open && !c.fails) {
            ASSERT_EQ(gridRows(), 1);
            EXPECT_EQ(console->grdSQL->model()->data(console->grdSQL->model()->index(0, 0)).toString(), QStringLiteral("90"));
        }
    }
}

TEST_F(SqlConsole, LoadsATextFileIntoTheEditor)
{
    // Windows line ends and an é stored as the two UTF-8 bytes C3 A9: the editor has to show plain
    // line breaks and a single é.
    folder.write(QStringLiteral("regions.txt"), QByteArray("SELECT LIBELLE FROM T_WIL\r\nWHERE CODE='16' -- Alg\xc3\xa9rie\r\n"));
    // The length of 16 is given because the data contains zero bytes: without it QByteArray would
    // stop at the first one.
    folder.write(QStringLiteral("image.txt"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // Returns the answer for one file dialog. The name is captured by value, since the answer runs
    // after this call has returned.
    auto choose = [&](const QString &name) {
        return test::run([this, name](QWidget *w) {
            auto *dlg = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(dlg, nullptr);
            // Canonical paths are compared because a temporary folder may be reached through a
            // symbolic link.
            EXPECT_EQ(QDir(dlg->directory()).canonicalPath(), QDir(AppPath).canonicalPath());
            EXPECT_EQ(dlg->selectedNameFilter(), QStringLiteral("Text files (*.txt)"));
            EXPECT_EQ(dlg->fileMode(), QFileDialog::ExistingFile);
            // As the user would: the name typed in, then Open.
            auto *edit = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setText(folder.file(name));
            // accept() is protected in QFileDialog but public in QDialog, hence the cast; being
            // virtual, the call still runs the file dialog's own version.
            static_cast<QDialog *>(dlg)->accept();
        });
    };
    Modal::answer(choose(QStringLiteral("regions.txt")));
    console->mnLoad->trigger();
    EXPECT_EQ(console->Memo1->toPlainText(), QStringLiteral("SELECT LIBELLE FROM T_WIL\nWHERE CODE='16' -- Algérie\n"));
    EXPECT_TRUE(console->btnOpen->isEnabled());
    console->btnOpen->click();
    EXPECT_EQ(console->stBar->panelText(0), QStringLiteral("1 Records"));

    // A double click in the editor loads too; what is no text is refused.
    Modal::answer(choose(QStringLiteral("image.txt")));
    // The second answer is for the message that refuses the file, shown once the dialog has
    // closed.
    Modal::answer(pressButton(QStringLiteral("OK")));
    QTest::mouseDClick(console->Memo1->viewport(), Qt::LeftButton);
    EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Mauvais format de fichier !")});
    EXPECT_TRUE(console->Memo1->toPlainText().startsWith(QStringLiteral("SELECT LIBELLE")));

    // Cancelling the dialog leaves the editor alone.
    Modal::answer(test::run([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); }));
    console->mnLoad->trigger();
    EXPECT_TRUE(console->Memo1->toPlainText().startsWith(QStringLiteral("SELECT LIBELLE")));
}

TEST_F(SqlConsole, PrintingAnEmptyGridGivesTheTitleAndNoRows)
{
    // No region has a negative number: the result has two columns and no row, so the report still
    // has headings to print.
    run(console->btnOpen, QStringLiteral("SELECT ID_WIL, LIBELLE FROM T_WIL WHERE ID_WIL < 0"));
    EXPECT_EQ(console->stBar->panelText(0), QStringLiteral("0 Records"));
    // Printing opens two boxes in turn, the title and then the preview; the answers are queued in
    // that order before the menu item is triggered.
    Modal::answer(test::run([](QWidget *w) {
        auto *box = qobject_cast<QInputDialog *>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Impression"));
        EXPECT_EQ(box->labelText(), QStringLiteral("Tapez le titre du rapport SVP"));
        EXPECT_EQ(box->textValue(), QStringLiteral("Sortie SQL"));
        box->setTextValue(QStringLiteral("Wilayas introuvables"));
        box->accept();
    }));
    Modal::answer(test::run([](QWidget *w) {
        auto *preview = qobject_cast<TfrmPreview *>(w);
        ASSERT_NE(preview, nullptr);
        auto pages = preview->QRPreview->QRPrinter();
        ASSERT_TRUE(pages);
        EXPECT_EQ(pages->pageCount(), 1);
        EXPECT_EQ(pages->texts(QStringLiteral("lTitle")), QStringList{QStringLiteral("Wilayas introuvables")});
        // The heading labels are numbered from 0 in the order of the grid's columns.
        EXPECT_EQ(pages->texts(QStringLiteral("QRLabel0")), QStringList{QStringLiteral("ID_WIL")});
        EXPECT_EQ(pages->texts(QStringLiteral("QRLabel1")), QStringList{QStringLiteral("LIBELLE")});
        // No detail band at all is expected on the page, not an empty one.
        EXPECT_TRUE(pages->pages[0].findAll(QStringLiteral("DetBand")).isEmpty());
        for (const QString &t : pages->allTexts())
            EXPECT_FALSE(t.contains(QStringLiteral("ADRAR")));
        preview->close();
    }));
    console->mnUpdateTitrePerc->trigger();

    // Cancelling the title box keeps the preset title.
    Modal::answer(test::run([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); }));
    Modal::answer(test::run([](QWidget *w) {
        auto *preview = qobject_cast<TfrmPreview *>(w);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->QRPreview->QRPrinter()->texts(QStringLiteral("lTitle")), QStringList{QStringLiteral("Sortie SQL")});
        preview->close();
    }));
    console->mnUpdateTitrePerc->trigger();
}

TEST_F(SqlConsole, PrintingListsEveryRowOfTheGridUnderItsColumns)
{
    run(console->btnOpen, QStringLiteral("SELECT ID_WIL, LIBELLE FROM T_WIL ORDER BY ID_WIL"));
    // Accepts the title box as it stands, so the preset title is the one printed.
    Modal::answer(test::run([](QWidget *w) { qobject_cast<QDialog *>(w)->accept(); }));
    // Filled while the preview is open and compared after the menu action has returned, so the
    // checks do not need the preview to exist any more.
    QStringList ids, names;
    QString title;
    Modal::answer(test::run([&](QWidget *w) {
        auto *preview = qobject_cast<TfrmPreview *>(w);
        ASSERT_NE(preview, nullptr);
        auto pages = preview->QRPreview->QRPrinter();
        ASSERT_TRUE(pages);
        // value(0) gives an empty string when the list is empty, where an index would go out of
        // range.
        title = pages->texts(QStringLiteral("lTitle")).value(0);
        ids = pages->texts(QStringLiteral("QRDBText0"));
        names = pages->texts(QStringLiteral("QRDBText1"));
        shot(preview, QStringLiteral("console_print.png"));
        preview->close();
    }));
    console->mnUpdateTitrePerc->trigger();
    EXPECT_EQ(title, QStringLiteral("Sortie SQL"));
    // ASSERT, because first(), last() and at(15) below need the rows to be there.
    ASSERT_EQ(ids.size(), 48);
    ASSERT_EQ(names.size(), 48);
    EXPECT_EQ(ids.first().trimmed(), QStringLiteral("1"));
    EXPECT_EQ(names.first(), QStringLiteral("ADRAR"));
    // The rows are ordered by number from 1, so index 15 is region 16.
    EXPECT_EQ(names.at(15), QStringLiteral("ALGER"));
    EXPECT_EQ(ids.last().trimmed(), QStringLiteral("48"));
}

TEST_F(SqlConsole, TheConsoleKeyCommandOpensIt)
{
    QString opened;
    // The window is met while Open is still running: its object name is noted and Esc closes it.
    // If no window came up, the name would stay empty and the last check would fail.
    Modal::answer(test::run([&](QWidget *w) {
        opened = w->objectName();
        QTest::keyClick(w, Qt::Key_Escape);
    }));
    EXPECT_TRUE(WindowRegistry::Open(QStringLiteral("TfrmSql"), nullptr));
    EXPECT_EQ(opened, QStringLiteral("frmSql"));
}
