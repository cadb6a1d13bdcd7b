// Labels, balances, turnovers and fuel stock at a date, the subtotal of document lines and
// the neighbouring document, on the shared test database.
// Every case writes its rows without committing and rolls them back at the end.
#include "rules/Stock.h"
#include "rules/Accounts.h"
#include "rules/Lookups.h"
#include "rules/Documents.h"
#include "kernel/Globals.h"
#include "kernel/db/Query.h"
#include "RulesFixture.h"

using namespace test;

namespace {

// Builds an Amount from decimal text, so an expected figure such as "41.97" reaches the comparison
// without passing through a double. The text is read as Latin-1, which is enough for digits, sign
// and point.
Amount A(const char *text)
{
    return Amount::fromText(QString::fromLatin1(text));
}

// Fixture for cases that write their own rows through exec() and read them back over the same db()
// before anything is committed. A case that loops over sides, tables or statements rolls back at
// the end of each pass, so that a pass starts without the rows of the one before.
class LookupsTest : public RulesTest {
protected:
    // The year is assigned after the base set-up so that this value is the one that stands. It
    // matters to the figures: a balance or a stock asked without a date is taken at 31/12 of
    // ExerciseYear, and the rows' dates are chosen around the end of 2026.
    void SetUp() override
    {
        RulesTest::SetUp();
        ExerciseYear = 2026;
    }
    // Runs one statement whose parameters ":P1", ":P2", ... take `values` in that order.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        Query q(db(), sql);
        // Binding is by name and counts from 1, so values[0] goes to ":P1". A statement may
        // therefore use one parameter twice, as the F_INDEX inserts do with :P1 and :P3. An empty
        // QVariant stores NULL.
        for (int i = 0; i < values.size(); ++i)
            q.setValue(QString::number(i + 1).prepend(QLatin1Char('P')), values[i]);
        q.exec();
    }

    // Writes the small station that several cases count on. Fuel 10 has tanks 11 and 12 with
    // meters 21 and 22, fuel 20 has tank 13 with meter 23, and fuel 30 has no tank. Some rows
    // point at nothing on purpose, so a tank 99 or an attendant 97 or 98 added here would break
    // the cases on deleted rows.
    void reference()
    {
        exec("INSERT INTO T_TAXES (ID_TAXE, LIBELLE) VALUES (1, 'Taxe sur les produits pétroliers')");
        exec("INSERT INTO T_TYPE_CARB (ID_TYPE, LIBELLE) VALUES (1, 'Essences')");
        exec("INSERT INTO T_CARB (ID_CARB, LIBELLE, QT_ST, P_VENTE) VALUES (10, 'Essence Super', 0, 41.97)");
        // The NULL price is the "no price" case of FuelSalePrice.
        exec("INSERT INTO T_CARB (ID_CARB, LIBELLE, QT_ST, P_VENTE) VALUES (20, 'Gasoil', 0, NULL)");
        exec("INSERT INTO T_CARB (ID_CARB, LIBELLE, QT_ST) VALUES (30, NULL, 0)");
        exec("INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST) VALUES (11, 10, 'Cuve 1', 20000, 0)");
        exec("INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST) VALUES (12, 10, 'Cuve 2', 20000, 0)");
        exec("INSERT INTO T_CUVE (ID_CUVE, ID_CARB, LIBELLE, VOLUME, QT_ST) VALUES (13, 20, 'Cuve 3', 20000, 0)");
        exec("INSERT INTO T_CPT (ID_CPT, ID_CUVE, LIBELLE) VALUES (21, 11, 'Pistolet 1')");
        exec("INSERT INTO T_CPT (ID_CPT, ID_CUVE, LIBELLE) VALUES (22, 12, 'Pistolet 2')");
        exec("INSERT INTO T_CPT (ID_CPT, ID_CUVE, LIBELLE) VALUES (23, 13, 'Pistolet 3')");
        // No tank 99 is inserted, so the way from this meter to a fuel breaks off halfway.
        exec("INSERT INTO T_CPT (ID_CPT, ID_CUVE, LIBELLE) VALUES (24, 99, 'Pistolet sans cuve')");
        exec("INSERT INTO T_TAC (ID_TAC, LIBELLE) VALUES (1, 'Bon 1000 DA')");
        exec("INSERT INTO T_POMPISTE (ID_POMPISTE, NOM) VALUES (1, 'Ali')");
        exec("INSERT INTO T_POMPISTE (ID_POMPISTE, NOM) VALUES (2, 'Omar')");
        exec("INSERT INTO T_TERME (ID_TERME, LIBELLE) VALUES (7, 'DEBITS')");
        exec("INSERT INTO FART (ID_ART, DESIG) VALUES (50, 'Huile moteur 5L')");
        exec("INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2) VALUES (1, 1, 2)");
        exec("INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2) VALUES (2, 1, NULL)");
        exec("INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2) VALUES (3, 98, 2)");
        exec("INSERT INTO T_GRP_POMPISTE (ID_GRP, ID_POMPISTE_1, ID_POMPISTE_2) VALUES (4, 1, 97)");
    }
};

} // namespace

// The stock day after day, from the first day's sums and each day's movements, is the
// stock at each of those dates.
void expectByDayAsAtADate(std::initializer_list<int> fuels, const QDate &first, const QDate &last)
{
    Database &db = sharedDatabase();
    for (const int fuel : fuels) {
        // One object answers for the whole period, while the other side of the comparison computes
        // the stock afresh for each date. The rows must still be in the open transaction when this
        // runs.
        const FuelStockByDay byDay(db, fuel, first, last);
        // Both ends are included, so equal dates still compare one day. A first date after the
        // last would compare nothing and pass.
        for (QDate d = first; d <= last; d = d.addDays(1))
            EXPECT_EQ(byDay.at(d), Stock(db).FuelStockAt(fuel, d, ExerciseYear)) << fuel << " " << d.toString(Qt::ISODate).toStdString();
    }
}

// Runs every label reader through the same two questions: an id that reference() wrote and id
// 1234, which it did not. The fallback is not the same everywhere: three question marks, four for
// term accounts and articles, and empty text for AttendantNameOrEmpty.
TEST_F(LookupsTest, LabelsGiveTheColumnOrTheirFallback)
{
    reference();
    struct Case {
        const char *name;
        std::function<QString(int)> label;
        int present;
        const char *text;
        const char *missing;
    };
    // The lambdas capture by reference and build a new Lookups at each call, so a label is read
    // when the loop asks for it and not when the table is built.
    const Case cases[] = {
        {"TaxLabel", [&](int id) { return Lookups(db()).TaxLabel(id); }, 1, "Taxe sur les produits pétroliers", "???"},
        {"MeterLabel", [&](int id) { return Lookups(db()).MeterLabel(id); }, 21, "Pistolet 1", "???"},
        {"FuelLabel", [&](int id) { return Lookups(db()).FuelLabel(id); }, 10, "Essence Super", "???"},
        {"FuelTypeLabel", [&](int id) { return Lookups(db()).FuelTypeLabel(id); }, 1, "Essences", "???"},
        {"VoucherKindLabel", [&](int id) { return Lookups(db()).VoucherKindLabel(id); }, 1, "Bon 1000 DA", "???"},
        {"AttendantName", [&](int id) { return Lookups(db()).AttendantName(id); }, 2, "Omar", "???"},
        {"AttendantNameOrEmpty", [&](int id) { return Lookups(db()).AttendantNameOrEmpty(id); }, 2, "Omar", ""},
        {"TermAccountLabel", [&](int id) { return Lookups(db()).TermAccountLabel(id); }, 7, "DEBITS", "????"},
        {"ArticleDesignation", [&](int id) { return Lookups(db()).ArticleDesignation(id); }, 50, "Huile moteur 5L", "????"},
        {"AttendantGroupLabel", [&](int id) { return Lookups(db()).AttendantGroupLabel(id); }, 1, "Ali - Omar", "???"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected texts are decoded as UTF-8 because of accented labels such as the tax's;
        // Latin-1, as in A(), would spoil them.
        EXPECT_EQ(c.label(c.present), QString::fromUtf8(c.text));
        EXPECT_EQ(c.label(1234), QString::fromUtf8(c.missing));
    }
    // A row whose column is empty gives empty text, not the fallback.
    EXPECT_EQ(Lookups(db()).FuelLabel(30), QString());
}

// The separator goes with the second name: it is written when the second attendant is found, even
// if the first is not, which gives " - Omar". When the second is NULL or has no row, the first
// name stands alone. The fallback is kept for a group that has no row itself.
TEST_F(LookupsTest, AttendantGroupLabelNamesOneOrTwoAttendants)
{
    reference();
    EXPECT_EQ(Lookups(db()).AttendantGroupLabel(1), "Ali - Omar");
    EXPECT_EQ(Lookups(db()).AttendantGroupLabel(2), "Ali");          // no second attendant
    EXPECT_EQ(Lookups(db()).AttendantGroupLabel(3), " - Omar");      // the first one was deleted
    EXPECT_EQ(Lookups(db()).AttendantGroupLabel(4), "Ali");          // the second one was deleted
    EXPECT_EQ(Lookups(db()).AttendantGroupLabel(5), "???");
}

// The fuel is reached from the meter through its tank: 21 leads to tank 11 and so to fuel 10. A
// break at either step gives -1. For prices, a NULL column and an unknown fuel both give Amount(),
// so a caller cannot tell them apart by the result.
TEST_F(LookupsTest, FuelOfMeterAndSalePrice)
{
    reference();
    EXPECT_EQ(Lookups(db()).FuelOfMeter(21), 10);
    EXPECT_EQ(Lookups(db()).FuelOfMeter(23), 20);
    EXPECT_EQ(Lookups(db()).FuelOfMeter(24), -1);  // its tank was deleted
    EXPECT_EQ(Lookups(db()).FuelOfMeter(77), -1);
    EXPECT_EQ(Lookups(db()).FuelSalePrice(10), A("41.97"));
    EXPECT_EQ(Lookups(db()).FuelSalePrice(20), Amount());  // no price
    EXPECT_EQ(Lookups(db()).FuelSalePrice(77), Amount());
}

namespace {

// One side of the accounts, so that the same cases run for customers and suppliers.
struct Side {
    const char *name;
    const char *card;      // (id, opening)
    // Both sides must keep the parameters in this order, since the cases pass one list of values
    // to whichever side is running. Columns that differ, such as IS_CARB, are fixed in the
    // statement's text, as are MP and AVOIR.
    const char *document;  // (id, partner, date, time, MTHT, MTTVA, MTTMB, MTREMISE)
    const char *payment;   // (id, partner, date, time, amount)
    // Takes a moment, date and time, whereas the turnover below takes a date alone and counts that
    // whole day.
    std::function<Amount(Database &, int, QDate, QTime)> balance;
    std::function<Amount(Database &, int, QDate)> turnover;
};

// This table is built before any SetUp has run. The year must therefore be read inside the
// lambdas, at the call; a value captured here would not be the one the fixture assigns.
const Side Sides[] = {
    {"customers", "INSERT INTO FCL (ID_CLIENT, NOM, OLDSOLDE) VALUES (:P1, 'Client', :P2)",
     "INSERT INTO FENT (ID_FACT, ID_CLIENT, DFACT, HFACT, MTHT, MTTVA, MTTMB, MTREMISE, MP, AVOIR) "
     "VALUES (:P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, 0, 1)",
     "INSERT INTO FVCR (ID_VCR, ID_FACT, ID_CLIENT, DATE_VCR, TIME_VCR, MONTANT) VALUES (:P1, 0, :P2, :P3, :P4, :P5)",
     [](Database &db, int id, QDate d, QTime t) { return Accounts(db, ExerciseYear).ClientBalanceAt(id, d, t); },
     [](Database &db, int id, QDate d) { return Accounts(db, ExerciseYear).ClientTurnoverTo(id, d); }},
    {"suppliers", "INSERT INTO FFR (ID_FOUR, NOM, OLDSOLDE) VALUES (:P1, 'Fournisseur', :P2)",
     "INSERT INTO FENT_H (ID_FACT, ID_FOUR, DFACT, HFACT, MTHT, MTTVA, MTTMB, MTREMISE, MP, AVOIR, IS_CARB) "
     "VALUES (:P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, 0, 1, 0)",
     "INSERT INTO FVFR (ID_VFR, ID_FOUR, DATE_VFR, TIME_VFR, MONTANT) VALUES (:P1, :P2, :P3, :P4, :P5)",
     [](Database &db, int id, QDate d, QTime t) { return Accounts(db, ExerciseYear).SupplierBalanceAt(id, d, t); },
     [](Database &db, int id, QDate d) { return Accounts(db, ExerciseYear).SupplierTurnoverTo(id, d); }},
};

// Wraps an amount for exec(). A null pointer gives an empty QVariant, that is a NULL column, which
// is not the same row as amount("0").
QVariant amount(const char *text)
{
    return text ? QVariant::fromValue(A(text)) : QVariant();
}

} // namespace

// Fixes the edge of the comparison: a row stamped exactly at the moment asked is left out, and it
// comes in one second later.
TEST_F(LookupsTest, BalanceCountsWhatIsStrictlyBeforeTheMoment)
{
    const QDate march10(2026, 3, 10);
    for (const Side &s : Sides) {
        SCOPED_TRACE(s.name);
        exec(s.card, {1, amount("1000.00")});
        // 420.17 + 79.83 = 500.00
        exec(s.document, {1, 1, march10, QTime(9, 0), amount("420.17"), amount("79.83"), amount("0"), amount("0")});
        exec(s.payment, {1, 1, march10, QTime(9, 0), amount("200.00")});

        // The invoice and the payment both bear 9:00:00, so neither counts and the opening 1000
        // remains.
        EXPECT_EQ(s.balance(db(), 1, march10, QTime(9, 0)), A("1000.00"));
        // 1000 + 500 - 200 = 1300: invoices add to the opening balance and payments take away from
        // it.
        EXPECT_EQ(s.balance(db(), 1, march10, QTime(9, 0, 1)), A("1300.00"));
        EXPECT_EQ(s.balance(db(), 1, march10.addDays(1), QTime(0, 0)), A("1300.00"));
        // A null time is accepted and agrees with midnight. No row is dated the 11th, so this pair
        // shows that the day before is complete, not how far into the 11th the balance goes.
        EXPECT_EQ(s.balance(db(), 1, march10.addDays(1), QTime()), A("1300.00"));
        // Before everything: the opening balance alone.
        EXPECT_EQ(s.balance(db(), 1, march10, QTime(8, 59, 59)), A("1000.00"));
        db().rollback();
    }
}

// With no date the moment becomes 31/12/2026 23:59:59, and the strict comparison still applies to
// it: the document of 23:59:58 counts, that of 23:59:59 does not.
TEST_F(LookupsTest, BalanceWithoutDateOrTimeIsAtTheLastSecondOfTheYear)
{
    const QDate yearEnd(2026, 12, 31);
    for (const Side &s : Sides) {
        SCOPED_TRACE(s.name);
        exec(s.card, {2, amount("0")});
        exec(s.document, {2, 2, yearEnd, QTime(23, 59, 58), amount("100"), amount("0"), amount("0"), amount("0")});
        // One second after the previous document and exactly at the default moment, so its 7 must
        // stay out of the 100 expected below.
        exec(s.document, {3, 2, yearEnd, QTime(23, 59, 59), amount("7"), amount("0"), amount("0"), amount("0")});
        exec(s.document, {4, 2, QDate(2027, 1, 1), QTime(0, 0, 0), amount("9"), amount("0"), amount("0"), amount("0")});
        // A row of the day without a time never counts.
        exec(s.payment, {2, 2, yearEnd, QVariant(), amount("30")});

        EXPECT_EQ(s.balance(db(), 2, QDate(), QTime()), A("100"));
        // 30/12/1899 at midnight is taken as no date, exactly like a null QDate; read as a real
        // date it would come before every row and give 0.
        EXPECT_EQ(s.balance(db(), 2, QDate(1899, 12, 30), QTime(0, 0)), A("100"));
        // Once 31/12 is a past day, its rows count whatever their time, even the payment that has
        // none: 100 + 7 + 9 - 30 = 86. The document of 2027 counts too, so ExerciseYear fills in a
        // missing date but does not limit the rows.
        EXPECT_EQ(s.balance(db(), 2, QDate(2027, 1, 2), QTime(0, 0)), A("86"));
        db().rollback();
    }
}

// Checks the reading of several moments in one call against the rules that the single balance
// follows in the two cases above. The results must come back in the order of the moments asked,
// which is not the order of time.
TEST_F(LookupsTest, BalancesAtSeveralMomentsReadTogetherAreEachTheBalanceAtItsMoment)
{
    const QDate march10(2026, 3, 10), yearEnd(2026, 12, 31);
    const Side &s = Sides[0];
    exec(s.card, {1, amount("1000.00")});
    exec(s.document, {1, 1, march10, QTime(9, 0), amount("420.17"), amount("79.83"), amount("0"), amount("0")});
    exec(s.payment, {1, 1, march10, QTime(9, 0), amount("200.00")});
    // The tax is NULL here, so the 100 also has to survive an empty column in this way of reading.
    exec(s.document, {2, 1, yearEnd, QTime(23, 59, 58), amount("100"), QVariant(), amount("0"), amount("0")});
    exec(s.document, {3, 1, yearEnd, QTime(23, 59, 59), amount("7"), amount("0"), amount("0"), amount("0")});
    exec(s.document, {4, 1, QDate(2027, 1, 1), QTime(0, 0, 0), amount("9"), amount("0"), amount("0"), amount("0")});
    exec(s.payment, {2, 1, yearEnd, QVariant(), amount("30")});
    // Another customer's rows count for nobody here.
    exec(s.document, {5, 2, march10, QTime(8, 0), amount("5000"), amount("0"), amount("0"), amount("0")});

    // The moment of 8:59:59 stands after the year end on purpose: an answer sorted by date, or a
    // running total carried from one entry to the next, would put the wrong amount in its place.
    const QVector<std::pair<QDate, QTime>> moments = {
        {march10, QTime(9, 0)},                  // before the invoice and the payment: 1000
        {march10, QTime(9, 0, 1)},               // + 500 - 200
        {march10.addDays(1), QTime(0, 0)},       // midnight is the day's last second
        {QDate(), QTime()},                      // 31/12 23:59:59: + 100, the 23:59:59 one not yet
        {march10, QTime(8, 59, 59)},             // the opening balance alone
        {QDate(2027, 1, 2), QTime(0, 0)},        // + 7 + 9, and the payment of 31/12 without a time
    };
    // From the 1300 of March, the year end adds 100 and gives 1400. The last moment then adds 7
    // and 9 and takes off the payment of 30, which gives 1386.
    EXPECT_EQ(Accounts(db(), ExerciseYear).ClientBalancesAt(1, moments),
              (QVector<Amount>{A("1000"), A("1300"), A("1300"), A("1400"), A("1000"), A("1386")}));
    db().rollback();
}

// No card is inserted for partner 7, so there is no opening balance to read. The movements must
// still be summed: 0 + 300 - 100 = 200.
TEST_F(LookupsTest, PartnerWithoutCardStartsFromZero)
{
    for (const Side &s : Sides) {
        SCOPED_TRACE(s.name);
        exec(s.document, {5, 7, QDate(2026, 2, 1), QTime(10, 0), amount("300"), amount("0"), amount("0"), amount("0")});
        exec(s.payment, {5, 7, QDate(2026, 2, 2), QTime(10, 0), amount("100")});
        EXPECT_EQ(s.balance(db(), 7, QDate(2026, 3, 1), QTime(12, 0)), A("200"));
        db().rollback();
    }
}

// A document is worth MTHT + MTTVA + MTTMB - MTREMISE, with a NULL replaced column by column. In
// SQL a sum with one NULL term is NULL, so without that replacement the first document's 119 would
// be lost whole.
TEST_F(LookupsTest, EmptyAmountColumnsCountAsZeroInBalancesAndTurnovers)
{
    const QDate day(2026, 4, 1);
    for (const Side &s : Sides) {
        SCOPED_TRACE(s.name);
        exec(s.card, {3, amount("50")});
        // Only MTHT and MTTVA filled: 100 + 19 = 119.
        exec(s.document, {6, 3, day, QTime(8, 0), amount("100"), amount("19"), QVariant(), QVariant()});
        // Stamp and discount filled, tax empty: 200 + 1.5 - 10 = 191.50.
        exec(s.document, {7, 3, day, QTime(8, 30), amount("200"), QVariant(), amount("1.5"), amount("10")});
        // Every column empty: adds nothing, removes nothing.
        exec(s.document, {8, 3, day, QTime(8, 45), QVariant(), QVariant(), QVariant(), QVariant()});
        // Another day, time kept out of the turnover's rule.
        exec(s.document, {9, 3, day.addDays(1), QTime(0, 0, 1), amount("1000"), amount("0"), amount("0"), amount("0")});

        // 50 + 119 + 191.50 = 360.50; the document with four empty columns changes nothing.
        EXPECT_EQ(s.balance(db(), 3, day, QTime(9, 0)), A("360.50"));
        // The turnover leaves out the opening 50 that the balance includes: 119 + 191.50 = 310.50.
        EXPECT_EQ(s.turnover(db(), 3, day), A("310.50"));
        // The day asked is included to its end, so the document stamped one second after midnight
        // brings in its 1000.
        EXPECT_EQ(s.turnover(db(), 3, day.addDays(1)), A("1310.50"));
        // A turnover with no date, asked next, does not move to the end of the year as a balance
        // does; that would give 1310.50 instead of nothing.
        EXPECT_EQ(s.turnover(db(), 3, day.addDays(-1)), Amount());
        // Day 0 selects only what is dated before it.
        EXPECT_EQ(s.turnover(db(), 3, QDate()), Amount());
        db().rollback();
    }
}

// The documents here vary in MP, in AVOIR and in IS_CARB, and none of the three may filter a row
// or change its amount, in the balance or in the turnover.
TEST_F(LookupsTest, EveryDocumentCountsWhateverItsModeSignOrKind)
{
    const QDate day(2026, 5, 2);
    // A cash invoice of 500, a credit note on account stored as -100 - 19 = -119.
    exec("INSERT INTO FENT (ID_FACT, ID_CLIENT, DFACT, HFACT, MTHT, MTTVA, MTTMB, MTREMISE, MP, AVOIR) "
         "VALUES (1, 4, :P1, '08:00', 500, 0, 0, 0, 0, 1)", {day});
    // The amounts are stored negative already, so AVOIR = -1 must not be applied again: 500 - 119
    // = 381, where a second change of sign would give 619.
    exec("INSERT INTO FENT (ID_FACT, ID_CLIENT, DFACT, HFACT, MTHT, MTTVA, MTTMB, MTREMISE, MP, AVOIR) "
         "VALUES (2, 4, :P1, '08:30', -100, -19, 0, 0, 2, -1)", {day});
    EXPECT_EQ(Accounts(db(), ExerciseYear).ClientBalanceAt(4, day, QTime(9, 0)), A("381"));
    EXPECT_EQ(Accounts(db(), ExerciseYear).ClientTurnoverTo(4, day), A("381"));
    // An article purchase paid by cheque and a fuel purchase on account: 250 + 1200.50.
    exec("INSERT INTO FENT_H (ID_FACT, ID_FOUR, DFACT, HFACT, MTHT, MTTVA, MTTMB, MTREMISE, MP, AVOIR, IS_CARB) "
         "VALUES (1, 4, :P1, '08:00', 250, 0, 0, 0, 1, 1, 0)", {day});
    exec("INSERT INTO FENT_H (ID_FACT, ID_FOUR, DFACT, HFACT, MTHT, MTTVA, MTTMB, MTREMISE, MP, AVOIR, IS_CARB) "
         "VALUES (2, 4, :P1, '08:30', 1000, 190, 10.5, 0, 2, 1, 1)", {day});
    // 250 + (1000 + 190 + 10.50) = 1450.50, the stamp of the fuel purchase included.
    EXPECT_EQ(Accounts(db(), ExerciseYear).SupplierBalanceAt(4, day, QTime(9, 0)), A("1450.50"));
    EXPECT_EQ(Accounts(db(), ExerciseYear).SupplierTurnoverTo(4, day), A("1450.50"));
    // Payments of another partner never count.
    exec("INSERT INTO FVFR (ID_VFR, ID_FOUR, DATE_VFR, TIME_VFR, MONTANT) VALUES (1, 5, :P1, '07:00', 99)", {day});
    // That payment is dated 07:00, before the moment asked, so nothing but its partner number
    // keeps it out.
    EXPECT_EQ(Accounts(db(), ExerciseYear).SupplierBalanceAt(4, day, QTime(9, 0)), A("1450.50"));
}

// The stock is adjustments plus purchases minus meter sales, and the parts are not rounded alike.
// Adjustments are summed and rounded to whole litres, a half going to the even neighbour;
// purchases are kept in hectolitres, multiplied by 100 and cut.
TEST_F(LookupsTest, FuelStockAtCountsAdjustmentsPurchasesAndSalesOfTheFuelsTanks)
{
    reference();
    const QDate march5(2026, 3, 5);
    // Purchases: 0.1 + 0.0234 = 0.1234 hl = 12.34 l, cut to 12.
    exec("INSERT INTO FENT_H (ID_FACT, ID_FOUR, DFACT, MP, AVOIR, IS_CARB) VALUES (1, 1, :P1, 0, 1, 1)", {march5});
    // The date of a purchase is that of its invoice, not of its line: the line on invoice 2 counts
    // from the 15th onwards.
    exec("INSERT INTO FENT_H (ID_FACT, ID_FOUR, DFACT, MP, AVOIR, IS_CARB) VALUES (2, 1, :P1, 0, 1, 1)", {march5.addDays(10)});
    const char *line = "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, AVOIR, CTL) "
                       "VALUES (:P1, :P2, :P3, :P4, :P5, :P6, 1, '1')";
    exec(line, {1, 1, 10, 0, 11, amount("0.1")});
    exec(line, {1, 2, 10, 0, 12, amount("0.0234")});
    exec(line, {1, 3, 10, 2, QVariant(), amount("5")});   // a tax line with the fuel's number
    exec(line, {1, 4, 20, 0, 13, amount("3")});           // another fuel
    exec(line, {2, 1, 10, 0, 11, amount("1")});           // bought later
    // With no header there is no date to compare, and the line counts at no date.
    exec(line, {3, 1, 10, 0, 11, amount("1")});           // its invoice is missing
    // Adjustments of the fuel's two tanks: 10.5 on the 5th, 11.5 from the 6th.
    const char *adjust = "INSERT INTO MVT_STK_CARB (ID_MVT, ID_CUVE, DATE_MVT, SENS, QTE) VALUES (:P1, :P2, :P3, 1, :P4)";
    exec(adjust, {1, 11, march5, amount("4.25")});
    exec(adjust, {2, 12, march5, amount("6.25")});
    exec(adjust, {3, 11, march5.addDays(1), amount("1")});
    exec(adjust, {4, 13, march5, amount("500")});  // another fuel's tank
    // Meter sales: 5 l on the 5th, 3 l on the 6th; meter 23 sells another fuel.
    const char *reading = "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX) "
                          "VALUES (:P1, :P1, :P2, 0, :P3, :P3, :P4)";
    exec(reading, {1, 21, 5, march5});
    exec(reading, {2, 22, 3, march5.addDays(1)});
    exec(reading, {3, 23, 40, march5});

    EXPECT_EQ(Stock(db()).FuelStockAt(10, march5.addDays(-1), ExerciseYear), 0);
    EXPECT_EQ(Stock(db()).FuelStockAt(10, march5, ExerciseYear), 10 + 12 - 5);               // 10.5 counts 10
    // The tanks are added before rounding: 5.25 + 6.25 = 11.5 gives 12, while rounding each tank
    // first would give 5 + 6 = 11.
    EXPECT_EQ(Stock(db()).FuelStockAt(10, march5.addDays(1), ExerciseYear), 12 + 12 - 8);    // 11.5 counts 12
    // A null date stands for 31/12 of the year passed in. Purchases are then 0.1234 + 1 = 1.1234
    // hl, or 112.34 l cut to 112.
    EXPECT_EQ(Stock(db()).FuelStockAt(10, QDate(), ExerciseYear), 12 + 112 - 8);             // up to 31/12, the later purchase too
    EXPECT_EQ(Stock(db()).FuelStockAt(20, march5, ExerciseYear), 500 + 300 - 40);
    EXPECT_EQ(Stock(db()).FuelStockAt(30, march5, ExerciseYear), 0);
    // The period starts before the first movement and ends two days after the later purchase, so
    // it covers empty days, days with movements and the days between. Fuel 30 has no tank and must
    // stay at 0 throughout.
    expectByDayAsAtADate({10, 20, 30}, march5.addDays(-3), march5.addDays(12));

    // The older computation adds the opening stock rows of the fuel.
    exec("INSERT INTO T_STK_INIT (ID_ART, TYPE_ART, QTE, ID_CUVE) VALUES (10, 0, 1000, 11)");
    exec("INSERT INTO T_STK_INIT (ID_ART, TYPE_ART, QTE, ID_CUVE) VALUES (20, 0, 77, 13)");
    // The opening 1000 is added to the same three parts as above: 1000 + 10 + 12 - 5 = 1017. The
    // 77 belongs to fuel 20 and must not appear.
    EXPECT_EQ(Stock(db()).FuelStockWithOpening(10, march5, ExerciseYear), 1000 + 10 + 12 - 5);
    EXPECT_EQ(Stock(db()).FuelStockWithOpening(30, march5, ExerciseYear), 0);
}

// Covers the signs below zero, where the two roundings differ most: adjustments go to the nearest
// litre, with a half to the even one, and purchases are cut toward zero. SENS is -1 in these rows,
// yet the quantity counts with the sign it is stored with.
TEST_F(LookupsTest, NegativeHalfLitresGoToTheEvenNeighbour)
{
    reference();
    const char *adjust = "INSERT INTO MVT_STK_CARB (ID_MVT, ID_CUVE, DATE_MVT, SENS, QTE) VALUES (:P1, 11, :P2, -1, :P3)";
    exec(adjust, {1, QDate(2026, 1, 1), amount("-10.5")});
    EXPECT_EQ(Stock(db()).FuelStockAt(10, QDate(2026, 1, 1), ExerciseYear), -10);
    exec(adjust, {2, QDate(2026, 1, 2), amount("-1")});
    // The sum is -11.5, which goes to -12. Rounding each movement by itself would give -10 - 1 =
    // -11.
    EXPECT_EQ(Stock(db()).FuelStockAt(10, QDate(2026, 1, 2), ExerciseYear), -12);
    exec(adjust, {3, QDate(2026, 1, 3), amount("0.4999")});
    EXPECT_EQ(Stock(db()).FuelStockAt(10, QDate(2026, 1, 3), ExerciseYear), -11);  // -11.0001
    // A returned delivery: -0.1234 hl is -12.34 l, cut toward zero to -12.
    exec("INSERT INTO FENT_H (ID_FACT, ID_FOUR, DFACT, MP, AVOIR, IS_CARB) VALUES (1, 1, :P1, 0, -1, 1)", {QDate(2026, 1, 4)});
    exec("INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, AVOIR, CTL) VALUES (1, 1, 10, 0, 11, :P1, 1, '1')",
         {amount("-0.1234")});
    // Adjustments stay at -11 and the delivery gives -12, so -23 in all. Rounding down instead of
    // toward zero would make the delivery -13.
    EXPECT_EQ(Stock(db()).FuelStockAt(10, QDate(2026, 1, 4), ExerciseYear), -11 - 12);
    // Day after day, the sums are rounded as a whole, never a day's movements alone.
    expectByDayAsAtADate({10}, QDate(2025, 12, 30), QDate(2026, 1, 5));
    // A period starting on the 2nd has to carry the unrounded -10.5 of the 1st into its opening
    // sums: -10.5 - 1 goes to -12, whereas a carried -10 would end at -11.
    expectByDayAsAtADate({10}, QDate(2026, 1, 2), QDate(2026, 1, 2));
}

// IsFuelReferenced is asked here about article 50: it looks for document lines of kind 1, for
// purchase lines with no kind, and for rows of MVT_STK. Each case writes at most one row, so the
// answer can come from nowhere else.
TEST_F(LookupsTest, AnArticleIsReferencedByItsLinesAndStockMoves)
{
    struct Case {
        const char *sql;
        bool referenced;
    };
    const Case cases[] = {
        {nullptr, false},
        {"INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, AVOIR, CTL, TYPE_ART) VALUES (1, 1, 50, 2, 1, '1', 1)", true},
        {"INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, QTE, CTL, TYPE_ART) VALUES (1, 1, 50, 2, '1', 1)", true},
        {"INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, QTE, AVOIR, CTL, TYPE_ART) VALUES (1, 1, 50, 2, 1, '1', 1)", true},
        // The line editor leaves the kind of a purchase line empty.
        {"INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, QTE, AVOIR, CTL) VALUES (1, 1, 50, 2, 1, '1')", true},
        {"INSERT INTO MVT_STK (ID_MVT, ID_ART, DATE_MVT, SENS, QTE) VALUES (1, 50, '2026-01-01', 1, 3)", true},
        // Fuel and tax lines that happen to carry the same number are other rows.
        {"INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, AVOIR, CTL, TYPE_ART) VALUES (1, 1, 50, 2, 1, '1', 0)", false},
        {"INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, QTE, CTL, TYPE_ART) VALUES (1, 1, 50, 1, '1', 0)", false},
        {"INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, QTE, AVOIR, CTL, TYPE_ART) VALUES (1, 1, 50, 2, 1, '1', 0)", false},
        {"INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, QTE, AVOIR, CTL, TYPE_ART) VALUES (1, 1, 50, 2, 1, '1', 2)", false},
        // Another article's line.
        {"INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, AVOIR, CTL, TYPE_ART) VALUES (1, 1, 51, 2, 1, '1', 1)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql ? c.sql : "no row");
        // The null statement is the case with no row at all, where the answer must be false.
        if (c.sql)
            exec(QString::fromLatin1(c.sql));
        EXPECT_EQ(Lookups(db()).IsFuelReferenced(50), c.referenced);
        // Needed between cases: a line left behind would keep article 50 referenced and turn the
        // later false cases into failures.
        db().rollback();
    }
}

// SubtotalAbove adds quantity times price for the lines numbered below the one given, going up
// until it meets a line whose CTL is "5" or the top of the document. The same rows are tried in
// both tables.
TEST_F(LookupsTest, SubtotalAddsTheLinesBackToThePreviousSubtotal)
{
    for (const DocumentKind kind : {DocumentKind::SalesInvoice, DocumentKind::DeliveryNote}) {
        const char *table = kind == DocumentKind::SalesInvoice ? "FDET" : "FDET_L";
        SCOPED_TRACE(table);
        // Invoice lines carry a sign, delivery-note lines do not.
        const bool signed_ = QLatin1String(table) == QLatin1String("FDET");
        // Only the column list and the value list differ between the tables: FDET gets AVOIR with
        // a 1, FDET_L gets neither. The parameters stay P1 to P6, so the lines below serve both.
        const QString line = QStringLiteral("INSERT INTO %1 (ID_FACT, NUM, ID_ART, QTE, P_UNIT, CTL%2) VALUES (:P1, :P2, :P3, :P4, :P5, :P6%3)")
                                 .arg(QLatin1String(table), signed_ ? ", AVOIR" : "", signed_ ? ", 1" : "");
        exec(line, {1, 1, 50, amount("2"), amount("10.5"), "1"});    // 21
        exec(line, {1, 2, 51, amount("3"), amount("1.33"), "1"});    // 3.99
        exec(line, {1, 3, -1, QVariant(), QVariant(), "5"});        // subtotal 24.99
        exec(line, {1, 4, 52, amount("1.2345"), amount("1.11"), "1"});  // 1.370295 kept to 1.3703
        exec(line, {1, 5, -2, QVariant(), QVariant(), "2"});        // a text line
        exec(line, {1, 6, 53, amount("-1"), amount("0.5"), "1"});   // -0.5
        exec(line, {1, 7, -3, QVariant(), QVariant(), "5"});
        // Would add 10000 if the document's number were not part of the condition.
        exec(line, {2, 1, 50, amount("100"), amount("100"), "1"});  // another document

        EXPECT_EQ(SubtotalAbove(db(), kind, 1, 1), Amount());
        EXPECT_EQ(SubtotalAbove(db(), kind, 1, 3), A("24.99"));
        EXPECT_EQ(SubtotalAbove(db(), kind, 1, 7), A("0.8703"));  // stops at line 3
        EXPECT_EQ(SubtotalAbove(db(), kind, 1, 4), Amount());     // right under a subtotal
        EXPECT_EQ(SubtotalAbove(db(), kind, 3, 5), Amount());     // no such document
        db().rollback();
    }
    // A value that is no kind reads no table.
    EXPECT_THROW(SubtotalAbove(db(), DocumentKind(99), 1, 3), DbError);
}

// Neighbours follow the document number, not the id: the ids 12, 31 and 7 are out of order so that
// a search by id would fail. The numbers are texts padded to one length. A result of 0 means there
// is no neighbour on that side.
TEST_F(LookupsTest, NeighbourDocumentByNumber)
{
    const char *header = "INSERT INTO FENT (ID_FACT, NOFACT, ID_CLIENT, MP, AVOIR) VALUES (:P1, :P2, 1, 0, 1)";
    exec(header, {31, "000020"});
    exec(header, {12, "000010"});
    exec(header, {7, "000030"});

    struct Case {
        const char *number;
        const char *direction;
        int id;
    };
    // The number given need not exist: 000025 still lies between 31 and 7. "P" looks backwards;
    // "S" and an empty direction look forwards.
    const Case cases[] = {
        {"000020", "P", 12}, {"000020", "S", 7}, {"000020", "", 7},
        {"000010", "P", 0},  {"000030", "S", 0}, {"000025", "P", 31},
        {"000025", "S", 7},  {"", "S", 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + c.direction);
        EXPECT_EQ(FindNeighbourDocument(db(), "FENT", c.number, c.direction), c.id);
    }
    // By kind: the sales invoices' table; the purchases' holds none of them.
    EXPECT_EQ(FindNeighbourDocument(db(), DocumentKind::SalesInvoice, "000020", "P"), 12);
    // "N" also gives the following document, so here too "P" is the one direction that goes back.
    EXPECT_EQ(FindNeighbourDocument(db(), DocumentKind::SalesInvoice, "000020", "N"), 7);
    EXPECT_EQ(FindNeighbourDocument(db(), DocumentKind::Purchase, "000020", "P"), 0);
    EXPECT_EQ(FindNeighbourDocument(db(), "", "000020", "P"), 0);
    EXPECT_EQ(FindNeighbourDocument(db(), "FENT_H", "000020", "P"), 0);
    EXPECT_THROW(FindNeighbourDocument(db(), "FENT; DELETE FROM FENT", "000020", "P"), DbError);
}

// Recounts stored stocks in two stages: each tank from its purchases, adjustments and meter sales,
// then each fuel from its tanks. The clean-up comes before the recount because lines it removes
// would otherwise be counted.
TEST_F(LookupsTest, FuelRecountSetsEachTankFromItsMovesAndEachFuelFromItsTanks)
{
    reference();
    // The value is arbitrary but not 0, so that the last check can tell a fuel left alone from one
    // set to zero.
    exec("UPDATE T_CARB SET QT_ST=123 WHERE ID_CARB=30");  // a fuel without tanks
    const QDate day(2026, 3, 5);
    exec("INSERT INTO FENT_H (ID_FACT, ID_FOUR, DFACT, MP, AVOIR, IS_CARB) VALUES (1, 1, :P1, 0, 1, 1)", {day});
    const char *line = "INSERT INTO FDET_H (ID_FACT, NUM, ID_ART, TYPE_ART, ID_CUVE, QTE, AVOIR, CTL) "
                       "VALUES (:P1, :P2, :P3, 0, :P4, :P5, 1, '1')";
    exec(line, {1, 1, 10, 11, amount("0.1")});   // 10 l into tank 11
    exec(line, {1, 2, 20, 13, amount("3")});     // 300 l into tank 13
    // One hectolitre into tank 11: if this line stayed, the tank would come out 100 litres too
    // high.
    exec(line, {-1, 1, 10, 11, amount("1")});    // an abandoned invoice's line: removed first
    const char *adjust = "INSERT INTO MVT_STK_CARB (ID_MVT, ID_CUVE, DATE_MVT, SENS, QTE) VALUES (:P1, :P2, :P3, 1, :P4)";
    exec(adjust, {1, 11, day, amount("4.25")});
    exec(adjust, {2, 12, day, amount("6.25")});
    const char *reading = "INSERT INTO F_INDEX (ID_INDEX, NO_INDEX, ID_CPT, OLD_INDEX, NEW_INDEX, QTE, DATE_IDX) "
                          "VALUES (:P1, :P1, :P2, 0, :P3, :P3, :P4)";
    exec(reading, {1, 21, 5, day});    // tank 11
    exec(reading, {2, 23, 40, day});   // tank 13

    // Starting at -1 makes the test fail if the announcement of the total never comes.
    int count = -1, steps = 0;
    Stock stock(db());
    stock.CleanUpBeforeFuelRecount();
    // The first callback receives the number of steps to expect, the second is called once per
    // step. Both must come to 3, so that a progress display ends exactly at its total.
    stock.RecountFuelStock({[&](int n) { count = n; }, [&] { ++steps; }});
    EXPECT_EQ(count, 3);
    EXPECT_EQ(steps, 3);

    // Runs a new query at each call, over the same connection, and so sees what the recount has
    // just written without a commit.
    const auto tank = [&](int id) {
        return Query(db(), QStringLiteral("SELECT QT_ST FROM T_CUVE WHERE ID_CUVE=%1").arg(id)).open().field(0).asAmount();
    };
    const auto fuel = [&](int id) {
        return Query(db(), QStringLiteral("SELECT QT_ST FROM T_CARB WHERE ID_CARB=%1").arg(id)).open().field(0).asAmount();
    };
    // The stocks are kept in whole litres: the column rounds what is written.
    EXPECT_EQ(tank(11), A("9"));       // 10 + 4.25 - 5 = 9.25
    EXPECT_EQ(tank(12), A("6"));       // 6.25
    EXPECT_EQ(tank(13), A("260"));     // 300 - 40
    // 9 + 6 = 15 shows that the fuel is summed from the rounded tank columns; the unrounded 9.25 +
    // 6.25 = 15.5 could not be stored as 15 by a column that rounds a half up or to the even
    // neighbour.
    EXPECT_EQ(fuel(10), A("15"));      // tanks 11 and 12 as stored
    EXPECT_EQ(fuel(20), A("260"));
    // A fuel without tanks has nothing to be summed from and keeps its 123 instead of falling to
    // 0.
    EXPECT_EQ(fuel(30), A("123"));
}
