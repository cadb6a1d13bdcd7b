// The bank deposits without a window: receipt numbers stored padded so that their text
// order is their number order, what refuses a deposit, the deposit with a lower number and
// a later date, what a new deposit and a change store, and a change or a delete of a
// deposit another station deleted.
#include "RulesFixture.h"
#include "kernel/Clock.h"
#include "kernel/Globals.h"
#include "kernel/db/RowWrite.h"
#include "rules/BankDeposits.h"

namespace {

// Exercises the bank deposit rules against the test database, each test starting from a table that
// holds only deposit 7. A test takes the valid deposit built by takings(), alters what it needs,
// and passes it to the checks or to Write, then reads the table back through row() and count().
// Write puts the new key into the deposit it is given, so the same object serves for a later
// change. The tests end the transaction themselves, with a commit after a write that must stay and
// a rollback after a refused one.
class BankDepositsTest : public test::RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        // Emptying the table first makes the exact row counts below valid: 1 after a refusal, 2
        // after one insert.
        exec("DELETE FROM FDEPOT_BNQ");
        // Deposit 000100 of 20 July, account 2.
        exec("INSERT INTO FDEPOT_BNQ (ID_DEPOT, ID_BNQ, NO_RECU, DATE_DEPOT, DEPOSITAIRE, MONTANT) "
             "VALUES (7, 2, '000100', '2026-07-20', 'Kamel', 150000.00)");
    }
    // The base class call must be qualified, since this one-argument row() hides the
    // three-argument one of the same name.
    static DataSet row(qint64 id) { return RulesTest::row(QStringLiteral("FDEPOT_BNQ"), QStringLiteral("ID_DEPOT"), id); }
    static qint64 count() { return Query(db(), QStringLiteral("SELECT COUNT(*) FROM FDEPOT_BNQ")).open().field(0).asInteger(); }
    // A new deposit of 15 July, receipt "99".
    static BankDeposit takings()
    {
        // The id is left at its default, -1, which marks a deposit not stored yet. Number 99 and
        // 15 July both come before deposit 7's 100 and 20 July, so this deposit breaks no rule and
        // raises no date conflict until a test changes it.
        BankDeposit d;
        d.receipt = QStringLiteral(" 99 ");
        d.date = QDate(2026, 7, 15);
        d.account = 2;
        d.depositor = QStringLiteral("Samir");
        d.note = QStringLiteral("Recette du 14");
        d.amount = Amount::fromText(QStringLiteral("98765.43"));
        return d;
    }
};

TEST_F(BankDepositsTest, AReceiptNumberIsStoredTrimmedAndPaddedToSixCharacters)
{
    EXPECT_EQ(BankDeposits::StoredReceipt(QStringLiteral(" 99 ")), QStringLiteral("000099"));
    EXPECT_EQ(BankDeposits::StoredReceipt(QStringLiteral("123456")), QStringLiteral("123456"));
    // Letters count as characters like digits: "A1" has two, so four zeros are put before it.
    EXPECT_EQ(BankDeposits::StoredReceipt(QStringLiteral("A1")), QStringLiteral("0000A1"));
}

TEST_F(BankDepositsTest, ADepositThatBreaksARuleIsRefusedAndNothingIsStored)
{
    struct Case {
        const char *what;
        // Applied to a fresh takings(), so that a case breaks just the rules it names.
        std::function<void(BankDeposit &)> change;
        QString message;
        // The input box the refusal points to, checked along with the message.
        DepositRefusal::Box box;
    };
    const std::vector<Case> cases = {
        {"blanks for a receipt number", [](BankDeposit &d) { d.receipt = QStringLiteral("  "); },
         QStringLiteral("le N° de reçu est manquant !"), DepositRefusal::ReceiptBox},
        // "100" is deposit 7's "000100" once padded.
        {"another deposit's receipt number", [](BankDeposit &d) { d.receipt = QStringLiteral("100"); },
         QStringLiteral("Ce N° de reçu est déjà attribué !"), DepositRefusal::ReceiptBox},
        {"no date", [](BankDeposit &d) { d.date = QDate(); }, QStringLiteral("La date du dépôt est invalide !"),
         DepositRefusal::DateBox},
        {"blanks for a depositor", [](BankDeposit &d) { d.depositor = QStringLiteral("   "); },
         QStringLiteral("Le dépositaire est manquant !"), DepositRefusal::DepositorBox},
        {"no account", [](BankDeposit &d) { d.account = -1; },
         QStringLiteral("La banque de destination est manquante !"), DepositRefusal::AccountBox},
        {"an amount of 0", [](BankDeposit &d) { d.amount = Amount(); },
         QStringLiteral("Le montant à déposer est incorrect !"), DepositRefusal::AmountBox},
        {"a negative amount", [](BankDeposit &d) { d.amount = Amount::fromText(QStringLiteral("-0.01")); },
         QStringLiteral("Le montant à déposer est incorrect !"), DepositRefusal::AmountBox},
        // The first rule broken is the one told.
        {"no date and no depositor", [](BankDeposit &d) { d.date = QDate(); d.depositor.clear(); },
         QStringLiteral("La date du dépôt est invalide !"), DepositRefusal::DateBox},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BankDeposit d = takings();
        c.change(d);
        try {
            // The receipt check needs the database to look for duplicates, while CheckDetails is
            // static and judges the deposit alone.
            BankDeposits deposits(db());
            deposits.CheckReceiptAndDate(d);
            BankDeposits::CheckDetails(d);
            // Reached only when both checks let the deposit through.
            ADD_FAILURE() << "accepted";
        } catch (const DepositRefusal &refusal) {
            EXPECT_EQ(refusal.message, c.message);
            EXPECT_EQ(refusal.box, c.box);
        }
        // Write is called without relying on the checks above: it must refuse the same deposit by
        // itself, and leave the id at -1 so that the deposit still counts as new.
        EXPECT_THROW(BankDeposits(db()).Write(test::programStamp(), d), DepositRefusal);
        EXPECT_EQ(d.id, -1);
        db().rollback();
        EXPECT_EQ(count(), 1);
    }
    // A deposit keeps its own receipt number when it is changed.
    BankDeposit same = takings();
    // With id 7 the row holding "000100" is the deposit itself. The same number with id -1 is
    // refused in the cases above.
    same.id = 7;
    same.receipt = QStringLiteral("100");
    EXPECT_NO_THROW(BankDeposits(db()).CheckReceiptAndDate(same));
}

TEST_F(BankDepositsTest, ALowerReceiptNumberDatedLaterIsFoundInNumberOrder)
{
    BankDeposits deposits(db());
    // Receipt 101 of 15 July comes after 100 of 20 July: the dates disagree.
    BankDeposit d = takings();
    d.receipt = QStringLiteral("101");
    const auto later = deposits.EarlierReceiptDatedLater(d);
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->receipt, QStringLiteral("000100"));
    EXPECT_EQ(later->date, QDate(2026, 7, 20));
    // Receipt 99 comes before 100 as numbers, though "99" is above "000100" as text.
    EXPECT_FALSE(deposits.EarlierReceiptDatedLater(takings()).has_value());
    // 101 dated on the 20th or after agrees with 100.
    d.date = QDate(2026, 7, 20);
    // Equal dates are no conflict: only a date strictly after the deposit's own counts as later.
    EXPECT_FALSE(deposits.EarlierReceiptDatedLater(d).has_value());
}

TEST_F(BankDepositsTest, ANewDepositAndAChangeStoreWhatWasTyped)
{
    BankDeposit d = takings();
    BankDeposits(db()).Write(test::programStamp(), d);
    db().commit();
    ASSERT_GT(d.id, 0);
    DataSet stored = row(d.id);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.field(QStringLiteral("NO_RECU")).asString().trimmed(), QStringLiteral("000099"));
    EXPECT_EQ(stored.field(QStringLiteral("DATE_DEPOT")).asDate(), QDate(2026, 7, 15));
    EXPECT_EQ(stored.field(QStringLiteral("ID_BNQ")).asInteger(), 2);
    EXPECT_EQ(stored.field(QStringLiteral("DEPOSITAIRE")).asString().trimmed(), QStringLiteral("Samir"));
    EXPECT_EQ(stored.field(QStringLiteral("NB")).asString().trimmed(), QStringLiteral("Recette du 14"));
    EXPECT_EQ(stored.field(QStringLiteral("MONTANT")).asAmount(), Amount::fromText(QStringLiteral("98765.43")));
    EXPECT_EQ(stored.field(QStringLiteral("USERID")).asString().trimmed(), CurrentUserName);
    EXPECT_EQ(stored.field(QStringLiteral("DATEM")).asDate(), Today());
    // Only the presence of a time is checked, not its value.
    EXPECT_FALSE(stored.field(QStringLiteral("TIME_DEPOT")).isNull());
    EXPECT_EQ(count(), 2);

    // Kept to show that the second Write, given a deposit that already has a key, updates that
    // row: the id stays the same and the count stays at 2.
    const qint64 id = d.id;
    d.receipt = QStringLiteral("102");
    d.amount = Amount::fromText(QStringLiteral("0.01"));
    BankDeposits(db()).Write(test::programStamp(), d);
    db().commit();
    EXPECT_EQ(d.id, id);
    stored = row(id);
    EXPECT_EQ(stored.field(QStringLiteral("NO_RECU")).asString().trimmed(), QStringLiteral("000102"));
    EXPECT_EQ(stored.field(QStringLiteral("MONTANT")).asAmount(), Amount::fromText(QStringLiteral("0.01")));
    EXPECT_EQ(count(), 2);
}

TEST_F(BankDepositsTest, AChangeOrADeleteOfADepositDeletedElsewhereIsRefused)
{
    exec("DELETE FROM FDEPOT_BNQ WHERE ID_DEPOT = 7");
    // Receipt 99 is free and the other values are valid, so the rules pass and the exception can
    // only come from the missing row 7.
    BankDeposit d = takings();
    d.id = 7;
    EXPECT_THROW(BankDeposits(db()).Write(test::programStamp(), d), RowChangedElsewhere);
    EXPECT_THROW(BankDeposits(db()).Delete(7), RowChangedElsewhere);
    db().rollback();
    // The refused change must not have put the deposit back as a new row.
    EXPECT_EQ(count(), 0);
}

} // namespace
