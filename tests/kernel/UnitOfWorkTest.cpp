// A unit of work answers what came of it, and commits the connection it was given and no
// other: nothing of a refused unit is kept, and nothing is left open for a later commit.
#include "kernel/db/Database.h"
#include "kernel/db/DbError.h"
#include "kernel/db/ProgrammingError.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "kernel/db/Unit.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

using namespace test;

namespace {

class UnitOfWork : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tdb = new TempDatabase;
        tdb->run(QStringLiteral("CREATE TABLE T_ROW (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER)"));
    }
    static void TearDownTestSuite()
    {
        delete tdb;
        tdb = nullptr;
    }
    void SetUp() override
    {
        run(db(), "DELETE FROM T_ROW");
        run(db(), "INSERT INTO T_ROW (ID, N) VALUES (1, 0)");
        db().commit();
    }
    void TearDown() override
    {
        db().rollback();
        other().rollback();
    }
    static Database &db() { return tdb->db; }
    static Database &other() { return tdb->other(); }
    // What another station reads: only what was committed.
    static qint64 rows() { return scalar(other(), "SELECT COUNT(*) FROM T_ROW"); }
    static void insert(int id) { run(db(), QStringLiteral("INSERT INTO T_ROW (ID, N) VALUES (%1, 0)").arg(id)); }

    static TempDatabase *tdb;
};

TempDatabase *UnitOfWork::tdb = nullptr;

struct TestBoxes {
    enum Box { First, Second, Third };
};
class TestRefusal : public RuleRefusal {
public:
    TestRefusal(const QString &message, TestBoxes::Box box) : RuleRefusal(message, int(box)), box(box) {}
    TestBoxes::Box box;
};

} // namespace

TEST_F(UnitOfWork, AnswersWhatCameOfItAndKeepsNothingOfARefusedUnit)
{
    const struct {
        const char *what;
        std::function<void()> writes;
        UnitOutcome::Kind kind;
        QString message;   // empty: not compared
        int box;
        bool showStored;
        qint64 rowsAfter;
    } cases[] = {
        {"two writes", [] { insert(2); insert(3); }, UnitOutcome::Stored, {}, -1, false, 3},
        {"a rule's refusal after a write",
         [] { insert(2); throw TestRefusal(QStringLiteral("Le montant est manquant !"), TestBoxes::Third); },
         UnitOutcome::Refused, QStringLiteral("Le montant est manquant !"), TestBoxes::Third, false, 1},
        {"the server's refusal after a write", [] { insert(2); insert(1); }, UnitOutcome::NotStored, {}, -1, false, 1},
        {"a row changed on another station", [] { insert(2); throw RowChangedElsewhere(); }, UnitOutcome::NotStored,
         RowChangedElsewhereMessage, -1, true, 1},
    };
    for (const auto &c : cases) {
        SetUp();
        const UnitOutcome done = RunUnit(db(), c.writes);
        EXPECT_EQ(done.kind, c.kind) << c.what;
        EXPECT_EQ(done.stored(), c.kind == UnitOutcome::Stored) << c.what;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(done.message, c.message) << c.what;
        }
        EXPECT_EQ(done.box, c.box) << c.what;
        EXPECT_EQ(done.showStored, c.showStored) << c.what;
        EXPECT_FALSE(db().inTransaction()) << c.what << ": left open";
        EXPECT_FALSE(db().unitRunning()) << c.what;
        EXPECT_EQ(rows(), c.rowsAfter) << c.what;
    }
}

TEST_F(UnitOfWork, TheServersRefusalReadsInFrenchAboveTheEnginesText)
{
    const UnitOutcome done = RunUnit(db(), [] { insert(1); });
    ASSERT_EQ(done.kind, UnitOutcome::NotStored);
    EXPECT_TRUE(done.message.startsWith(QStringLiteral("La base de données a refusé l'opération. Son message :")))
        << done.message.toStdString();
    EXPECT_TRUE(done.message.contains(QStringLiteral("PRIMARY"), Qt::CaseInsensitive)) << done.message.toStdString();
}

TEST_F(UnitOfWork, ARefusalKeepsItsOwnKindForTheCallerThatReadsIt)
{
    const UnitOutcome done = RunUnit(db(), [] { throw TestRefusal(QStringLiteral("Non"), TestBoxes::Second); });
    ASSERT_EQ(done.kind, UnitOutcome::Refused);
    ASSERT_TRUE(done.refusal);
    try {
        std::rethrow_exception(done.refusal);
    } catch (const TestRefusal &r) {
        EXPECT_EQ(r.box, TestBoxes::Second);
        EXPECT_EQ(r.message, QStringLiteral("Non"));
    }
}

TEST_F(UnitOfWork, AnyOtherStopGoesOnToTheCallerWithNothingLeftPending)
{
    EXPECT_THROW(RunUnit(db(), [] { insert(2); throw std::logic_error("stopped"); }), std::logic_error);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_FALSE(db().unitRunning());
    // A later unit's commit does not store the stopped one's write.
    EXPECT_TRUE(RunUnit(db(), [] { insert(3); }).stored());
    EXPECT_EQ(scalar(other(), "SELECT COUNT(*) FROM T_ROW WHERE ID = 2"), 0);
    EXPECT_EQ(rows(), 2);
}

// The user's action frames one unit: a unit started inside another is the program's own
// fault. In the program it refuses the action, the enclosing unit rolled back whole and no
// unit left marked; in the tests it stops the run where it happens.
TEST_F(UnitOfWork, AUnitStartedInsideAnotherRefusesTheActionAndKeepsNothing)
{
    const bool stop = StopAtProgrammingErrors;
    StopAtProgrammingErrors = false;
    bool innerRan = false;
    EXPECT_THROW(RunUnit(db(), [&] {
                     insert(2);
                     RunUnit(db(), [&] { innerRan = true; });
                 }),
                 ProgrammingError);
    StopAtProgrammingErrors = stop;
    EXPECT_FALSE(innerRan);
    EXPECT_FALSE(db().unitRunning());
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM T_ROW"), 1);
}

// A unit commits only what it wrote: writes it finds pending, which no unit framed, are not
// stored as its own. They are rolled back with the action refused, as a fault of the
// program; a unit started after that stores its own writes alone.
TEST_F(UnitOfWork, WritesLeftPendingOutsideAnyUnitAreNeverCommittedByTheNextUnit)
{
    insert(2);  // outside any unit
    ASSERT_TRUE(db().inTransaction());
    const bool stop = StopAtProgrammingErrors;
    StopAtProgrammingErrors = false;
    bool ran = false;
    EXPECT_THROW(RunUnit(db(), [&] {
                     ran = true;
                     insert(3);
                 }),
                 ProgrammingError);
    StopAtProgrammingErrors = stop;
    EXPECT_FALSE(ran);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_FALSE(db().unitRunning());
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(RunUnit(db(), [] { insert(4); }).stored());
    EXPECT_EQ(scalar(other(), "SELECT COUNT(*) FROM T_ROW WHERE ID IN (2, 3)"), 0);
    EXPECT_EQ(scalar(other(), "SELECT COUNT(*) FROM T_ROW WHERE ID = 4"), 1);
}

TEST(UnitOfWorkDeathTest, AUnitStartedInsideAnotherStopsTheRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            StopAtProgrammingErrors = true;
            Database db;  // no connection needed: the unit is refused before any statement
            RunUnit(db, [&] { RunUnit(db, [] {}); });
        },
        "dans une autre");
}

TEST_F(UnitOfWork, CommitsTheConnectionItWasGivenAndNoOther)
{
    // Another connection has a write pending: the unit on this one neither commits nor ends it.
    run(other(), "INSERT INTO T_ROW (ID, N) VALUES (9, 0)");
    ASSERT_TRUE(other().inTransaction());
    EXPECT_TRUE(RunUnit(db(), [] { insert(2); }).stored());
    EXPECT_TRUE(other().inTransaction());
    other().rollback();
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM T_ROW WHERE ID = 9"), 0);
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM T_ROW WHERE ID = 2"), 1);
}
