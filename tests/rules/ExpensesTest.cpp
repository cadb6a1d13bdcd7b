// The station's expenses without a window: what refuses an expense, what a new one and a
// change store, and a change or a delete of an expense another station deleted.
#include "RulesFixture.h"
#include "kernel/Clock.h"
#include "kernel/Globals.h"
#include "kernel/db/RowWrite.h"
#include "rules/Expenses.h"

namespace {

// Each test starts on an empty FDEP, writes through Expenses and reads the table back by id, so
// what is checked is the stored row and not the object handed to Write.
class ExpensesTest : public test::RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        // The tests insert under the fixed ids 501 and 502 and take an empty result as "not
        // stored"; a row left over from before would upset both.
        exec("DELETE FROM FDEP");
    }
    // Narrows the fixture's general lookup to FDEP by ID_DEP. An id that isn't there gives an
    // empty DataSet, which the tests rely on.
    static DataSet row(qint64 id) { return RulesTest::row(QStringLiteral("FDEP"), QStringLiteral("ID_DEP"), id); }
    // An expense that passes every rule, so a test changes only the fields it is about. The blanks
    // around the nature are deliberate: they give the trimming something to remove.
    static Expense fuelForTheGenerator()
    {
        Expense e;
        e.family = 3;
        e.date = QDate(2026, 7, 14);
        e.nature = QStringLiteral("  Gasoil groupe  ");
        e.amount = Amount::fromText(QStringLiteral("1234.56"));
        return e;
    }
};

TEST_F(ExpensesTest, AnExpenseWithoutFamilyDateNatureOrAmountIsRefused)
{
    // One way to break a valid expense, with the message and the input box the refusal must carry.
    struct Case {
        const char *what;
        std::function<void(Expense &)> change;
        QString message;
        ExpenseRefusal::Box box;
    };
    const std::vector<Case> cases = {
        {"no family at all", [](Expense &e) { e.family.reset(); },
         QStringLiteral("La Famille de la dépense est manquante !"), ExpenseRefusal::FamilyBox},
        {"no date", [](Expense &e) { e.date = QDate(); }, QStringLiteral("La Date de la dépense est incorrecte !"),
         ExpenseRefusal::DateBox},
        {"blanks for a nature", [](Expense &e) { e.nature = QStringLiteral("   "); },
         QStringLiteral("La Nature de la dépense est manquante !"), ExpenseRefusal::NatureBox},
        {"an amount of 0", [](Expense &e) { e.amount = Amount(); },
         QStringLiteral("Le Montant de la dépense doit être différent de zéro !"), ExpenseRefusal::AmountBox},
        // The first rule broken is the one told.
        {"no date and no amount", [](Expense &e) { e.date = QDate(); e.amount = Amount(); },
         QStringLiteral("La Date de la dépense est incorrecte !"), ExpenseRefusal::DateBox},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh for each case, or the family removed by the first case would still be
        // missing in the next ones and hide their own refusal.
        Expense e = fuelForTheGenerator();
        c.change(e);
        // Caught by hand because the message and the box have to be read from the exception.
        try {
            Expenses::Check(e);
            ADD_FAILURE() << "accepted";
        } catch (const ExpenseRefusal &refusal) {
            EXPECT_EQ(refusal.message, c.message);
            EXPECT_EQ(refusal.box, c.box);
        }
        // Writing it is refused the same way, and stores nothing.
        EXPECT_THROW(Expenses(db()).Write(test::programStamp(), true, 501, e), ExpenseRefusal);
        db().rollback();
        EXPECT_TRUE(row(501).isEmpty());
    }
    // The box left on no family (-1) and a negative amount (money taken back) pass.
    Expense refund = fuelForTheGenerator();
    // The family is optional: -1 is a value and passes, whereas the reset family of the first case
    // holds none and is refused.
    refund.family = -1;
    refund.amount = Amount::fromText(QStringLiteral("-250.00"));
    EXPECT_NO_THROW(Expenses::Check(refund));
}

TEST_F(ExpensesTest, ANewExpenseAndAChangeStoreWhatWasTypedTheNatureTrimmed)
{
    // The flag true stores a new row under the given id, false changes the existing one. The
    // commit is left to the caller.
    Expenses(db()).Write(test::programStamp(), true, 501, fuelForTheGenerator());
    db().commit();
    DataSet stored = row(501);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.field(QStringLiteral("ID_FAM")).asInteger(), 3);
    EXPECT_EQ(stored.field(QStringLiteral("DATE_DEP")).asDate(), QDate(2026, 7, 14));
    EXPECT_EQ(stored.field(QStringLiteral("LIBELLE")).asString().trimmed(), QStringLiteral("Gasoil groupe"));
    EXPECT_EQ(stored.field(QStringLiteral("MONTANT")).asAmount(), Amount::fromText(QStringLiteral("1234.56")));
    EXPECT_EQ(stored.field(QStringLiteral("ID_USER")).asString().trimmed(), DbUser);
    EXPECT_EQ(stored.field(QStringLiteral("DATEC")).asDate(), Today());
    EXPECT_EQ(stored.field(QStringLiteral("DATEM")).asDate(), Today());

    Expense changed = fuelForTheGenerator();
    changed.family = -1;
    changed.nature = QStringLiteral("Pièces groupe");
    // One cent below zero: the amount rule refuses zero only, and the sign and the cents must both
    // come back from the table.
    changed.amount = Amount::fromText(QStringLiteral("-0.01"));
    Expenses(db()).Write(test::programStamp(), false, 501, changed);
    db().commit();
    // Read again, since the earlier DataSet holds the row as it was before the change.
    stored = row(501);
    EXPECT_EQ(stored.field(QStringLiteral("ID_FAM")).asInteger(), -1);
    EXPECT_EQ(stored.field(QStringLiteral("LIBELLE")).asString().trimmed(), QStringLiteral("Pièces groupe"));
    EXPECT_EQ(stored.field(QStringLiteral("MONTANT")).asAmount(), Amount::fromText(QStringLiteral("-0.01")));
    // The day it was first stored stays.
    EXPECT_EQ(stored.field(QStringLiteral("DATEC")).asDate(), Today());
}

TEST_F(ExpensesTest, AChangeOrADeleteOfAnExpenseDeletedElsewhereIsRefused)
{
    Expenses(db()).Write(test::programStamp(), true, 501, fuelForTheGenerator());
    Expenses(db()).Write(test::programStamp(), true, 502, fuelForTheGenerator());
    db().commit();
    // Removed by plain SQL, behind the back of Expenses, which stands in for the other station.
    exec("DELETE FROM FDEP WHERE ID_DEP = 501");
    // A change that finds no row must throw, and must not quietly store the expense again: 501 is
    // still absent at the end.
    EXPECT_THROW(Expenses(db()).Write(test::programStamp(), false, 501, fuelForTheGenerator()), RowChangedElsewhere);
    EXPECT_THROW(Expenses(db()).Delete(501), RowChangedElsewhere);
    db().rollback();
    EXPECT_TRUE(row(501).isEmpty());
    // The other expense is deleted, and only it.
    Expenses(db()).Delete(502);
    db().commit();
    EXPECT_TRUE(row(502).isEmpty());
}

} // namespace
