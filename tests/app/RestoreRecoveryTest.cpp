// A restore cut off between its two renames leaves no database file: the next start puts the
// station's data back instead of creating an empty database.
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "session/RestoreRecovery.h"
#include "app/StartUp.h"
#include "kernel/db/Query.h"
#include "app/frmMain.h"
#include "kernel/schema/Schema.h"
#include "support/TestSupport.h"

#include <QFile>
#include <memory>

using namespace test;

namespace {

class RestoreRecoveryTest : public WindowTest {
protected:
    // Two databases made by the program: the one in use before a restore (its mark is 1)
    // and the restored one (mark 2), kept aside and copied into place by each case.
    static void SetUpTestSuite()
    {
        Schema::CreationPauseMs = 0;
        folder = new TempProgramFolder;
        for (int mark : {1, 2}) {
            Modal::setScripted(true);
            std::unique_ptr<TfrmMain> main(StartProgram({0, false, true}));
            ASSERT_TRUE(main && DM && DM->IsConnected);
            Query(DM->db(), QStringLiteral("CREATE TABLE T_MARK (N INTEGER)")).exec();
            DM->db().commit();
            {
                // The statement goes back to its connection before the program, which owns
                // the connection, goes.
                Query insert(DM->db(), QStringLiteral("INSERT INTO T_MARK (N) VALUES (:N)"));
                insert.setParam(QStringLiteral("N"), mark);
                insert.exec();
                DM->db().commit();
            }
            main.reset();
            ResetGlobals();
            ASSERT_TRUE(QFile::rename(folder->file("Data/Tarvik_DB.DAT"), copy(mark)));
            Modal::clearHistory();
        }
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    void TearDown() override
    {
        main.reset();
        ResetGlobals();
        for (const QString &name : {db(), RestoreRecovery::PreviousName(db()), RestoreRecovery::RestoredName(db()),
                                    RestoreRecovery::RestoringName(db())})
            QFile::remove(name);
        WindowTest::TearDown();
    }
    static QString copy(int mark) { return folder->file(QStringLiteral("mark%1.DAT").arg(mark)); }
    static QString db() { return folder->file("Data/Tarvik_DB.DAT"); }
    static void place(int mark, const QString &as) { ASSERT_TRUE(QFile::copy(copy(mark), as)); }

    // Starts the program; the mark of the database it opened, or -1 when it has none.
    int start()
    {
        main.reset(StartProgram({0, false, true}));
        if (!main || !DM || !DM->IsConnected)
            return -1;
        try {
            DataSet ds = Query(DM->db(), QStringLiteral("SELECT N FROM T_MARK")).open();
            return ds.isEmpty() ? 0 : int(ds.field(0).asInteger());
        } catch (const DbError &) {
            return 0;  // a new, empty database
        }
    }
    static QString lastMessage()
    {
        return Modal::history().isEmpty() ? QString() : Modal::history().last().text;
    }

    static TempProgramFolder *folder;
    std::unique_ptr<TfrmMain> main;
};

TempProgramFolder *RestoreRecoveryTest::folder = nullptr;

} // namespace

TEST_F(RestoreRecoveryTest, OnlyThePreviousDatabaseIsPutBack)
{
    place(1, RestoreRecovery::PreviousName(db()));
    Modal::answer(pressButton(QStringLiteral("OK")));
    EXPECT_EQ(start(), 1);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("elle a été annulée"))) << lastMessage().toStdString();
    EXPECT_FALSE(QFile::exists(RestoreRecovery::PreviousName(db())));
}

TEST_F(RestoreRecoveryTest, OnlyACompleteRestoreFinishesTheSwap)
{
    place(2, RestoreRecovery::RestoredName(db()));
    Modal::answer(pressButton(QStringLiteral("OK")));
    EXPECT_EQ(start(), 2);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("vient d'être achevée"))) << lastMessage().toStdString();
    EXPECT_FALSE(QFile::exists(RestoreRecovery::RestoredName(db())));
}

TEST_F(RestoreRecoveryTest, BothFinishTheSwapAndKeepThePreviousDatabase)
{
    place(1, RestoreRecovery::PreviousName(db()));
    place(2, RestoreRecovery::RestoredName(db()));
    Modal::answer(pressButton(QStringLiteral("OK")));
    EXPECT_EQ(start(), 2);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("conservée sous le nom"))) << lastMessage().toStdString();
    EXPECT_TRUE(QFile::exists(RestoreRecovery::PreviousName(db())));
}

// A restore cut off while the tool was still writing is no database to put in place: the
// program asks before it makes a new one, and makes none at No.
TEST_F(RestoreRecoveryTest, AnIncompleteRestoreIsNeverReplacedWithoutAsking)
{
    place(2, RestoreRecovery::RestoringName(db()));
    Modal::answer(pressButton(QStringLiteral("&Non")));
    Modal::answer(pressButton(QStringLiteral("OK")));
    EXPECT_EQ(start(), -1);
    const QList<Modal::Record> &seen = Modal::history();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].text.contains(QStringLiteral("Créer une nouvelle base de données vide ?"))) << seen[0].text.toStdString();
    EXPECT_TRUE(seen[1].text.startsWith(QStringLiteral("Base de données introuvable"))) << seen[1].text.toStdString();
    EXPECT_FALSE(QFile::exists(db()));
    EXPECT_TRUE(QFile::exists(RestoreRecovery::RestoringName(db())));
}

TEST_F(RestoreRecoveryTest, NoLeftoversMeansANewDatabaseWithoutAQuestion)
{
    EXPECT_EQ(start(), 0);
    for (const Modal::Record &r : Modal::history())
        EXPECT_FALSE(r.text.contains(QStringLiteral("restauration"))) << r.text.toStdString();
}
