// Backups killed part-way: the day's earlier backup (and the exit backup's ring file) must
// come out of it whole, and still restore.
#include "session/DataModule.h"
#include "kernel/Clock.h"
#include "app/Gbak.h"
#include "kernel/Globals.h"
#include "app/StartUp.h"
#include "kernel/db/Query.h"
#include "app/frmAutoSave.h"
#include "app/frmMain.h"
#include "app/frmSaveRestore.h"
#include "kernel/schema/Schema.h"
#include "support/GbakKiller.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <memory>


using namespace test;

namespace {

// Runs the program on a temporary folder, with an article table big enough that gbak can be caught
// while writing. The tests compare a backup by its digest, for untouched bytes, and by a real
// restore, for its content.
class BackupCrash : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Schema::CreationPauseMs = 0;
        TfrmSaveRestore::StepPauseMs = 0;
        // PollMs is static and would outlive the test, so TearDown puts the saved value back.
        savedPoll = Gbak::PollMs;
        Gbak::PollMs = 1;
        ResetGlobals();
        main.reset(StartProgram({0, true, true}));
        ASSERT_TRUE(main && DM && DM->IsConnected);
        if (Gbak::Find().isEmpty())
            GTEST_SKIP() << "gbak is not installed (Debian package firebird3.0-utils)";
        // Enough rows for a backup that takes a while to write.
        Query fill(DM->db(), QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 30000) DO BEGIN "
                                            "INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (:I, 'Article ' || :I || "
                                            "' ................................................', :I); I = I + 1; END END"));
        fill.setParamCheck(false);
        fill.exec();
        // gbak reads through its own connection and sees only committed rows.
        DM->db().commit();
    }
    void TearDown() override
    {
        // The program goes while its folder still exists; the members alone would be destroyed
        // only after the globals were reset.
        main.reset();
        ResetGlobals();
        Gbak::PollMs = savedPoll;
        WindowTest::TearDown();
    }

    // A file that cannot be opened gives an empty array, which differs from any real 32-byte
    // digest.
    static QByteArray digest(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(&f);
        return h.result();
    }
    // The article count of a backup restored on its own, -1 when it does not restore.
    int restoredArticles(const QString &backup)
    {
        // The copy is made in scratch, not beside the backup, because the tests check what the
        // backup's folder contains.
        const QString copy = scratch.path() + QStringLiteral("/check.fdb");
        QFile::remove(copy);
        if (!Gbak::Run(QStringLiteral("-r o"), backup, copy).ok)
            return -1;
        Database db;
        db.setPath(copy);
        db.setUser(DbUser);
        db.setPassword(DbPassword);
        db.connect();
        const int n = int(Query(db, QStringLiteral("SELECT COUNT(*) FROM FART")).open().field(0).asInteger());
        // Disconnected first, so that the database file is no longer in use when it is removed.
        db.disconnect();
        QFile::remove(copy);
        return n;
    }
    static int articles()
    {
        return int(Query(DM->db(), QStringLiteral("SELECT COUNT(*) FROM FART")).open().field(0).asInteger());
    }

    TempProgramFolder folder;  // before the program, which runs on it
    std::unique_ptr<TfrmMain> main;
    QTemporaryDir scratch;
    int savedPoll = 0;
};

} // namespace

// Takes one whole backup to learn its size, then repeats it over the same file, with a killer set
// at a random point each time. A run may end either way, and each outcome has its own checks.
TEST_F(BackupCrash, AKilledBackupLeavesTheDaysEarlierBackupWholeAndRestorable)
{
    QTemporaryDir target;
    const QString file = TfrmSaveRestore::BackupFileName(target.path(), Today());
    TfrmSaveRestore w(main.get());
    ASSERT_TRUE(w.RunBackup(file));
    const qint64 fullSize = QFileInfo(file).size();
    ASSERT_GT(fullSize, 0);
    const int firstCount = articles();

    const quint32 seed = QRandomGenerator::global()->generate();
    // The trace gives the seed with any failure, so that the same kill points can be replayed.
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    int kills = 0;
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Each run would change the backup: one more article.
        Query(DM->db(), QStringLiteral("INSERT INTO FART (ID_ART, DESIG, QT_ST) VALUES (%1, 'Nouveau', 1)").arg(32000 + run))
            .exec();
        // The new row's number starts at 32000, clear of the 1 to 30000 of SetUp, and is committed
        // so that gbak sees it.
        DM->db().commit();
        const QByteArray before = digest(file);
        // Taken afresh on each run, since a finished run replaces the file. The file may lag
        // behind the table: with N articles at first, a killed run 0 leaves N in the file and N +
        // 1 in the table, and a finished run 1 then brings both to N + 2.
        const int beforeCount = restoredArticles(file);
        ASSERT_GE(beforeCount, firstCount);

        QString failure;
        bool ok = false;
        bool killed = false;
        {
            // The bound runs from 1 to nine tenths of the first backup's size: for 1000000 bytes,
            // 1 to 900000. The killer lives only for this block, so the restores below run without
            // it.
            GbakKiller killer(target.path(), 1 + qint64(random.bounded(quint32(fullSize * 9 / 10))));
            ok = w.RunBackup(file, &failure);
            killed = killer.killed;
        }
        EXPECT_EQ(ok, !killed) << failure.toStdString();
        if (killed) {
            ++kills;
            // The earlier backup is untouched, and restores.
            EXPECT_EQ(digest(file), before);
            EXPECT_EQ(restoredArticles(file), beforeCount);
        } else {
            EXPECT_EQ(restoredArticles(file), articles());
        }
        // Nothing half-written is left beside it.
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
        EXPECT_TRUE(DM->db().connected());
    }
    // Without one kill the checks of the earlier backup would never have run, and the test would
    // pass for nothing.
    EXPECT_GT(kills, 0) << "no run was interrupted";
}

TEST_F(BackupCrash, AKilledExitBackupLeavesTheRingFileItWouldReplace)
{
    // A full ring: the next exit backup replaces the oldest file, _3.
    const QString folder = TfrmAutoSave::WeekdayFolder(Today());
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = TfrmAutoSave::NextBackupName(folder, true);
    TfrmSaveRestore w(main.get());
    ASSERT_TRUE(w.RunBackup(folder + name));
    const qint64 fullSize = QFileInfo(folder + name).size();
    const QDateTime old = Now().addDays(-2);
    // Fills the numbers 0 to 9, keeping the file just written and copying it to the missing ones,
    // so that each can be restored.
    for (int n = 0; n <= 9; ++n) {
        const QString ring = folder + QStringLiteral("Tarvik_%1_%2.fbk").arg(ExerciseYear).arg(n);
        if (!QFile::exists(ring)) {
            ASSERT_TRUE(QFile::copy(folder + name, ring));
        }
        QFile f(ring);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // File 3 is dated exactly two days back and the others an hour and n seconds later (3600 s
        // for 0, 3609 s for 9), which leaves a single oldest file.
        f.setFileTime(n == 3 ? old : old.addSecs(3600 + n), QFileDevice::FileModificationTime);
    }
    const QString oldest = QStringLiteral("Tarvik_%1_3.fbk").arg(ExerciseYear);
    // Confirms the choice before the kill; otherwise the digest below could be that of a file the
    // backup never aimed at.
    ASSERT_EQ(TfrmAutoSave::NextBackupName(folder, true), oldest);
    const QByteArray before = digest(folder + oldest);

    TfrmAutoSave saving(main.get());
    // Set before the backup starts, because the failure message is shown from inside RunAutoBackup
    // and waits for its answer.
    Modal::answer(pressButton(QStringLiteral("OK")));
    bool killed = false;
    {
        GbakKiller killer(folder, fullSize / 3);
        EXPECT_FALSE(saving.RunAutoBackup());
        killed = killer.killed;
    }
    ASSERT_TRUE(killed);
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_TRUE(shownMessages().first().startsWith(QStringLiteral("La sauvegarde a échoué !")));
    EXPECT_EQ(digest(folder + oldest), before);
    // No article was added since the ring was filled, so the old file must restore to the table's
    // present count.
    EXPECT_EQ(restoredArticles(folder + oldest), articles());
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
}
