// Identifiers from the generators and the documents' numbers: the highest number plus
// ten, texts left out, and a number another station took meanwhile skipped.
#include "rules/Numbering.h"

#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/db/Query.h"
#include "RulesFixture.h"
#include "support/SharedDatabase.h"
#include "support/TestDatabase.h"

#include <memory>

using namespace test;

namespace {

// The shared database, and another station on it; each case rolls back and removes the
// documents it wrote.
class NumberingTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        other = std::make_unique<SecondConnection>(db());
    }
    void TearDown() override
    {
        RulesTest::TearDown();
        other.reset();
        run(db(), "DELETE FROM FENT_B");
        db().commit();
    }

    std::unique_ptr<SecondConnection> other;  // another station
};

} // namespace

TEST_F(NumberingTest, NextNumberIsTheHighestPlusTenOrOne)
{
    struct Case {
        QStringList numbers;
        qint64 next;
    };
    const Case cases[] = {
        {{}, 1},
        {{"000120"}, 130},
        {{"000009", "000120"}, 130},
        {{"ABC"}, 1},
        // A text among the numbers is left out, and numbers compare as numbers.
        {{"000120", "X1"}, 130},
        {{"000120", "000ABC", "99"}, 130},
        {{"999999", "1000000"}, 1000010},
        // A shorter number sorts apart from the padded ones, above or below them.
        {{"99", "000050"}, 109},
        {{"000050", " 700"}, 710},
        {{"000050", "7000 "}, 7010},
        {{"0000050", "1000", "999"}, 1010},
        // Texts beyond the first few rows read.
        {[] {
             QStringList l;
             for (int i = 0; i < 45; ++i)
                 l << QStringLiteral("Z%1").arg(i);
             return l << QStringLiteral("000300");
         }(),
         310},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.numbers.join(',').toStdString());
        run(db(), "DELETE FROM FENT_B");
        int id = 0;
        for (const QString &n : c.numbers) {
            Query q(db(), "INSERT INTO FENT_B (ID_FACT, NOFACT, ID_FOUR, STATUT) VALUES (:ID, :N, 1, 1)");
            q.setParam("ID", ++id);
            q.setParam("N", n);
            q.exec();
        }
        EXPECT_EQ(Numbering(db()).NextNumber("FENT_B", "NOFACT"), c.next);
    }
    EXPECT_EQ(Numbering(db()).NextNumber("T_CUVE", "ID_CUVE"), 1);

    // On a long history of numbers padded to the column's width (as the invoices' six
    // digits), the next one reads a handful of them, not all.
    run(db(), "RECREATE TABLE T_NUMS (NOFACT VARCHAR(6))");
    run(db(), "CREATE DESCENDING INDEX IDX_T_NUMS ON T_NUMS (NOFACT)");
    db().commit();
    for (int id = 1; id <= 500; ++id) {
        Query q(db(), "INSERT INTO T_NUMS (NOFACT) VALUES (:N)");
        q.setParam("N", QStringLiteral("%1").arg(id * 10, 6, 10, QLatin1Char('0')));
        q.exec();
    }
    const quint64 before = db().rowsFetched();
    EXPECT_EQ(Numbering(db()).NextNumber("T_NUMS", "NOFACT"), 5010);
    EXPECT_LE(db().rowsFetched() - before, 20u);
    // A wider column could hold a longer number anywhere below: all are read, and counted.
    run(db(), "ALTER TABLE T_NUMS ALTER NOFACT TYPE VARCHAR(10)");
    db().commit();
    run(db(), "INSERT INTO T_NUMS (NOFACT) VALUES ('0000049999')");
    EXPECT_EQ(Numbering(db()).NextNumber("T_NUMS", "NOFACT"), 50009);
    EXPECT_THROW(Numbering(db()).NextNumber("FENT_B; DELETE FROM FCL", "NOFACT"), DbError);
}

TEST_F(NumberingTest, TwoStationsNumberingAtOnceGetTwoNumbers)
{
    // Another station saves a slip with the number we were about to take; ours goes to
    // the next number instead of failing or doubling it.
    QList<qint64> tried;
    const qint64 used = Numbering(db()).InsertWithNextNumber("FENT_B", "NOFACT", [&](qint64 number) {
        tried << number;
        if (tried.size() == 1) {
            Query theirs(other->db, "INSERT INTO FENT_B (ID_FACT, NOFACT, ID_FOUR, STATUT) VALUES (100, :N, 1, 1)");
            theirs.setParam("N", PadLeft(QString::number(number), "0", 7));
            theirs.exec();
            other->db.commit();
        }
        Query ours(db(), "INSERT INTO FENT_B (ID_FACT, NOFACT, ID_FOUR, STATUT) VALUES (:ID, :N, 1, 1)");
        ours.setParam("ID", int(200 + tried.size()));
        ours.setParam("N", PadLeft(QString::number(number), "0", 7));
        ours.exec();
    });
    EXPECT_EQ(tried, (QList<qint64>{1, 11}));
    EXPECT_EQ(used, 11);
    EXPECT_TRUE(unitStored(CommitUnit(db())));
    EXPECT_EQ(scalar(other->db, "SELECT COUNT(*) FROM FENT_B"), 2);
    EXPECT_EQ(scalar(other->db, "SELECT COUNT(DISTINCT NOFACT) FROM FENT_B"), 2);

    // Any other failure goes to the caller at once, a taken identifier too.
    EXPECT_THROW(Numbering(db()).InsertWithNextNumber("FENT_B", "NOFACT", [&](qint64) { run(db(), "INSERT INTO NO_SUCH VALUES (1)"); }),
                 DbError);
    run(db(), "INSERT INTO FENT_L (ID_FACT, NOFACT, ID_CLIENT) VALUES (1, '000001', 1)");
    int tries = 0;
    EXPECT_THROW(Numbering(db()).InsertWithNextNumber("FENT_L", "NOFACT",
                                          [&](qint64 number) {
                                              ++tries;
                                              Query q(db(), "INSERT INTO FENT_L (ID_FACT, NOFACT, ID_CLIENT) VALUES (1, :N, 1)");
                                              q.setParam("N", PadLeft(QString::number(number), "0", 6));
                                              q.exec();
                                          }),
                 DbError);
    EXPECT_EQ(tries, 1);
    db().rollback();
}

TEST_F(NumberingTest, GeneratorsGiveOneValueEachAndTakeOnlyTheirNames)
{
    const qint64 first = Numbering(db()).NextGeneratorValue("GEN_ID_DEP");
    EXPECT_EQ(Numbering(db()).NextGeneratorValue("GEN_ID_DEP"), first + 1);
    EXPECT_THROW(Numbering(db()).NextGeneratorValue("NO_SUCH_GEN"), DbError);
    EXPECT_THROW(Numbering(db()).NextGeneratorValue("GEN_ID_DEP, 1) FROM RDB$DATABASE --"), DbError);
}
