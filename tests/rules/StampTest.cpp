// The rules sign and date what they write with the stamp their caller hands them: another
// user, another login and a day that is not the clock's (15 July 2026) come back from the
// rows as they were given, for every rule that stamps.
#include "RulesFixture.h"

#include "rules/BankDeposits.h"
#include "rules/DeliveryNoteImport.h"
#include "rules/DocumentStore.h"
#include "rules/Expenses.h"
#include "rules/PartnerPayments.h"
#include "rules/RemittanceSlips.h"
#include "rules/StationDay.h"
#include "rules/Stock.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/Query.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Takes decimal text, so the amounts handed to the rules are exact.
Amount A(const char *text)
{
    return Amount::fromText(QString::fromLatin1(text));
}

// These tables are emptied whole, so rows can be found by fixed keys or by a text such as a note.
// Meters come before tanks and tanks before fuels, so that a row is deleted before the one it
// refers to. A rule added to the test needs its tables listed here.
const char *const TablesInUse[] = {"FVCR", "FVFR", "FDEPOT_BNQ", "FDEP", "MVT_STK_CARB", "MVT_STK", "FENT_B", "FDET_B",
                                   "FENT", "FDET", "FENT_L", "FDET_L", "FENT_H", "FDET_H", "F_INDEX", "VCR_P",
                                   "F_VCR_P_INFOS", "T_CPT", "T_CUVE", "T_CARB"};

// Shares one set of base rows among all the cases: a fuel, its tank and its meter. The cases
// commit what they write, so the tables are cleared on both sides of a test.
class StampTest : public test::RulesTest {
protected:
    void SetUp() override
    {
        // The base class goes first: it opens the shared database and drops the notes an earlier
        // test left.
        RulesTest::SetUp();
        clear();
        // Meter 11 on tank 1 of fuel 1, at 20.00 + 10 % = 22.00 a litre.
        exec("INSERT INTO T_CARB (ID_CARB, NO_ORD, LIBELLE, QT_ST, TVA, P_VENTE) VALUES (1, 10, 'GASOIL', 0, 10, 20)");
        // The tank points to fuel 1 and the meter below it to tank 1, so the three rows are
        // inserted in that order.
        exec("INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST, NO_ORD) VALUES (1, 1, 'CUVE', 30000, 0, 10)");
        exec("INSERT INTO T_CPT (ID_CPT, ID_CUVE, NO_ORD, LIBELLE) VALUES (11, 1, 10, 'POMPE 1')");
    }
    void TearDown() override
    {
        // Has to precede clear(), whose statements each commit and would store a failed test's
        // pending writes along with the deletions.
        db().rollback();
        clear();
        RulesTest::TearDown();
    }
    static void clear()
    {
        // exec commits after each table, so the tables already emptied stay empty if a later
        // deletion fails.
        for (const char *table : TablesInUse)
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }
    // The rule's writes as one unit, committed.
    static void unit(const std::function<void()> &write) { ASSERT_TRUE(test::unitStored(RunUnit(db(), write))); }
};

// Another user and login than the run's, on a day and at a time the clock is not on.
const Stamp Given{QStringLiteral("AUTRE"), QStringLiteral("AUTRE_LOGIN"), QDate(2025, 3, 3), QTime(8, 15, 30), 2025};
// Two days apart from the stamp's day, so a rule that stamped a row with the document's own date
// would give 1 March where 3 March is expected. It lies in 2025, the stamp's exercise, as typed
// payments require.
const QDate Before(2025, 3, 1);   // the day of what is written, before the stamp's day

// A cash payment of 100 on that day, as typed.
ManualPayment paymentOf(qint64 partner)
{
    // The payment's own date is 1 March, while its time and signature are left for the rule to
    // take from the stamp. The key is not part of it; callers pass that to Write.
    ManualPayment p;
    p.partnerId = partner;
    p.date = Before;
    p.label = QStringLiteral("ACOMPTE");
    p.amount = A("100");
    return p;
}

// One table drives all the rules: each case brings its write and a query giving its columns the
// same five names, so the loop at the end can check them alike. A new stamping rule needs only
// another entry.
TEST_F(StampTest, EachRuleSignsAndDatesItsRowWithTheStampItIsGiven)
{
    // Each case writes through its rule with the stamp and reads the row back: WHO (the
    // user, or the login for the rows signed with it), ON_DAY and ALSO (two columns that
    // take the stamp's day), AT_TIME (the row's time, NULL when it has none) and LABEL.
    const struct Case {
        // Names the case in the output when one of its checks fails.
        const char *what;
        // Takes the stamp as a parameter, so a case can also prepare rows with other values and
        // hand this stamp only to the rule being tested.
        std::function<void(const Stamp &)> write;
        const char *sql;
        QString who;
        // An invalid QTime means that the row has no time, and the loop then expects NULL.
        QTime at;
        QString label;
    } cases[] = {
        {"a customer's payment typed",
         [](const Stamp &s) {
             // The true marks a new payment, stored under the key 9101 that the query looks for.
             unit([&] { PartnerPayments(db(), PaymentSide::Customer).Write(s, true, 9101, paymentOf(5)); });
         },
         "SELECT USERID AS WHO, DATEM AS ON_DAY, DATEM AS ALSO, TIME_VCR AS AT_TIME, '' AS LABEL FROM FVCR WHERE ID_VCR=9101",
         "AUTRE", QTime(8, 15, 30), ""},
        {"a supplier's payment typed",
         [](const Stamp &s) {
             // The same class as for customers, but the supplier side writes to another table with
             // its own time column, so it needs its own case.
             unit([&] { PartnerPayments(db(), PaymentSide::Supplier).Write(s, true, 9102, paymentOf(3)); });
         },
         "SELECT USERID AS WHO, DATEM AS ON_DAY, DATEM AS ALSO, TIME_VFR AS AT_TIME, '' AS LABEL FROM FVFR WHERE ID_VFR=9102",
         "AUTRE", QTime(8, 15, 30), ""},
        {"a bank deposit",
         [](const Stamp &s) {
             // The key is given as -1, so the row is found again by the depositor's name rather
             // than by its key.
             BankDeposit d{-1, "9103", Before, 1, "DEPOSANT", "", A("500")};
             unit([&] { BankDeposits(db()).Write(s, d); });
         },
         "SELECT USERID AS WHO, DATEM AS ON_DAY, DATEM AS ALSO, TIME_DEPOT AS AT_TIME, '' AS LABEL FROM FDEPOT_BNQ "
         "WHERE DEPOSITAIRE='DEPOSANT'",
         "AUTRE", QTime(8, 15, 30), ""},
        {"an expense, signed with the login",
         [](const Stamp &s) { unit([&] { Expenses(db()).Write(s, true, 9104, {1, Before, "GROUPE", A("80")}); }); },
         "SELECT ID_USER AS WHO, DATEM AS ON_DAY, DATEC AS ALSO, TIME_DEP AS AT_TIME, '' AS LABEL FROM FDEP WHERE ID_DEP=9104",
         "AUTRE_LOGIN", QTime(8, 15, 30), ""},
        {"a tank's stock adjustment, signed with the login",
         [](const Stamp &s) {
             // The table's time is not looked at here: the query supplies a NULL of type TIME, so
             // that the row has the same columns as the others.
             unit([&] { Stock(db()).WriteFuelAdjustment(s, true, 9105, 1, {Before, "JAUGE", A("10"), A("1")}); });
         },
         "SELECT USERID AS WHO, DATEM AS ON_DAY, DATEM AS ALSO, CAST(NULL AS TIME) AS AT_TIME, '' AS LABEL "
         "FROM MVT_STK_CARB WHERE ID_MVT=9105",
         "AUTRE_LOGIN", QTime(), ""},
        {"an article's stock adjustment, signed with the login",
         [](const Stamp &s) {
             // As for the tank, the signature expected is the login AUTRE_LOGIN and not the user
             // AUTRE. The two differ in the stamp so that a mix-up shows.
             unit([&] { Stock(db()).WriteArticleAdjustment(s, true, 9106, 1, {Before, "CASSE", A("-2"), A("5")}); });
         },
         "SELECT USERID AS WHO, DATEM AS ON_DAY, DATEM AS ALSO, CAST(NULL AS TIME) AS AT_TIME, '' AS LABEL "
         "FROM MVT_STK WHERE ID_MVT=9106",
         "AUTRE_LOGIN", QTime(), ""},
        {"a remittance slip",
         [](const Stamp &s) {
             // The slip gets its number during the save, so neither number nor key is known
             // beforehand and the note is what identifies the row. The period is a single day.
             SlipValues v;
             v.proposedNumber = true;
             v.date = v.start = v.end = Before;
             v.supplierId = 3;
             v.status = ssNotDeducted;
             v.note = QStringLiteral("TAMPON");
             unit([&] { RemittanceSlips(db()).Save(s, v, true); });
         },
         "SELECT USERID AS WHO, DATEM AS ON_DAY, DATEM AS ALSO, CAST(NULL AS TIME) AS AT_TIME, '' AS LABEL "
         "FROM FENT_B WHERE NB='TAMPON'",
         "AUTRE", QTime(), ""},
        {"a sales invoice's new header, timed by the stamp",
         [](const Stamp &s) {
             // The header is dated 1 March and given no time. HFACT must come out as 8:15:30, the
             // stamp's time.
             DocumentHeaderValues v;
             v.id = 9108;
             v.date = Before;
             v.partnerId = 5;
             v.paymentMode = 2;
             unit([&] { InsertDocumentHeader(db(), s, DocumentKind::SalesInvoice, v, {}); });
         },
         "SELECT USERID AS WHO, DATEM AS ON_DAY, DATEM AS ALSO, HFACT AS AT_TIME, '' AS LABEL FROM FENT WHERE ID_FACT=9108",
         "AUTRE", QTime(8, 15, 30), ""},
        {"a delivery note's new header",
         [](const Stamp &s) {
             // No key is set, so the query finds the note by its number.
             DocumentHeaderValues v;
             v.number = QStringLiteral("009109");
             v.date = Before;
             v.partnerId = 5;
             unit([&] { WriteDeliveryNoteHeader(db(), s, v, true); });
         },
         "SELECT USERID AS WHO, DATEM AS ON_DAY, DATEM AS ALSO, CAST(NULL AS TIME) AS AT_TIME, '' AS LABEL "
         "FROM FENT_L WHERE NOFACT='009109'",
         "AUTRE", QTime(), ""},
        {"a cash sales invoice's automatic payment: a second after the stamp, its label on the stamp's day",
         [](const Stamp &s) {
             // The invoice and its line are committed first by plain SQL, which makes the payment
             // the only row the rule signs here. The invoice is dated 1 March, yet the payment's
             // label must say 03/03/2025, the stamp's day.
             exec("INSERT INTO FENT (ID_FACT, NOFACT, DFACT, ID_CLIENT, MP, AVOIR) VALUES (9110, '009110', '2025-03-01', 5, 0, 1)");
             exec("INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, CTL, TYPE_ART, AVOIR) "
                  "VALUES (9110, 1, 1, 2, 50, 19, '1', 1, 1)");
             unit([&] { StoreTotalsAndPayment(db(), s, DocumentKind::SalesInvoice, 9110); });
         },
         "SELECT USERID AS WHO, DATEM AS ON_DAY, DATEM AS ALSO, TIME_VCR AS AT_TIME, LIBELLE AS LABEL FROM FVCR WHERE ID_FACT=9110",
         "AUTRE", QTime(8, 15, 31), QStringLiteral("Pmt Fact. N° 009110 du 03/03/2025")},
        {"a cash purchase's automatic payment, of an invoice without a time: a second after the stamp",
         [](const Stamp &s) {
             // The same rule on the purchase side. The query finds the payment by its ID column,
             // the letter H followed by the invoice's number. With a stamp of 8:15:30 the time
             // expected is 8:15:31.
             exec("INSERT INTO FENT_H (ID_FACT, NOFACT, DFACT, ID_FOUR, MP, AVOIR) VALUES (9111, '009111', '2025-03-01', 3, 0, 1)");
             exec("INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, CTL, TYPE_ART, AVOIR) "
                  "VALUES (9111, 1, 1, 2, 50, 19, '1', 1, 1)");
             unit([&] { StoreTotalsAndPayment(db(), s, DocumentKind::Purchase, 9111); });
         },
         "SELECT USERID AS WHO, DATEM AS ON_DAY, DATEM AS ALSO, TIME_VFR AS AT_TIME, LIBELLE AS LABEL FROM FVFR WHERE ID='H009111'",
         "AUTRE", QTime(8, 15, 31), QStringLiteral("Pmt Fact. N° 009111 du 03/03/2025")},
        {"delivery notes imported: the invoice is dated and timed by the stamp",
         [](const Stamp &s) {
             // The note is flagged for import and dated within the range passed below, which is
             // the single day 1 March. ALSO reads the invoice's own date, so an invoice that took
             // over the note's date would fail.
             exec("INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, TO_IMPORT) VALUES (9150, '009150', '2025-03-01', 5, 1)");
             exec("INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, CTL, TYPE_ART) VALUES (9150, 1, 1, 2, 50, 19, '1', 1)");
             unit([&] { ImportDeliveryNotes(db(), s, 9112, {5, Before, Before}, true, {}); });
         },
         "SELECT USERID AS WHO, DATEM AS ON_DAY, DFACT AS ALSO, HFACT AS AT_TIME, '' AS LABEL FROM FENT WHERE ID_FACT=9112",
         "AUTRE", QTime(8, 15, 30), ""},
        {"a meter's day begun",
         [](const Stamp &s) { unit([&] { StationDay(db(), Before).MakeMissingShifts(s, 11); }); },
         "SELECT USERID AS WHO, DATEM AS ON_DAY, DATEC AS ALSO, TIME_IDX AS AT_TIME, '' AS LABEL FROM F_INDEX "
         "WHERE ID_CPT=11 AND NO_TEAM=2",
         "AUTRE", QTime(8, 15, 30), ""},
        {"a meter's day posted, begun by the run's user",
         [](const Stamp &s) {
             // The day is begun with the run's stamp, so the rows first carry another user and
             // another day. Finding AUTRE and 3 March afterwards proves that posting signed the
             // row again. The shifts must exist before LoadMeter can return them for editing.
             StationDay day(db(), Before);
             unit([&] { day.MakeMissingShifts(test::programStamp(), 11); });
             MeterReadings readings = day.LoadMeter(11);
             // Only the first shift is filled in, with a reading and an attendant group, and the
             // query reads that same shift, NO_TEAM=1.
             readings.shifts[0].newReading = 100;
             readings.shifts[0].group = 1;
             ASSERT_TRUE(RunUnit(db(), [&] { day.PostMeter(s, 11, readings.shifts, A("22")); }));
         },
         "SELECT USERID AS WHO, DATEM AS ON_DAY, DATEM AS ALSO, TIME_IDX AS AT_TIME, '' AS LABEL FROM F_INDEX "
         "WHERE ID_CPT=11 AND NO_TEAM=1",
         "AUTRE", QTime(8, 15, 30), ""},
        {"a group's payment of the day",
         [](const Stamp &s) {
             // A single payment for group 1 is enough: the table was emptied beforehand, so the
             // group is all the query needs to find it.
             GroupPayment cash;
             cash.amount = A("150");
             cash.amountShown = true;
             ASSERT_TRUE(RunUnit(db(), [&] { StationDay(db(), Before).SavePayments(s, 1, {cash}); }));
         },
         "SELECT USERID AS WHO, DATEM AS ON_DAY, DATEM AS ALSO, TIME_VCR AS AT_TIME, '' AS LABEL FROM VCR_P "
         "WHERE ID_GRP_POMPISTE=1",
         "AUTRE", QTime(8, 15, 30), ""},
    };
    // On the stamp's own day a rule that asked the clock would give the right date by chance, so
    // the test stops rather than pass without proving anything.
    ASSERT_NE(Today(), Given.day);
    for (const Case &c : cases) {
        // Adds the case's name to the failures below, which would otherwise all point to the same
        // lines of the loop.
        SCOPED_TRACE(c.what);
        // An ASSERT that fails inside a case leaves that function only; the loop still goes on to
        // read the row.
        c.write(Given);
        DataSet row = Query(db(), QString::fromUtf8(c.sql)).open();
        // No row means that the rule wrote nothing under the expected key; several mean that the
        // query no longer singles one out. Either way the fields below would say nothing, so the
        // whole test stops here.
        ASSERT_EQ(row.recordCount(), 1);
        row.first();
        // Trimmed, so that blanks padding a stored text do not count as a difference.
        EXPECT_EQ(row.field(QStringLiteral("WHO")).asString().trimmed(), c.who);
        EXPECT_EQ(row.field(QStringLiteral("ON_DAY")).asDate(), Given.day);
        // For most cases this repeats DATEM. Where the table has a second day to stamp, such as a
        // creation date or the imported invoice's date, it checks that one.
        EXPECT_EQ(row.field(QStringLiteral("ALSO")).asDate(), Given.day);
        if (c.at.isValid())
            EXPECT_EQ(row.field(QStringLiteral("AT_TIME")).asTime(), c.at);
        else
            EXPECT_TRUE(row.field(QStringLiteral("AT_TIME")).isNull());
        // Only the automatic payments read a label from the row. The other queries return an empty
        // text, which matches their empty expectation.
        EXPECT_EQ(row.field(QStringLiteral("LABEL")).asString().trimmed(), c.label);
    }
}

// The exercise comes with the stamp too, so a payment is accepted or refused by the year the
// caller works in, whatever the clock says.
TEST_F(StampTest, APaymentTypedIsCheckedAgainstTheStampsExercise)
{
    // 1 March 2025 is in the stamp's exercise, not in the clock's year.
    const ManualPayment typed = paymentOf(5);
    // Called without a unit: an exception from the rule then reaches the test itself, and TearDown
    // removes what was written.
    EXPECT_NO_THROW(PartnerPayments(db(), PaymentSide::Customer).Write(Given, true, 9201, typed));
    Stamp thisYear = Given;
    // Only the exercise differs from the accepted case. The second payment also has a key of its
    // own, 9202, so a duplicate key cannot be what makes it fail.
    thisYear.exerciseYear = 2026;
    EXPECT_THROW(PartnerPayments(db(), PaymentSide::Customer).Write(thisYear, true, 9202, typed), PaymentRefusal);
}

} // namespace
