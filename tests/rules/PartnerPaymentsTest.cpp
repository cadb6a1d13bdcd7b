// The payments typed by hand, without a window: what a customer's or a supplier's payment
// writes on its own side only, what a change rewrites and keeps, the refusals in their
// order, and a payment another station deleted, which neither a change nor a delete
// reports as done.
#include "rules/PartnerPayments.h"


#include "RulesFixture.h"

#include "kernel/Globals.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace test;

namespace {

// Takes the amount as text so that values such as 1250.759 reach Amount digit by digit, without
// passing through a double.
Amount A(const char *text)
{
    return Amount::fromText(QString::fromLatin1(text));
}

// Works on the shared database directly and on two program-wide globals, the user's name and the
// exercise year. Since both outlive a test, each case starts from set values and puts the former
// ones back.
class PartnerPaymentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rows committed by an earlier test would upset the counts and the fixed identifiers 50,
        // 51 and 60, so both tables are emptied before as well as after.
        clear();
        user = CurrentUserName;
        year = ExerciseYear;
        CurrentUserName = QStringLiteral("CAISSE1");
        // Must agree with the dates used below: a payment dated outside this year is refused
        // before anything else is looked at.
        ExerciseYear = 2026;
    }
    void TearDown() override
    {
        // Comes before clear(), whose commit would otherwise also store whatever a failed case
        // left pending.
        db().rollback();
        clear();
        CurrentUserName = user;
        ExerciseYear = year;
    }
    // Empties both sides and commits. The loops call it on each pass too, so that one side or case
    // never sees the rows of the one before and can use the same identifiers again.
    static void clear()
    {
        Query(db(), QStringLiteral("DELETE FROM FVCR")).exec();
        Query(db(), QStringLiteral("DELETE FROM FVFR")).exec();
        db().commit();
    }
    static Database &db() { return sharedDatabase(); }
    static DataSet rows(const QString &sql) { return Query(db(), sql).open(); }
    // Reads the first field of the first row, so the query must return one, as SELECT COUNT(*)
    // does even on an empty table.
    static int count(const QString &sql) { return int(rows(sql).field(0).asInteger()); }

    // A cheque of 1 250.759 typed for partner 4 on 10/07/2026, its texts padded.
    static ManualPayment cheque()
    {
        ManualPayment p;
        p.partnerId = 4;
        p.date = QDate(2026, 7, 10);
        p.label = QStringLiteral(" CHQ N° 12 ");
        // Three decimals, so that cutting (1250.75) and rounding (1250.76) would store different
        // amounts.
        p.amount = A("1250.759");
        p.cheque = true;
        p.chequeNumber = QStringLiteral(" 0012345 ");
        p.bank = QStringLiteral(" BNA ");
        return p;
    }
    // For writes that must succeed: Write runs as a unit of its own and the key it returns is
    // handed back. The key starts at -1, so a unit that failed before giving one cannot pass for
    // identifier 50. Cases that expect a refusal call Write directly, to catch the exception
    // itself.
    static qint64 write(PaymentSide side, bool insert, qint64 id, const ManualPayment &p)
    {
        qint64 key = -1;
        EXPECT_TRUE(unitStored(RunUnit(db(), [&] { key = PartnerPayments(db(), side).Write(programStamp(), insert, id, p); })));
        return key;
    }

    QString user;
    int year = 0;
};

// What differs between the two sides, so that one loop checks both: the table written, the table
// that must stay untouched, and the column names. The mark is an integer column for customers and
// a text one for suppliers.
struct Side {
    PaymentSide side;
    const char *table, *other, *key, *partner, *date, *mark;
};
const Side Sides[] = {
    {PaymentSide::Customer, "FVCR", "FVFR", "ID_VCR", "ID_CLIENT", "DATE_VCR", "ID_FACT"},
    {PaymentSide::Supplier, "FVFR", "FVCR", "ID_VFR", "ID_FOUR", "DATE_VFR", "ID"},
};

TEST_F(PartnerPaymentsTest, ANewPaymentIsWrittenOnItsSideOnlyAsAManualOne)
{
    for (const Side &s : Sides) {
        SCOPED_TRACE(s.table);
        clear();
        ASSERT_EQ(write(s.side, true, 50, cheque()), 50);
        // Table and column names are put into the text because SQL parameters can stand for values
        // only.
        const DataSet r = rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(s.table)));
        ASSERT_EQ(r.recordCount(), 1);
        EXPECT_EQ(r.field(QLatin1String(s.key)).asInteger(), 50);
        EXPECT_EQ(r.field(QLatin1String(s.partner)).asInteger(), 4);
        EXPECT_EQ(r.field(QLatin1String(s.date)).asDate(), QDate(2026, 7, 10));
        // The spaces around the text are gone, those inside it stay.
        EXPECT_EQ(r.field("LIBELLE").asString(), QStringLiteral("CHQ N° 12"));
        // 1 250.759 cut, not rounded, to 2 decimals.
        EXPECT_EQ(r.field("MONTANT").asAmount(), A("1250.75"));
        EXPECT_EQ(r.field("CHQ").asInteger(), 1);
        EXPECT_EQ(r.field("USERID").asString(), QStringLiteral("CAISSE1"));
        // Differs from the payment's own date, 10/07, so a mix-up of the two columns would show.
        EXPECT_EQ(r.field("DATEM").asDate(), QDate(2026, 7, 15));
        // Written by hand: the mark a generated payment would carry is not there.
        EXPECT_FALSE(IsGeneratedPayment(s.side, r.field(QLatin1String(s.mark))));
        if (s.side == PaymentSide::Customer) {
            EXPECT_EQ(r.field("ID_FACT").asInteger(), -1);
            EXPECT_EQ(r.field("NO_CHQ").asString(), QStringLiteral("0012345"));
            EXPECT_EQ(r.field("BNQ").asString(), QStringLiteral("BNA"));
        } else {
            EXPECT_EQ(r.field("ID").asString(), QString());
        }
        // Holds for the whole table because clear() emptied both sides at the start of the pass.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(s.other))), 0);
    }
}

TEST_F(PartnerPaymentsTest, AChangeRewritesThePaymentButNotItsPartnerNorItsMark)
{
    for (const Side &s : Sides) {
        SCOPED_TRACE(s.table);
        clear();
        write(s.side, true, 50, cheque());
        // A second, identical payment, there to show that the change reaches row 50 alone.
        write(s.side, true, 51, cheque());
        // Its cheque flag is not set here: the case relies on the default, read back below as CHQ
        // = 0.
        ManualPayment cash;
        cash.partnerId = 9;   // a change keeps the payment's partner
        cash.date = QDate(2026, 3, 2);
        cash.label = QStringLiteral("VERS. ESPECE");
        // A negative amount is accepted, since only 0 is refused.
        cash.amount = A("-40.5");
        cash.chequeNumber = QStringLiteral("0012345");   // left in the boxes: cash has none
        cash.bank = QStringLiteral("BNA");
        // Another user makes the change, so USERID must name the last writer and not the one who
        // created the payment. TearDown puts the real name back.
        CurrentUserName = QStringLiteral("CAISSE2");
        write(s.side, false, 50, cash);
        const DataSet r = rows(QStringLiteral("SELECT * FROM %1 WHERE %2=50").arg(QLatin1String(s.table), QLatin1String(s.key)));
        EXPECT_EQ(r.field(QLatin1String(s.partner)).asInteger(), 4);
        EXPECT_EQ(r.field(QLatin1String(s.date)).asDate(), QDate(2026, 3, 2));
        EXPECT_EQ(r.field("LIBELLE").asString(), QStringLiteral("VERS. ESPECE"));
        EXPECT_EQ(r.field("MONTANT").asAmount(), A("-40.50"));
        EXPECT_EQ(r.field("CHQ").asInteger(), 0);
        EXPECT_EQ(r.field("USERID").asString(), QStringLiteral("CAISSE2"));
        EXPECT_FALSE(IsGeneratedPayment(s.side, r.field(QLatin1String(s.mark))));
        if (s.side == PaymentSide::Customer) {
            // The number and bank given with the cash are not stored, and those of the former
            // cheque are erased.
            EXPECT_EQ(r.field("NO_CHQ").asString(), QString());
            EXPECT_EQ(r.field("BNQ").asString(), QString());
        }
        // The other payment is as it was.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=51 AND MONTANT=1250.75 AND CHQ=1")
                            .arg(QLatin1String(s.table), QLatin1String(s.key))),
                  1);
    }
}

TEST_F(PartnerPaymentsTest, APaymentDeletedElsewhereIsNeitherChangedNorDeleted)
{
    for (const Side &s : Sides) {
        SCOPED_TRACE(s.table);
        clear();
        write(s.side, true, 50, cheque());
        write(s.side, true, 51, cheque());
        ASSERT_TRUE(unitStored(RunUnit(db(), [&] { PartnerPayments(db(), s.side).Delete(50); })));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=51").arg(QLatin1String(s.table), QLatin1String(s.key))), 1);
        // Together with the count above: one row in all and it is 51, so the delete took 50 and
        // nothing else.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(s.table))), 1);
        // 50 is gone: another station's change or delete of it is refused.
        EXPECT_THROW(PartnerPayments(db(), s.side).Write(programStamp(), false, 50, cheque()), RowChangedElsewhere);
        // Write was called here without RunUnit, so the test ends the transaction itself before
        // trying the delete.
        db().rollback();
        EXPECT_THROW(PartnerPayments(db(), s.side).Delete(50), RowChangedElsewhere);
        db().rollback();
        // Still one row: the refused change did not insert 50 anew, and the refused delete did not
        // take 51 instead.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(s.table))), 1);
    }
}

TEST_F(PartnerPaymentsTest, APaymentThatBreaksARuleIsRefusedInTheOrderTheUserMeetsThem)
{
    struct Case {
        const char *name;
        PaymentSide side;
        // Applied to a fresh copy of the valid cheque, so a case breaks just the rules it names.
        std::function<void(ManualPayment &)> change;
        std::optional<PaymentRefusal::Box> box;   // none: accepted
        const char *message;
    };
    // The order is shown by cases that break two rules at once and expect the first one's answer:
    // date before amount, amount before cheque number, number before bank. The last two cases are
    // accepted.
    const Case cases[] = {
        {"last year's date before a 0 amount", PaymentSide::Customer,
         [](ManualPayment &p) {
             // The day just before the exercise; the next case takes the day just after it, so
             // both ends of 2026 are checked.
             p.date = QDate(2025, 12, 31);
             p.amount = Amount();
         },
         PaymentRefusal::Date, "La date du versement ne correspond pas à l'exercice en cours !"},
        {"next year's date", PaymentSide::Supplier, [](ManualPayment &p) { p.date = QDate(2027, 1, 1); },
         PaymentRefusal::Date, "La date du versement ne correspond pas à l'exercice en cours !"},
        {"a 0 amount before a cheque without number", PaymentSide::Customer,
         [](ManualPayment &p) {
             p.amount = A("0.00");
             // Spaces alone count as no number, as they do for the bank further down.
             p.chequeNumber = QStringLiteral("  ");
         },
         PaymentRefusal::PaymentAmount, "Le montant doit être <> 0 !"},
        {"a supplier's 0 amount", PaymentSide::Supplier, [](ManualPayment &p) { p.amount = Amount(); },
         PaymentRefusal::PaymentAmount, "Le montant doit être <> 0 !"},
        {"a cheque without number nor bank", PaymentSide::Customer,
         [](ManualPayment &p) {
             p.chequeNumber = QStringLiteral("  ");
             p.bank.clear();
         },
         PaymentRefusal::ChequeNumber, "Le N° de chèque est manquant !"},
        {"a cheque without bank", PaymentSide::Customer, [](ManualPayment &p) { p.bank = QStringLiteral(" "); },
         PaymentRefusal::Bank, "La banque est manquante !"},
        {"cash needs no cheque's number", PaymentSide::Customer,
         [](ManualPayment &p) {
             // With the flag off, neither the number nor the bank is asked for.
             p.cheque = false;
             p.chequeNumber.clear();
             p.bank.clear();
         },
         std::nullopt, ""},
        {"a supplier's cheque carries no number", PaymentSide::Supplier,
         [](ManualPayment &p) {
             // The flag stays on: the same payment on the customer's side would be refused for its
             // missing number.
             p.chequeNumber.clear();
             p.bank.clear();
         },
         std::nullopt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        ManualPayment p = cheque();
        c.change(p);
        const QString table = c.side == PaymentSide::Customer ? QStringLiteral("FVCR") : QStringLiteral("FVFR");
        if (!c.box) {
            EXPECT_EQ(write(c.side, true, 60, p), 60);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + table), 1);
            continue;
        }
        // Caught by hand rather than with EXPECT_THROW, because the box and the message are
        // compared too. An exception of another type is not caught here and fails the test.
        try {
            PartnerPayments(db(), c.side).Write(programStamp(), true, 60, p);
            ADD_FAILURE() << "accepted";
        } catch (const PaymentRefusal &refused) {
            EXPECT_EQ(refused.box, *c.box);
            // The messages hold accented letters and a degree sign, so they are decoded as UTF-8;
            // the Latin-1 used for table names would garble them.
            EXPECT_EQ(refused.message, QString::fromUtf8(c.message));
        }
        db().rollback();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + table), 0);
    }
}

// The fields are made by casts on RDB$DATABASE, Firebird's one-row system table, which gives each
// mark its column type without writing a payment.
TEST_F(PartnerPaymentsTest, AGeneratedPaymentIsToldByItsMark)
{
    // A customer payment names its invoice (0 or more), a manual one -1; a supplier
    // payment carries "H" and its invoice's number, a manual one nothing.
    const DataSet customer = rows("SELECT CAST(-1 AS INTEGER) AS M1, CAST(0 AS INTEGER) AS M2, CAST(12 AS INTEGER) AS M3, "
                                  "CAST(NULL AS INTEGER) AS M4 FROM RDB$DATABASE");
    EXPECT_FALSE(IsGeneratedPayment(PaymentSide::Customer, customer.field("M1")));
    // The boundary: 0 already names an invoice, so a test for values above 0 would take this
    // payment for a manual one.
    EXPECT_TRUE(IsGeneratedPayment(PaymentSide::Customer, customer.field("M2")));
    EXPECT_TRUE(IsGeneratedPayment(PaymentSide::Customer, customer.field("M3")));
    // NULL must be told apart from 0: read as a plain 0 it would count as generated.
    EXPECT_FALSE(IsGeneratedPayment(PaymentSide::Customer, customer.field("M4")));
    const DataSet supplier = rows("SELECT CAST('' AS VARCHAR(10)) AS M1, CAST('H000060' AS VARCHAR(10)) AS M2, "
                                  "CAST('  ' AS VARCHAR(10)) AS M3 FROM RDB$DATABASE");
    EXPECT_FALSE(IsGeneratedPayment(PaymentSide::Supplier, supplier.field("M1")));
    EXPECT_TRUE(IsGeneratedPayment(PaymentSide::Supplier, supplier.field("M2")));
    // Spaces alone are the same as an empty mark.
    EXPECT_FALSE(IsGeneratedPayment(PaymentSide::Supplier, supplier.field("M3")));
}

} // namespace
