// The sales invoices' count and totals by day on a database made by the program: made only
// on a long history, kept by the trigger through every kind of change, folded and checked
// at each opening, made again when something wrote the invoices behind the trigger's back,
// never made while another program is connected, and never around another station's save
// in progress.
#include "kernel/Amount.h"
#include "kernel/Globals.h"
#include "kernel/db/Database.h"
#include "kernel/db/Query.h"
#include "kernel/schema/InvoiceDayTotals.h"
#include "kernel/schema/Schema.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using test::run;
using test::scalar;

namespace {

const QDate Day1(2024, 3, 1), Day2(2024, 3, 2), Day3(2024, 3, 3);

// What a list shows: how many invoices there are, and what those of a period add up to.
struct Figures {
    qint64 count;
    Amount total;
    bool operator==(const Figures &) const = default;
};

void PrintTo(const Figures &f, std::ostream *os)
{
    *os << f.count << " invoices, " << f.total.toString().toStdString();
}

Figures byDay(Database &db, const QDate &from, const QDate &to)
{
    Query q(db, QStringLiteral("SELECT SUM(NB) AS N, SUM(CASE WHEN DFACT BETWEEN :D AND :F THEN TOT END) AS T FROM FENT_JOUR"));
    q.setParam(QStringLiteral("D"), from);
    q.setParam(QStringLiteral("F"), to);
    const DataSet ds = q.open();
    return {ds.field(QStringLiteral("N")).asInteger(), ds.field(QStringLiteral("T")).asAmount()};
}

Figures fromInvoices(Database &db, const QDate &from, const QDate &to)
{
    Query q(db, QStringLiteral("SELECT COUNT(*) AS N, SUM(CASE WHEN DFACT BETWEEN :D AND :F THEN MTHT+MTTVA+MTTMB-MTREMISE END) AS T "
                               "FROM FENT"));
    q.setParam(QStringLiteral("D"), from);
    q.setParam(QStringLiteral("F"), to);
    const DataSet ds = q.open();
    return {ds.field(QStringLiteral("N")).asInteger(), ds.field(QStringLiteral("T")).asAmount()};
}

Amount amount(const char *text)
{
    return Amount::fromText(QString::fromLatin1(text));
}

class InvoiceDayTotals : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedFrom = Schema::InvoiceDayTotalsFrom;
        savedTimeout = Schema::InvoiceDayTotalsLockTimeout;
        Schema::InvoiceDayTotalsFrom = 0;
        Schema::InvoiceDayTotalsLockTimeout = 1;
        Schema::CreationPauseMs = 0;
        DbUser = QStringLiteral("SYSDBA");
        DbPassword = QStringLiteral("masterkey");
        path = dir.filePath(QStringLiteral("Tarvik_DB.DAT"));
        Database unconnected;
        unconnected.setUser(DbUser);
        Schema::CreateDatabase(unconnected, path);
        db = connection();
        Schema::UpgradeSchema(*db);
    }
    void TearDown() override
    {
        Schema::InvoiceDayTotalsFrom = savedFrom;
        Schema::InvoiceDayTotalsLockTimeout = savedTimeout;
    }

    std::unique_ptr<Database> connection()
    {
        auto c = std::make_unique<Database>();
        c->setPath(path);
        c->setUser(DbUser);
        c->setPassword(DbPassword);
        c->connect();
        return c;
    }

    // An invoice of `ht` (no VAT, stamp duty or discount); an empty text leaves it NULL.
    static void invoice(Database &on, int id, const QDate &day, const char *ht)
    {
        Query q(on, QStringLiteral("INSERT INTO FENT (ID_FACT, NOFACT, DFACT, ID_CLIENT, MP, AVOIR, MTHT, MTTVA, MTTMB, MTREMISE) "
                                   "VALUES (:ID, :NO, :D, 1, 0, 1, :HT, 0, 0, 0)"));
        q.setParam(QStringLiteral("ID"), id);
        q.setParam(QStringLiteral("NO"), QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')));
        q.setValue(QStringLiteral("D"), day.isValid() ? QVariant(day) : QVariant());
        q.setValue(QStringLiteral("HT"), *ht ? QVariant::fromValue(amount(ht)) : QVariant());
        q.exec();
    }

    qint64 rows() { return scalar(*db, QStringLiteral("SELECT COUNT(*) FROM FENT_JOUR")); }
    bool tableExists()
    {
        return scalar(*db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='FENT_JOUR'")) == 1;
    }
    bool triggerExists()
    {
        return scalar(*db, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME='FENT_JOUR_AIUD'")) == 1;
    }
    // The totals agree with the invoices over the whole history and over one day.
    void expectAgreement(const char *when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(byDay(*db, QDate(1899, 12, 30), Day3), fromInvoices(*db, QDate(1899, 12, 30), Day3));
        EXPECT_EQ(byDay(*db, Day2, Day2), fromInvoices(*db, Day2, Day2));
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
    int savedFrom = 0, savedTimeout = 0;
};

TEST_F(InvoiceDayTotals, AreMadeOnlyOnceTheInvoicesAreMany)
{
    Schema::InvoiceDayTotalsFrom = 3;
    invoice(*db, 1, Day1, "100");
    invoice(*db, 2, Day1, "50.50");
    db->commit();
    // A short history keeps the layout the program creates.
    EXPECT_FALSE(Schema::KeepInvoiceDayTotals(*db));
    EXPECT_FALSE(tableExists());
    EXPECT_FALSE(triggerExists());

    invoice(*db, 3, Day2, "-20");
    db->commit();
    ASSERT_TRUE(Schema::KeepInvoiceDayTotals(*db));
    // One row a day, made from the invoices already there.
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(byDay(*db, QDate(1899, 12, 30), Day3), (Figures{3, amount("130.50")}));
    EXPECT_EQ(byDay(*db, Day2, Day2), (Figures{3, amount("-20")}));
    // Kept from then on, whatever the number of invoices.
    run(*db, QStringLiteral("DELETE FROM FENT"));
    db->commit();
    EXPECT_TRUE(Schema::KeepInvoiceDayTotals(*db));
    EXPECT_EQ(byDay(*db, QDate(1899, 12, 30), Day3), (Figures{0, Amount()}));
}

TEST_F(InvoiceDayTotals, FollowEveryChangeOfAnInvoiceAndFoldAtTheNextOpening)
{
    ASSERT_TRUE(Schema::KeepInvoiceDayTotals(*db));
    invoice(*db, 1, Day1, "100");
    invoice(*db, 2, Day1, "50.50");
    invoice(*db, 3, Day2, "-20");
    invoice(*db, 4, QDate(), "10");   // no date: counted, in no period
    invoice(*db, 5, Day3, "");        // no amount: counted, adds nothing
    // Uncommitted, the changes are already in the totals the same transaction reads.
    EXPECT_EQ(byDay(*db, QDate(1899, 12, 30), Day3), (Figures{5, amount("130.50")}));
    db->commit();

    // Moved to another day, its amount changed, then its other fields only.
    run(*db, QStringLiteral("UPDATE FENT SET DFACT='2024-03-02' WHERE ID_FACT=1"));
    EXPECT_EQ(byDay(*db, Day2, Day2), (Figures{5, amount("80")}));
    run(*db, QStringLiteral("UPDATE FENT SET MTTVA=19, MTREMISE=4 WHERE ID_FACT=2"));
    EXPECT_EQ(byDay(*db, Day1, Day1), (Figures{5, amount("65.50")}));
    const qint64 before = rows();
    run(*db, QStringLiteral("UPDATE FENT SET NB='note', MP=1 WHERE ID_FACT=2"));
    EXPECT_EQ(rows(), before);
    run(*db, QStringLiteral("UPDATE FENT SET MTHT=7 WHERE ID_FACT=5"));
    run(*db, QStringLiteral("UPDATE FENT SET MTHT=NULL WHERE ID_FACT=3"));
    run(*db, QStringLiteral("DELETE FROM FENT WHERE ID_FACT=4"));
    db->commit();
    // 100 (day 2) + 65.50 (day 1) + 7 (day 3); the credit note lost its amount.
    EXPECT_EQ(byDay(*db, QDate(1899, 12, 30), Day3), (Figures{4, amount("172.50")}));
    expectAgreement("after the changes");
    // A rolled back change leaves no trace.
    run(*db, QStringLiteral("DELETE FROM FENT"));
    db->rollback();
    expectAgreement("after a rollback");

    ASSERT_GT(rows(), 3);
    ASSERT_TRUE(Schema::KeepInvoiceDayTotals(*db));
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(byDay(*db, QDate(1899, 12, 30), Day3), (Figures{4, amount("172.50")}));
    expectAgreement("folded");

    // A day whose invoices all went leaves no row once folded.
    run(*db, QStringLiteral("DELETE FROM FENT WHERE DFACT='2024-03-03'"));
    db->commit();
    ASSERT_TRUE(Schema::KeepInvoiceDayTotals(*db));
    EXPECT_EQ(rows(), 2);
    expectAgreement("a day emptied");
}

TEST_F(InvoiceDayTotals, AreMadeAgainWhenSomethingWroteBehindTheTrigger)
{
    invoice(*db, 1, Day1, "100");
    db->commit();
    ASSERT_TRUE(Schema::KeepInvoiceDayTotals(*db));

    // A stray row.
    run(*db, QStringLiteral("INSERT INTO FENT_JOUR (DFACT, NB, TOT) VALUES ('2024-03-02', 1, 5)"));
    db->commit();
    ASSERT_TRUE(Schema::KeepInvoiceDayTotals(*db));
    EXPECT_EQ(byDay(*db, QDate(1899, 12, 30), Day3), (Figures{1, amount("100")}));

    // The trigger switched off while invoices were written.
    run(*db, QStringLiteral("ALTER TRIGGER FENT_JOUR_AIUD INACTIVE"));
    db->commit();
    invoice(*db, 2, Day2, "30");
    db->commit();
    ASSERT_TRUE(Schema::KeepInvoiceDayTotals(*db));
    EXPECT_EQ(byDay(*db, QDate(1899, 12, 30), Day3), (Figures{2, amount("130")}));
    invoice(*db, 3, Day3, "1");
    db->commit();
    expectAgreement("the trigger working again");
}

TEST_F(InvoiceDayTotals, AreMadeOnlyWhileNoOtherProgramIsConnected)
{
    invoice(*db, 1, Day1, "100");
    db->commit();
    // Another station, whose statements prepared before the trigger existed would save
    // invoices without it.
    auto other = connection();
    invoice(*other, 2, Day1, "1");
    other->commit();
    EXPECT_FALSE(Schema::KeepInvoiceDayTotals(*db));
    EXPECT_FALSE(tableExists());
    EXPECT_FALSE(triggerExists());

    other->disconnect();
    ASSERT_TRUE(Schema::KeepInvoiceDayTotals(*db));
    EXPECT_EQ(byDay(*db, QDate(1899, 12, 30), Day3), (Figures{2, amount("101")}));
    // A station connected afterwards saves through the trigger, and the totals stay kept
    // while it is connected.
    other->connect();
    invoice(*other, 3, Day2, "2");
    other->commit();
    db->commit();   // a new read-committed view
    EXPECT_EQ(byDay(*db, QDate(1899, 12, 30), Day3), (Figures{3, amount("103")}));
    EXPECT_TRUE(Schema::KeepInvoiceDayTotals(*db));
}

TEST_F(InvoiceDayTotals, WaitForAnotherStationsSaveInProgress)
{
    invoice(*db, 1, Day1, "100");
    db->commit();
    ASSERT_TRUE(Schema::KeepInvoiceDayTotals(*db));
    auto other = connection();

    // Made again while another station is halfway through a save: they wait for it, and
    // give up until the next opening (the lists then read the invoices) when it lasts.
    run(*db, QStringLiteral("INSERT INTO FENT_JOUR (DFACT, NB, TOT) VALUES ('2024-03-02', 1, 5)"));
    db->commit();
    invoice(*other, 2, Day2, "2");
    EXPECT_FALSE(Schema::KeepInvoiceDayTotals(*db));
    EXPECT_TRUE(db->inTransaction());
    other->commit();
    ASSERT_TRUE(Schema::KeepInvoiceDayTotals(*db));
    EXPECT_EQ(byDay(*db, QDate(1899, 12, 30), Day3), (Figures{2, amount("102")}));

    // A fold leaves alone what another station is saving meanwhile.
    run(*db, QStringLiteral("UPDATE FENT SET MTHT=MTHT+1"));
    db->commit();
    invoice(*other, 3, Day3, "5");
    ASSERT_TRUE(Schema::KeepInvoiceDayTotals(*db));
    other->commit();
    db->commit();
    EXPECT_EQ(byDay(*db, QDate(1899, 12, 30), Day3), (Figures{3, amount("109")}));
    expectAgreement("after the other station's save");
}

TEST_F(InvoiceDayTotals, LeaveTheConnectionsOwnTransactionAsItWas)
{
    invoice(*db, 1, Day1, "100");
    db->commit();
    ASSERT_TRUE(Schema::KeepInvoiceDayTotals(*db));
    run(*db, QStringLiteral("UPDATE FENT SET MTHT=200 WHERE ID_FACT=1"));
    db->commit();   // rows to fold: three for one day
    // The connection's uncommitted work outlives the check and the fold, which do not see it.
    run(*db, QStringLiteral("UPDATE FENT SET MTHT=300 WHERE ID_FACT=1"));
    ASSERT_TRUE(Schema::KeepInvoiceDayTotals(*db));
    EXPECT_EQ(byDay(*db, Day1, Day1), (Figures{1, amount("300")}));
    db->rollback();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(byDay(*db, Day1, Day1), (Figures{1, amount("200")}));
    expectAgreement("after the rollback");
}

} // namespace
