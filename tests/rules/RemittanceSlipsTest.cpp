// The remittance slips without a window: a slip's lines are the period's vouchers by kind,
// its total their value; a line's correction and deletion give the total again; a delete
// takes the lines with the header; a slip or a line another station deleted makes the
// write fail; and the checks of a save refuse in their order with their own message.
#include "rules/RemittanceSlips.h"

#include "RulesFixture.h"
#include "kernel/Globals.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

#include <gtest/gtest.h>
#include <functional>

using namespace test;

namespace {

// Amounts are given as decimal text, so an expected value such as "6500.00" never passes through a
// floating-point number.
Amount A(const char *text)
{
    return Amount::fromText(QString::fromLatin1(text));
}

// Voucher kinds and payment keys no seed uses; the period holds no other payment.
const int Kind500 = 71, Kind1000 = 72;
// Both bounds belong to the period: vouchers handed in on 10 March are counted, those of 28
// February and 11 March are not.
const QDate From(2025, 3, 1), To(2025, 3, 10);

// The helpers commit what they write, so a rollback cannot undo a test's data. The fixture
// therefore deletes its rows before and after each test. Rows are read back as text through
// stored(), which lets one comparison cover several columns.
class SlipRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared here as well as in TearDown, because a run that was interrupted leaves its
        // committed rows behind, and the inserts below reuse the fixed keys 71 and 72.
        clear();
        voucherKind(Kind500, "BON 500", "500.00");
        voucherKind(Kind1000, "BON 1000", "1000.00");
        db().commit();
    }
    void TearDown() override
    {
        // The rollback has to come first: clear() ends with a commit, which would otherwise store
        // whatever a failed test had left pending.
        db().rollback();
        clear();
    }
    static void clear()
    {
        // The two slip tables are emptied whole, since numbering and the period check look at the
        // other slips stored. Payments and voucher kinds are deleted by key, so the seeded ones
        // stay. A slip's lines go before its header.
        for (const char *sql : {"DELETE FROM FDET_B", "DELETE FROM FENT_B", "DELETE FROM F_VCR_P_INFOS WHERE ID_VCR>=9000",
                                "DELETE FROM VCR_P WHERE ID_VCR>=9000", "DELETE FROM T_TAC WHERE ID_TAC IN (71, 72)"})
            Query(db(), QString::fromLatin1(sql)).exec();
        db().commit();
    }
    static Database &db() { return sharedDatabase(); }
    static void voucherKind(int id, const char *label, const char *value)
    {
        // VALEUR is the value of one voucher of the kind, and becomes the unit price of the slip's
        // line: 500.00 for kind 71. The single ID parameter fills both the key and the order
        // number.
        Query q(db(), QStringLiteral("INSERT INTO T_TAC (ID_TAC, NO_ORD, LIBELLE, ID_FAM, ID_CARB, NB_LITRE, VALEUR) "
                                     "VALUES (:ID, :ID, :L, -1, -1, 0, :V)"));
        q.setParam("ID", id);
        q.setParam("L", QString::fromLatin1(label));
        q.setParam("V", A(value));
        q.exec();
    }
    // An attendant payment of `type` (1 vouchers) on `day` handing in `count` vouchers of `kind`.
    static void payment(int id, const QDate &day, int type, int kind, int count)
    {
        // MONTANT is 1 whatever the vouchers are worth. A slip that summed payment amounts instead
        // of count times value would therefore give a wrong total, and the tests would show it.
        Query p(db(), QStringLiteral("INSERT INTO VCR_P (ID_VCR, NUM_VCR, TYPE_VCR, DATE_VCR, MONTANT, ID_GRP_POMPISTE) "
                                     "VALUES (:ID, 1, :T, :D, 1, 1)"));
        p.setParam("ID", id);
        p.setParam("T", type);
        p.setParam("D", day);
        p.exec();
        // The kind and the count sit in a second row under the same ID_VCR. A line's quantity is
        // the sum of NBRE over the payments of one kind.
        Query i(db(), QStringLiteral("INSERT INTO F_VCR_P_INFOS (ID_VCR, ID_TERME, ID_TAC, NBRE, NO_CHQ, BNQ) "
                                     "VALUES (:ID, -1, :K, :N, '', '')"));
        i.setParam("ID", id);
        i.setParam("K", kind);
        i.setParam("N", count);
        i.exec();
        db().commit();
    }
    // A slip stored as it is, numbered `number`, dated 12 March 2025 over `start`..`end`.
    static qint64 slip(qint64 id, const char *number, const QDate &start = From, const QDate &end = To)
    {
        // Written by plain SQL, so none of the rules' checks or numbering runs. The slip has a
        // header with total 0 and no lines, which is enough for the tests on numbers, dates and
        // periods.
        Query q(db(), QStringLiteral("INSERT INTO FENT_B (ID_FACT, NOFACT, DFACT, ID_FOUR, DATE_D, DATE_F, STATUT, MONTANT) "
                                     "VALUES (:ID, :NO, '2025-03-12', 3, :D, :F, 1, 0)"));
        q.setParam("ID", id);
        q.setParam("NO", QString::fromLatin1(number));
        q.setParam("D", start);
        q.setParam("F", end);
        q.exec();
        db().commit();
        return id;
    }
    static SlipValues values(const QString &number, const QDate &start = From, const QDate &end = To)
    {
        // The key is left unset, which suits an insert. A test that saves a slip again must set
        // v.id itself and pass insert as false.
        SlipValues v;
        v.number = number;
        v.date = QDate(2025, 3, 12);
        v.start = start;
        v.end = end;
        v.supplierId = 3;
        v.status = ssNotDeducted;
        return v;
    }
    // Saves the slip in a unit of its own; returns its key.
    static qint64 save(const SlipValues &v, bool insert, QString *numbered = nullptr)
    {
        // Stays -1 when Save throws before giving a key, so a failed save cannot be mistaken for a
        // stored slip.
        qint64 id = -1;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void
        // and this one returns the key.
        EXPECT_TRUE(unitStored(RunUnit(db(), [&] {
            id = RemittanceSlips(db()).Save(programStamp(), v, insert, {}, [&](const QString &n) {
                if (numbered)
                    *numbered = n;
            });
        })));
        return id;
    }
    static QStringList stored(const char *sql)
    {
        // Each row becomes one string with its columns joined by a bar. A NULL column reads as
        // empty text, so a slip without deduction data shows as "0000001|1|||3". Row order is that
        // of the SQL, hence the ORDER BY in lines().
        DataSet d = Query(db(), QString::fromLatin1(sql)).open();
        QStringList out;
        for (d.first(); !d.eof(); d.next()) {
            QStringList row;
            for (int c = 0; c < d.fieldCount(); ++c)
                row << d.field(c).asString().trimmed();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList lines()
    {
        // The casts give the numbers one fixed text form, for example "71|5|500.00" after the
        // slip's key, so that they can be compared as strings.
        return stored("SELECT ID_FACT, ID_TAC, CAST(QTE AS INTEGER), CAST(P_UNIT AS VARCHAR(20)) FROM FDET_B "
                      "ORDER BY ID_FACT, ID_TAC");
    }
    static Amount total(qint64 id)
    {
        Query q(db(), QStringLiteral("SELECT MONTANT FROM FENT_B WHERE ID_FACT=:ID"));
        q.setParam("ID", id);
        const DataSet d = q.open();
        // -1 says that the header is gone. A slip whose lines have all been deleted still has a
        // header and gives 0, and the tests need to tell the two apart.
        return d.isEmpty() ? A("-1") : d.field(0).asAmount();
    }
};

TEST_F(SlipRules, ALinesKindsAreThePeriodsVouchersAndTheTotalTheirValue)
{
    // Two payments of the same kind, 3 and 2 vouchers, must come out as a single line of 5.
    payment(9001, QDate(2025, 3, 2), 1, Kind500, 3);
    payment(9002, QDate(2025, 3, 5), 1, Kind500, 2);
    payment(9003, QDate(2025, 3, 10), 1, Kind1000, 4);
    // Not vouchers, and vouchers outside the period: none counts.
    payment(9004, QDate(2025, 3, 5), 2, Kind1000, 9);
    // One day past the end of the period. With these 7 vouchers the line of kind 72 would show 11
    // instead of 4.
    payment(9005, QDate(2025, 3, 11), 1, Kind1000, 7);
    payment(9006, QDate(2025, 2, 28), 1, Kind500, 5);

    // The deduction fields are filled on purpose while the status stays not deducted. The stored
    // row read back further down must have both columns empty.
    SlipValues v = values(QStringLiteral("0000001"));
    v.deductionInvoice = QStringLiteral("F-12");  // a slip not deducted keeps none
    v.deducted = QDate(2025, 3, 15);
    QString numbered;
    const qint64 id = save(v, true, &numbered);
    ASSERT_GT(id, 0);
    // An empty table: the first number is 1.
    EXPECT_EQ(numbered, "0000001");
    // 5 x 500.00 and 4 x 1000.00.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("%1|71|5|500.00").arg(id), QStringLiteral("%1|72|4|1000.00").arg(id)}));
    EXPECT_EQ(total(id), A("6500.00"));
    EXPECT_EQ(stored("SELECT NOFACT, STATUT, NOFACT_FOUR, DATE_DED, ID_FOUR FROM FENT_B"), QStringList{"0000001|1|||3"});

    // The period shortened to before the 1000's: the lines are built again.
    SlipValues shorter = values(QStringLiteral("0000001"), From, QDate(2025, 3, 9));
    // The key together with insert false makes this a correction of the same slip. Its own number
    // and period must not be held against it.
    shorter.id = id;
    EXPECT_EQ(save(shorter, false), id);
    // The line of kind 72 has to disappear, not just drop to zero: its vouchers were handed in on
    // the 10th, now outside the period.
    EXPECT_EQ(lines(), QStringList{QStringLiteral("%1|71|5|500.00").arg(id)});
    EXPECT_EQ(total(id), A("2500.00"));
}

TEST_F(SlipRules, ALinesCorrectionAndDeletionGiveTheTotalOfTheLinesLeft)
{
    payment(9001, QDate(2025, 3, 2), 1, Kind500, 5);
    payment(9002, QDate(2025, 3, 3), 1, Kind1000, 4);
    const qint64 id = save(values(QStringLiteral("0000001")), true);
    // ASSERT, since the totals that follow are worked out from this starting point: 5 x 500.00 + 4
    // x 1000.00.
    ASSERT_EQ(total(id), A("6500.00"));

    // Each call returns the new total. It is compared with the expected sum and then with the
    // header's stored total, so the two cannot drift apart unnoticed.
    Amount after;
    // 3 at 1200.00 in place of 4 at 1000.00: 2500.00 + 3600.00.
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] { after = RemittanceSlips(db()).ChangeLine(id, Kind1000, 3, A("1200.00")); })));
    EXPECT_EQ(after, A("6100.00"));
    EXPECT_EQ(total(id), A("6100.00"));
    // Removing 5 x 500.00 from 6100.00 leaves the corrected line alone, 3 x 1200.00.
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] { after = RemittanceSlips(db()).DeleteLine(id, Kind500); })));
    EXPECT_EQ(after, A("3600.00"));
    EXPECT_EQ(total(id), A("3600.00"));
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] { after = RemittanceSlips(db()).DeleteLine(id, Kind1000); })));
    EXPECT_EQ(after, Amount());
    // Deleting the last line leaves the header in place with a total of 0; total() would give -1
    // had the header gone too.
    EXPECT_EQ(total(id), Amount());
}

TEST_F(SlipRules, ASaveOverAPeriodWithoutVouchersKeepsTheSlipsLinesAndTotal)
{
    payment(9001, QDate(2025, 3, 2), 1, Kind500, 5);
    payment(9002, QDate(2025, 3, 3), 1, Kind1000, 4);
    const qint64 id = save(values(QStringLiteral("0000001")), true);
    // Corrected by hand: 3 at 1200.00 in place of 4 at 1000.00, 2500.00 + 3600.00.
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] { RemittanceSlips(db()).ChangeLine(id, Kind1000, 3, A("1200.00")); })));

    // Saved again over April, which holds no voucher: the corrected lines and 6100.00 stay.
    SlipValues april = values(QStringLiteral("0000001"), QDate(2025, 4, 1), QDate(2025, 4, 10));
    april.id = id;
    april.note = QStringLiteral("vu");
    // With no voucher in the new period there is nothing to rebuild from, so the save must leave
    // the lines alone. Rebuilding them regardless would lose the correction made by hand.
    EXPECT_EQ(save(april, false), id);
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("%1|71|5|500.00").arg(id), QStringLiteral("%1|72|3|1200.00").arg(id)}));
    EXPECT_EQ(total(id), A("6100.00"));
    // The header itself is still written: the new start date and the note are stored even though
    // the lines were kept.
    EXPECT_EQ(stored("SELECT CAST(DATE_D AS VARCHAR(10)), NB FROM FENT_B"), QStringList{"2025-04-01|vu"});

    // A new slip over a period without vouchers: no line, total 0.
    const qint64 other = save(values(QStringLiteral("0000011"), QDate(2025, 5, 1), QDate(2025, 5, 10)), true);
    EXPECT_EQ(total(other), Amount());
    // Both lines belong to the first slip; the new one added none.
    EXPECT_EQ(lines().size(), 2);
}

TEST_F(SlipRules, ADeleteTakesTheSlipsLinesWithItsHeaderAndLeavesTheOthers)
{
    payment(9001, QDate(2025, 3, 2), 1, Kind500, 5);
    // The 12th lies outside the first slip's period and inside the second's, so each slip gets
    // exactly one line and a deletion that reached too far would show.
    payment(9002, QDate(2025, 3, 12), 1, Kind1000, 2);
    const qint64 first = save(values(QStringLiteral("0000001")), true);
    const qint64 second = save(values(QStringLiteral("0000011"), QDate(2025, 3, 11), QDate(2025, 3, 20)), true);
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] { RemittanceSlips(db()).Delete(first); })));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("%1|72|2|1000.00").arg(second)});
    // -1 means that the header is no longer there.
    EXPECT_EQ(total(first), A("-1"));
    EXPECT_EQ(total(second), A("2000.00"));
}

TEST_F(SlipRules, AWriteOfASlipOrLineAnotherStationDeletedFailsAndWritesNothing)
{
    payment(9001, QDate(2025, 3, 2), 1, Kind500, 5);
    payment(9002, QDate(2025, 3, 3), 1, Kind1000, 4);
    const qint64 id = save(values(QStringLiteral("0000001")), true);
    // A separate connection has its own transaction, so its commits reach this one as another
    // station's would.
    SecondConnection other(db());  // another station
    // Each statement is committed at once and takes the slip's key as its parameter, so the SQL
    // passed in must contain :ID.
    auto elsewhere = [&](const QString &sql) {
        Query q(other.db, sql);
        q.setParam("ID", id);
        q.exec();
        other.db.commit();
    };
    elsewhere(QStringLiteral("DELETE FROM FDET_B WHERE ID_FACT=:ID AND ID_TAC=72"));
    // Both writes aim at the line of kind 72 that has just been deleted. They are held as
    // functions so that each can start from a fresh transaction.
    for (const auto &write : std::initializer_list<std::function<void()>>{
             [&] { RemittanceSlips(db()).ChangeLine(id, Kind1000, 3, A("1200.00")); },
             [&] { RemittanceSlips(db()).DeleteLine(id, Kind1000); }}) {
        db().rollback();  // what this station reads next is what the other one committed
        // The rule is called without RunUnit, so the exception reaches the test directly and the
        // rollback after it has to be made by hand.
        EXPECT_THROW(write(), RowChangedElsewhere);
        db().rollback();
    }
    // The total stays the one stored: the failed write changed nothing.
    EXPECT_EQ(total(id), A("6500.00"));

    elsewhere(QStringLiteral("DELETE FROM FDET_B WHERE ID_FACT=:ID"));
    elsewhere(QStringLiteral("DELETE FROM FENT_B WHERE ID_FACT=:ID"));
    // Valid values carrying the key of the deleted slip. The save must fail because the header is
    // gone, and must not insert it again.
    SlipValues changed = values(QStringLiteral("0000001"));
    changed.id = id;
    for (const auto &write : std::initializer_list<std::function<void()>>{
             [&] { RemittanceSlips(db()).Delete(id); }, [&] { RemittanceSlips(db()).Save(programStamp(), changed, false); }}) {
        db().rollback();  // what this station reads next is what the other one committed
        EXPECT_THROW(write(), RowChangedElsewhere);
        db().rollback();
    }
    // The failed save must not have rebuilt lines for a slip that has no header; the vouchers of
    // the period are still there to build them from.
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(SlipRules, TheChecksOfASaveRefuseInTheirOrder)
{
    // Slip 0000010 holds 1..10 March.
    const qint64 tenth = slip(500, "0000010");
    // Most cases spoil two things: the one they are named after and one that is checked later.
    // With no number the date is missing too, yet the message must be about the number. That is
    // how the order of the checks is tested, so a new case should break something later as well
    // where it can.
    const struct {
        const char *what;
        std::function<void(SlipValues &)> change;
        const char *message;
        SlipRefusal::Box box;
    } cases[] = {
        {"no number", [](SlipValues &v) { v.number.clear(); v.date = QDate(); }, "le N° de bordereau est manquant !",
         SlipRefusal::Number},
        {"a number taken", [](SlipValues &v) { v.number = QStringLiteral("0000010"); v.date = QDate(); },
         "Ce N° de bordereau est déjà attribué !", SlipRefusal::Number},
        {"no date", [](SlipValues &v) { v.date = QDate(); v.start = QDate(); }, "La date facture est invalide !",
         SlipRefusal::Date},
        {"no start", [](SlipValues &v) { v.start = QDate(); v.end = QDate(); }, "La date de début de période est invalide !",
         SlipRefusal::PeriodStart},
        {"no end", [](SlipValues &v) { v.end = QDate(); }, "La date de fin de période est invalide !",
         SlipRefusal::PeriodEnd},
        {"a period touching another slip's", [](SlipValues &v) { v.start = QDate(2025, 3, 10); v.supplierId = -1; },
         "Une partie de cette période a déjà été traitée !", SlipRefusal::PeriodStart},
        {"no supplier", [](SlipValues &v) { v.supplierId = -1; v.status = -1; }, "Le code Four est manquant !",
         SlipRefusal::Supplier},
        {"no status", [](SlipValues &v) { v.status = -1; }, "Le statut du bordereau est manquant !", SlipRefusal::Status},
        {"deducted on no day", [](SlipValues &v) { v.status = ssDeducted; }, "La date de déduction du bordereau est invalide !",
         SlipRefusal::DeductionDate},
    };
    for (const auto &c : cases) {
        // Each case starts from a slip that passes: a free number, and a period beginning on the
        // 11th, the day after slip 0000010 ends. Moving the start to the 10th shares a single day
        // with that slip, and that is enough for a refusal.
        SlipValues v = values(QStringLiteral("0000020"), QDate(2025, 3, 11), QDate(2025, 3, 20));
        c.change(v);
        try {
            // The header is checked before the deduction. The failure line after the two calls is
            // reached only when neither of them throws.
            RemittanceSlips(db()).CheckHeader(v);
            RemittanceSlips(db()).CheckDeduction(v);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const SlipRefusal &refusal) {
            // The messages hold accented letters, so they are read as UTF-8, unlike the plain
            // texts elsewhere in these tests.
            EXPECT_EQ(refusal.message, QString::fromUtf8(c.message)) << c.what;
            EXPECT_EQ(refusal.box, c.box) << c.what;
        }
    }
    // The number proposed to a new slip is never refused as taken: it is drawn again.
    SlipValues proposed = values(QStringLiteral("0000010"), QDate(2025, 3, 11), QDate(2025, 3, 20));
    // The number is the one already taken by slip 0000010, and only this flag makes the check let
    // it through.
    proposed.proposedNumber = true;
    EXPECT_NO_THROW(RemittanceSlips(db()).CheckHeader(proposed));
    // The slip's own number and period are its own.
    SlipValues own = values(QStringLiteral("0000010"));
    // With the key set, the comparison leaves out the slip itself. Without it, both the number and
    // the period would be refused as already used.
    own.id = tenth;
    EXPECT_NO_THROW(RemittanceSlips(db()).CheckHeader(own));
    own.status = ssDeducted;
    own.deducted = QDate(2025, 3, 15);
    EXPECT_NO_THROW(RemittanceSlips(db()).CheckDeduction(own));
}

TEST_F(SlipRules, ASlipNumberedAboveOneDatedLaterIsFoundAndTheNextNumberFollowsTheHighest)
{
    slip(500, "0000010");
    // Slip 0000010 is dated the 12th, so a slip 0000020 dated the 11th would have a higher number
    // and an earlier date.
    const std::optional<SlipOutOfOrder> later = RemittanceSlips(db()).NumberedBeforeButLater(QStringLiteral("0000020"), QDate(2025, 3, 11));
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->number, "0000010");
    EXPECT_EQ(later->date, QDate(2025, 3, 12));
    // The same day is not later: two slips of one date are in order.
    EXPECT_FALSE(RemittanceSlips(db()).NumberedBeforeButLater(QStringLiteral("0000020"), QDate(2025, 3, 12)).has_value());
    // Slip 0000010 is dated later than 1 March but numbered above 0000005, so it is not out of
    // order.
    EXPECT_FALSE(RemittanceSlips(db()).NumberedBeforeButLater(QStringLiteral("0000005"), QDate(2025, 3, 1)).has_value());
    // The highest, 10, plus 10.
    EXPECT_EQ(RemittanceSlips(db()).NextNumber(), "0000020");
    // Numbers are padded with zeros to seven digits, which makes their order as text the same as
    // their order as numbers.
    EXPECT_EQ(PaddedSlipNumber(QStringLiteral("42")), "0000042");
}

} // namespace
