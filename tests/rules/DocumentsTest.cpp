// Documents without a window, on the shared data module's database: the totals a document
// stores (before tax, tax per rate, the stamp duty of a cash document, the total to pay),
// its automatic payment by payment mode, customer and supplier, and the kinds, each
// writing its own tables and no other's.
#include "rules/DocumentStore.h"
#include "rules/Documents.h"


#include "RulesFixture.h"

#include "kernel/Globals.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

#include <gtest/gtest.h>

using namespace test;

namespace {

Amount A(const char *text)
{
    return Amount::fromText(QString::fromLatin1(text));
}

const char *const DocumentTablesInUse[] = {"FENT", "FDET", "FENT_L", "FDET_L", "FENT_H", "FDET_H", "FVCR", "FVFR"};

class Documents : public ::testing::Test {
protected:
    void SetUp() override
    {
        clear();
        StampFormula.clear();
        StampDecimals = 2;
        user = CurrentUserName;
        CurrentUserName = QStringLiteral("CAISSE1");
    }
    void TearDown() override
    {
        db().rollback();
        clear();
        StampFormula.clear();
        CurrentUserName = user;
    }
    static void clear()
    {
        for (const char *table : DocumentTablesInUse)
            Query(db(), QStringLiteral("DELETE FROM ") + QLatin1String(table)).exec();
        db().commit();
    }
    static Database &db() { return sharedDatabase(); }

    // A header of `kind` with key `id` and number `number`, dated today, of partner 4.
    static void header(DocumentKind kind, qint64 id, const QString &number, int mode = 2, Amount paid = Amount(),
                       const QString &bank = QString(), const QString &cheque = QString())
    {
        const DocumentTables t = TablesOf(kind);
        const bool deliveryNote = kind == DocumentKind::DeliveryNote;
        Query q(db(), deliveryNote
                          ? QStringLiteral("INSERT INTO %1 (ID_FACT, NOFACT, DFACT, %2) VALUES (:ID, :NO, :D, 4)")
                                .arg(t.header, t.partner)
                          : QStringLiteral("INSERT INTO %1 (ID_FACT, NOFACT, DFACT, %2, MP, BNQ, CHQ, MT_VERSE, AVOIR) "
                                           "VALUES (:ID, :NO, :D, 4, :MP, :BNQ, :CHQ, :PAID, 1)")
                                .arg(t.header, t.partner));
        q.setParam("ID", id);
        q.setParam("NO", number);
        q.setParam("D", QDate(2026, 7, 15));
        if (!deliveryNote) {
            q.setParam("MP", mode);
            q.setParam("BNQ", bank);
            q.setParam("CHQ", cheque);
            q.setParam("PAID", paid);
        }
        q.exec();
        // Stored as another station stores it: a unit commits only its own writes.
        db().commit();
    }
    // A line of the document in the kind's line table: kind of line `ctl` ("1" priced,
    // "2" text, "5" subtotal).
    static void line(DocumentKind kind, qint64 id, int num, const char *qty, const char *price, const char *rate,
                     const char *ctl = "1")
    {
        // Delivery-note lines carry no credit-note mark.
        const bool mark = kind != DocumentKind::DeliveryNote;
        Query q(db(), QStringLiteral("INSERT INTO %1 (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, CTL, TYPE_ART%2) "
                                     "VALUES (:ID, :N, :N, :Q, :P, :R, :CTL, 1%3)")
                          .arg(TablesOf(kind).lines, mark ? QStringLiteral(", AVOIR") : QString(),
                               mark ? QStringLiteral(", 1") : QString()));
        q.setParam("ID", id);
        q.setParam("N", num);
        q.setParam("Q", A(qty));
        q.setParam("P", A(price));
        q.setParam("R", A(rate));
        q.setParam("CTL", QString::fromLatin1(ctl));
        q.exec();
        db().commit();
    }
    // The header 42 of partner 4 as a window's boxes give it for a save.
    static DocumentHeaderValues typedHeader(const QString &number, const QDate &date, int mode, const QString &note)
    {
        DocumentHeaderValues v;
        v.id = 42;
        v.number = number;
        v.date = date;
        v.partnerId = 4;
        v.paymentMode = mode;
        v.note = note;
        return v;
    }
    static DataSet rows(const QString &sql)
    {
        return Query(db(), sql).open();
    }
    static int count(const QString &sql)
    {
        return int(rows(sql).field(0).asInteger());
    }
    // The document `id` as a window reads it from what is stored now.
    static DocumentAsRead asStored(DocumentKind kind, qint64 id)
    {
        const DocumentTables t = TablesOf(kind);
        const DataSet header = rows(QStringLiteral("SELECT * FROM %1 WHERE ID_FACT=%2").arg(t.header).arg(id));
        const DataSet lines = rows(QStringLiteral("SELECT * FROM %1 WHERE ID_FACT=%2 ORDER BY NUM").arg(t.lines).arg(id));
        return DocumentAsReadOf(kind, HeaderAsRead(kind, header), header, lines);
    }

    QString user;
};

// ---------------------------------------------------------------------------------------
// Totals

struct Line {
    const char *qty, *price, *rate, *ctl;
};

TEST_F(Documents, TotalsStoredFollowTheLinesTheRatesAndTheStampOfACashDocument)
{
    // Lines 3 x 10.01 = 30.03 and 2.5 x 4.33 = 10.825, cut to 10.82, at 19 %; 1 x 100 at 7 %.
    // Tax per rate from the rate's whole base: 19 % of 40.85 = 7.7615 -> 7.76 (line by line
    // it would be 5.70 + 2.05 = 7.75); 7 % of 100 = 7.00.
    const QList<Line> mixed = {{"3", "10.01", "19", "1"}, {"2.5", "4.33", "19", "1"}, {"1", "100", "7", "1"}};
    // The stamp duty is 1 % of the total with tax, rounded to its 2 decimals.
    const struct Case {
        const char *what;
        DocumentKind kind;
        int mode;
        QList<Line> lines;
        const char *ht, *tva, *stamp, *toPay;
        bool overflow;
    } cases[] = {
        {"on account: no stamp", DocumentKind::SalesInvoice, 2, mixed, "140.85", "14.76", "0", "155.61", false},
        // 1 % of 155.61 = 1.5561 -> 1.56.
        {"cash: the stamp", DocumentKind::SalesInvoice, 0, mixed, "140.85", "14.76", "1.56", "157.17", false},
        {"a cash purchase: the stamp", DocumentKind::Purchase, 0, mixed, "140.85", "14.76", "1.56", "157.17", false},
        {"by cheque: no stamp", DocumentKind::FuelPurchase, 1, mixed, "140.85", "14.76", "0", "155.61", false},
        {"a delivery note has no payment mode, no stamp", DocumentKind::DeliveryNote, 0, mixed, "140.85", "14.76", "0",
         "155.61", false},
        // A credit note's negative total takes no stamp: -2 x 50 = -100, 19 % = -19.
        {"a cash credit note", DocumentKind::SalesInvoice, 0, {{"-2", "50", "19", "1"}}, "-100", "-19", "0", "-119", false},
        // Text and subtotal lines carry no amount and no rate of their own.
        {"text and subtotal lines", DocumentKind::SalesInvoice, 2,
         {{"1", "10", "19", "1"}, {"5", "5", "50", "2"}, {"1", "10", "0", "5"}}, "10", "1.90", "0", "11.90", false},
        // Six rates of 100 each: the sixth's tax is left out, its amount is not.
        {"a sixth rate", DocumentKind::SalesInvoice, 2,
         {{"1", "100", "1", "1"}, {"1", "100", "2", "1"}, {"1", "100", "3", "1"}, {"1", "100", "4", "1"},
          {"1", "100", "5", "1"}, {"1", "100", "6", "1"}},
         "600", "15", "0", "615", true},
    };
    qint64 id = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StampFormula = QStringLiteral("(HT+TVA)*0.01");
        ++id;
        header(c.kind, id, QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')), c.mode);
        int num = 0;
        for (const Line &l : c.lines)
            line(c.kind, id, ++num, l.qty, l.price, l.rate, l.ctl);
        DocumentAmounts stored;
        ASSERT_TRUE(unitStored(RunUnit(db(), [&] { stored = StoreTotalsAndPayment(db(), programStamp(), c.kind, id); })));
        EXPECT_EQ(stored.ht, A(c.ht));
        EXPECT_EQ(stored.tva, A(c.tva));
        EXPECT_EQ(stored.stamp, A(c.stamp));
        EXPECT_EQ(stored.toPay(), A(c.toPay));
        EXPECT_EQ(stored.vatOverflow, c.overflow);
        const DataSet h = rows(QStringLiteral("SELECT * FROM %1 WHERE ID_FACT=%2").arg(TablesOf(c.kind).header).arg(id));
        EXPECT_EQ(h.field("MTHT").asAmount(), A(c.ht));
        EXPECT_EQ(h.field("MTTVA").asAmount(), A(c.tva));
        if (h.hasField("MTTMB")) {
            EXPECT_EQ(h.field("MTTMB").asAmount(), A(c.stamp));
        }
    }
}

// A header saved from a window that read the lines before another station changed them:
// the totals and the payment stored are those of the lines as they stand, never the
// figures the header held when the window read it.
TEST_F(Documents, AHeaderSavedStoresTheTotalsAndThePaymentOfItsLinesAsTheyStand)
{
    // 2 x 50 = 100.00 at 19 % (19.00) and 3 x 10.01 = 30.03 at 7 % (2.1021 -> 2.10): before
    // tax 130.03, tax 21.10, with tax 151.13, and the stamp of 10.00 of a cash document.
    StampFormula = QStringLiteral("10");
    for (const DocumentKind kind :
         {DocumentKind::SalesInvoice, DocumentKind::DeliveryNote, DocumentKind::Purchase, DocumentKind::FuelPurchase}) {
        const DocumentTables t = TablesOf(kind);
        SCOPED_TRACE(t.header.toStdString() + (kind == DocumentKind::FuelPurchase ? " fuel" : ""));
        clear();
        header(kind, 42, QStringLiteral("000042"), 0);
        line(kind, 42, 1, "2", "50", "19");
        line(kind, 42, 2, "3", "10.01", "7");
        // The figures of older lines, as a window may still show them.
        Query(db(), QStringLiteral("UPDATE %1 SET MTHT=80, MTTVA=15.2 WHERE ID_FACT=42").arg(t.header)).exec();
        db().commit();

        const DocumentHeaderValues v = typedHeader(QStringLiteral("000042"), QDate(2026, 7, 14), 0, QStringLiteral("NOTE"));
        ASSERT_TRUE(unitStored(RunUnit(db(), [&] {
            if (kind == DocumentKind::DeliveryNote)
                WriteDeliveryNoteHeader(db(), programStamp(), v, false);
            else
                UpdateDocumentHeader(db(), programStamp(), kind, v);
        })));
        const DataSet h = rows(QStringLiteral("SELECT * FROM %1 WHERE ID_FACT=42").arg(t.header));
        EXPECT_EQ(h.field("NB").asString(), QStringLiteral("NOTE"));
        EXPECT_EQ(h.field("DFACT").asDate(), QDate(2026, 7, 14));
        EXPECT_EQ(h.field("MTHT").asAmount(), A("130.03"));
        EXPECT_EQ(h.field("MTTVA").asAmount(), A("21.10"));
        if (kind == DocumentKind::DeliveryNote)
            continue;
        EXPECT_EQ(h.field("MTTMB").asAmount(), A("10"));
        const DataSet pay = rows(kind == DocumentKind::SalesInvoice ? QStringLiteral("SELECT * FROM FVCR")
                                                                    : QStringLiteral("SELECT * FROM FVFR"));
        ASSERT_EQ(pay.recordCount(), 1);
        EXPECT_EQ(pay.field("MONTANT").asAmount(), A("161.13"));
        EXPECT_EQ(pay.field("DATE_" + QString::fromLatin1(kind == DocumentKind::SalesInvoice ? "VCR" : "VFR")).asDate(),
                  QDate(2026, 7, 14));
    }

    // A purchase renumbered with its header: its payment, known by the number stored before
    // the save, goes to the new number.
    const DocumentHeaderValues v = typedHeader(QStringLiteral("000050"), QDate(2026, 7, 14), 0, QString());
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] { UpdateDocumentHeader(db(), programStamp(), DocumentKind::FuelPurchase, v); })));
    EXPECT_EQ(count("SELECT COUNT(*) FROM FVFR WHERE ID='H000042'"), 0);
    EXPECT_EQ(rows("SELECT MONTANT FROM FVFR WHERE ID='H000050'").field(0).asAmount(), A("161.13"));
}

// What a window read of a header or a line, carried by its save: the save finds its row only
// while it holds what was read, a header's totals aside (line changes store them), and a
// line deleted elsewhere does not let the line moved into its number go in its place.
TEST_F(Documents, ASaveFindsItsRowOnlyAsTheWindowReadIt)
{
    header(DocumentKind::SalesInvoice, 42, QStringLiteral("000042"), 2);
    for (int n = 1; n <= 3; ++n)
        line(DocumentKind::SalesInvoice, 42, n, "1", "10", "19");
    const auto headerRead = [] {
        return HeaderAsRead(DocumentKind::SalesInvoice, rows("SELECT * FROM FENT WHERE ID_FACT=42"));
    };
    const auto lineRead = [](int num) {
        return LineAsRead(rows(QStringLiteral("SELECT * FROM FDET WHERE ID_FACT=42 AND NUM=%1").arg(num)));
    };
    DocumentHeaderValues v = typedHeader(QStringLiteral("000042"), QDate(2026, 7, 15), 2, QStringLiteral("ICI"));
    const auto saveHeader = [&] { return unitStored(RunUnit(db(), [&] { UpdateDocumentHeader(db(), programStamp(), DocumentKind::SalesInvoice, v); })); };
    // Whether the write was refused as another station's change; nothing of it is kept.
    const auto refused = [](const std::function<void()> &write) {
        bool thrown = false;
        try {
            write();
        } catch (const RowChangedElsewhere &) {
            thrown = true;
        }
        db().rollback();
        return thrown;
    };

    // Totals stored by another station's line change do not stop the header's save.
    v.asRead = headerRead();
    Query(db(), "UPDATE FENT SET MTHT=999, MTTVA=1 WHERE ID_FACT=42").exec();
    db().commit();
    EXPECT_TRUE(saveHeader());
    EXPECT_EQ(rows("SELECT MTHT FROM FENT WHERE ID_FACT=42").field(0).asAmount(), A("30"));

    // Its customer changed elsewhere: refused, the other's change stays.
    v.asRead = headerRead();
    Query(db(), "UPDATE FENT SET ID_CLIENT=5 WHERE ID_FACT=42").exec();
    db().commit();
    v.note = QStringLiteral("PERDU");
    EXPECT_TRUE(refused([&] { UpdateDocumentHeader(db(), programStamp(), DocumentKind::SalesInvoice, v); }));
    EXPECT_EQ(rows("SELECT ID_CLIENT FROM FENT WHERE ID_FACT=42").field(0).asInteger(), 5);
    EXPECT_EQ(rows("SELECT NB FROM FENT WHERE ID_FACT=42").field(0).asString(), QStringLiteral("ICI"));

    // A line's quantity changed elsewhere: its rewrite is refused.
    DocumentLine l;
    l.kind = DocumentKind::SalesInvoice;
    l.documentId = 42;
    l.number = 2;
    l.articleId = 2;
    l.qty = Amount(7);
    l.price = Amount(10);
    l.rate = Amount(19);
    l.asRead = lineRead(2);
    Query(db(), "UPDATE FDET SET QTE=9 WHERE ID_FACT=42 AND NUM=2").exec();
    db().commit();
    EXPECT_TRUE(refused([&] { WriteDocumentLine(db(), l); }));
    EXPECT_EQ(rows("SELECT QTE FROM FDET WHERE ID_FACT=42 AND NUM=2").field(0).asAmount(), Amount(9));
    l.asRead = lineRead(2);
    EXPECT_TRUE(unitStored(RunUnit(db(), [&] { WriteDocumentLine(db(), l); })));
    EXPECT_EQ(rows("SELECT QTE FROM FDET WHERE ID_FACT=42 AND NUM=2").field(0).asAmount(), Amount(7));

    // Line 1 deleted elsewhere, the lines below moved up: deleting line 1 as read here
    // deletes nothing, neither the line now numbered 1.
    const RowAsRead first = lineRead(1);
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] { DeleteDocumentLine(db(), DocumentKind::SalesInvoice, 42, 1); })));
    EXPECT_TRUE(refused([&] { DeleteDocumentLine(db(), DocumentKind::SalesInvoice, 42, 1, first); }));
    QStringList left;
    DataSet ds = rows("SELECT NUM, ID_ART FROM FDET WHERE ID_FACT=42 ORDER BY NUM");
    for (ds.first(); !ds.eof(); ds.next())
        left << ds.field("NUM").asString() + u':' + ds.field("ID_ART").asString();
    EXPECT_EQ(left, (QStringList{"1:2", "2:3"}));
}

// ---------------------------------------------------------------------------------------
// Automatic payments

struct PaymentCase {
    const char *what;
    int mode;
    const char *paid;        // the instalment typed
    const char *amount;      // the payment's; nullptr: no payment
    const char *label;
    int cheque;
};

// The invoice: 2 x 50 at 19 % = 100 + 19 = 119 to pay, on 15 July 2026, number 000042,
// bank "BNA", cheque "778899"; no stamp formula.
const PaymentCase PaymentCases[] = {
    {"cash: the whole total", 0, "0", "119", "Pmt Fact. N° 000042 du 15/07/2026", 0},
    {"cheque: the whole total, marked a cheque", 1, "0", "119", "Chq BNA N° 778899", 1},
    {"on account: the instalment", 2, "30", "30", "Vers. Espèces", 0},
    {"on account without an instalment: none", 2, "0", nullptr, "", 0},
    {"transfer: the whole total", 3, "0", "119", "Vir. BNA N° 778899", 0},
    {"deposit: the whole total, without a label", 4, "0", "119", "", 0},
};

TEST_F(Documents, ASalesInvoicesPaymentFollowsItsPaymentMode)
{
    for (const PaymentCase &c : PaymentCases) {
        SCOPED_TRACE(c.what);
        clear();
        header(DocumentKind::SalesInvoice, 42, QStringLiteral("000042"), c.mode, A(c.paid), "BNA", "778899");
        line(DocumentKind::SalesInvoice, 42, 1, "2", "50", "19");
        ASSERT_TRUE(unitStored(RunUnit(db(), [&] { StoreTotalsAndPayment(db(), programStamp(), DocumentKind::SalesInvoice, 42); })));
        const DataSet pay = rows("SELECT * FROM FVCR");
        EXPECT_EQ(count("SELECT COUNT(*) FROM FVFR"), 0) << "a customer's payment only";
        if (!c.amount) {
            EXPECT_TRUE(pay.isEmpty());
            continue;
        }
        ASSERT_EQ(pay.recordCount(), 1);
        EXPECT_EQ(pay.field("ID_FACT").asInteger(), 42);
        EXPECT_EQ(pay.field("ID_CLIENT").asInteger(), 4);
        EXPECT_EQ(pay.field("MONTANT").asAmount(), A(c.amount));
        EXPECT_EQ(pay.field("LIBELLE").asString().trimmed(), QString::fromUtf8(c.label));
        EXPECT_EQ(pay.field("CHQ").asInteger(), c.cheque);
        EXPECT_EQ(pay.field("DATE_VCR").asDate(), QDate(2026, 7, 15));
        EXPECT_EQ(pay.field("USERID").asString().trimmed(), QStringLiteral("CAISSE1"));
    }
}

TEST_F(Documents, APurchasesPaymentFollowsItsPaymentModeUnderItsNumber)
{
    for (const DocumentKind kind : {DocumentKind::Purchase, DocumentKind::FuelPurchase}) {
        for (const PaymentCase &c : PaymentCases) {
            SCOPED_TRACE(c.what);
            clear();
            header(kind, 42, QStringLiteral("000042"), c.mode, A(c.paid), "BNA", "778899");
            line(kind, 42, 1, "2", "50", "19");
            ASSERT_TRUE(unitStored(RunUnit(db(), [&] { StoreTotalsAndPayment(db(), programStamp(), kind, 42); })));
            const DataSet pay = rows("SELECT * FROM FVFR");
            EXPECT_EQ(count("SELECT COUNT(*) FROM FVCR"), 0) << "a supplier's payment only";
            if (!c.amount) {
                EXPECT_TRUE(pay.isEmpty());
                continue;
            }
            ASSERT_EQ(pay.recordCount(), 1);
            EXPECT_EQ(pay.field("ID").asString().trimmed(), QStringLiteral("H000042"));
            EXPECT_EQ(pay.field("ID_FOUR").asInteger(), 4);
            EXPECT_EQ(pay.field("MONTANT").asAmount(), A(c.amount));
            EXPECT_EQ(pay.field("LIBELLE").asString().trimmed(), QString::fromUtf8(c.label));
            EXPECT_EQ(pay.field("CHQ").asInteger(), c.cheque);
            EXPECT_EQ(pay.field("DATE_VFR").asDate(), QDate(2026, 7, 15));
        }
    }
}

TEST_F(Documents, APaymentIsReplacedNotAddedAndARenumberedPurchaseTakesItsPaymentAlong)
{
    header(DocumentKind::SalesInvoice, 42, QStringLiteral("000042"), 0);
    line(DocumentKind::SalesInvoice, 42, 1, "2", "50", "19");
    header(DocumentKind::Purchase, 43, QStringLiteral("000043"), 0);
    line(DocumentKind::Purchase, 43, 1, "1", "10", "0");
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(unitStored(RunUnit(db(), [&] {
            StoreTotalsAndPayment(db(), programStamp(), DocumentKind::SalesInvoice, 42);
            StoreTotalsAndPayment(db(), programStamp(), DocumentKind::Purchase, 43);
        })));
    EXPECT_EQ(count("SELECT COUNT(*) FROM FVCR WHERE ID_FACT=42"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FVFR WHERE ID='H000043'"), 1);

    // The purchase renumbered 000050 in the save of its header: its payment moves to the
    // new number.
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] {
        Query(db(), "UPDATE FENT_H SET NOFACT='000050' WHERE ID_FACT=43").exec();
        StoreTotalsAndPayment(db(), programStamp(), DocumentKind::Purchase, 43, "000043");
    })));
    EXPECT_EQ(count("SELECT COUNT(*) FROM FVFR WHERE ID='H000043'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FVFR WHERE ID='H000050'"), 1);
    EXPECT_EQ(rows("SELECT MONTANT FROM FVFR").field(0).asAmount(), Amount(10));
}

// ---------------------------------------------------------------------------------------
// Kinds

TEST_F(Documents, EachKindWritesItsOwnLineTableAndNoOther)
{
    // The same document key in every kind's tables: a write lands under its kind only.
    const QList<DocumentKind> kinds = {DocumentKind::SalesInvoice, DocumentKind::DeliveryNote, DocumentKind::Purchase};
    const QStringList tables = {"FDET", "FDET_L", "FDET_H"};
    for (int k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(tables[k].toStdString());
        DocumentLine l;
        l.kind = kinds[k];
        l.documentId = 7;
        l.articleId = 30 + k;
        l.qty = Amount(2);
        l.price = Amount(5);
        l.rate = Amount(19);
        l.designation = QStringLiteral("ARTICLE");
        ASSERT_TRUE(unitStored(RunUnit(db(), [&] { WriteDocumentLine(db(), l); })));
        for (int other = 0; other < tables.size(); ++other)
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_FACT=7 AND ID_ART=%2").arg(tables[other]).arg(30 + k)),
                      other == k ? 1 : 0)
                << tables[other].toStdString();
    }
    // A fuel purchase's line is a purchase line, with its type and tank.
    DocumentLine fuel;
    fuel.kind = DocumentKind::FuelPurchase;
    fuel.documentId = 7;
    fuel.articleId = 2;
    fuel.articleType = 0;
    fuel.tankId = 3;
    fuel.qty = Amount(1000);
    fuel.price = Amount(80);
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] { WriteDocumentLine(db(), fuel); })));
    const DataSet f = rows("SELECT NUM, TYPE_ART, ID_CUVE FROM FDET_H WHERE ID_FACT=7 AND ID_ART=2");
    ASSERT_EQ(f.recordCount(), 1);
    EXPECT_EQ(f.field("NUM").asInteger(), 2) << "after the purchase line";
    EXPECT_EQ(f.field("TYPE_ART").asInteger(), 0);
    EXPECT_EQ(f.field("ID_CUVE").asInteger(), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FDET WHERE ID_ART=2") + count("SELECT COUNT(*) FROM FDET_L WHERE ID_ART=2"), 0);
}

TEST_F(Documents, EachKindMovesAndDeletesItsOwnLinesAndDocumentsOnly)
{
    const QList<DocumentKind> kinds = {DocumentKind::SalesInvoice, DocumentKind::DeliveryNote, DocumentKind::Purchase};
    for (const DocumentKind kind : kinds) {
        header(kind, 9, QStringLiteral("000009"), 0);
        for (int n = 1; n <= 3; ++n)
            line(kind, 9, n, "1", "10", "0");
    }
    const auto nums = [](const char *table) {
        QStringList out;
        DataSet ds = rows(QStringLiteral("SELECT NUM, ID_ART FROM %1 WHERE ID_FACT=9 ORDER BY NUM").arg(QLatin1String(table)));
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.field("NUM").asString() + u':' + ds.field("ID_ART").asString();
        return out;
    };
    const QStringList untouched = {"1:1", "2:2", "3:3"};
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] { MoveDocumentLine(db(), DocumentKind::DeliveryNote, 9, 1, false); })));
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] { DeleteDocumentLine(db(), DocumentKind::Purchase, 9, 2); })));
    EXPECT_EQ(nums("FDET"), untouched);
    EXPECT_EQ(nums("FDET_L"), (QStringList{"1:2", "2:1", "3:3"}));
    EXPECT_EQ(nums("FDET_H"), (QStringList{"1:1", "2:3"}));

    // Deleting the sales invoice 9 leaves the delivery note and the purchase of key 9.
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] {
        StoreTotalsAndPayment(db(), programStamp(), DocumentKind::SalesInvoice, 9);
        StoreTotalsAndPayment(db(), programStamp(), DocumentKind::Purchase, 9);
    })));
    ASSERT_EQ(count("SELECT COUNT(*) FROM FVCR WHERE ID_FACT=9"), 1);
    const DocumentAsRead sale = asStored(DocumentKind::SalesInvoice, 9);
    const DocumentAsRead purchase = asStored(DocumentKind::Purchase, 9);
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] { DeleteDocument(db(), DocumentKind::SalesInvoice, 9, sale); })));
    EXPECT_EQ(count("SELECT COUNT(*) FROM FENT") + count("SELECT COUNT(*) FROM FDET") + count("SELECT COUNT(*) FROM FVCR"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FENT_L WHERE ID_FACT=9"), 1);
    EXPECT_EQ(nums("FDET_L").size(), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FENT_H WHERE ID_FACT=9"), 1);
    EXPECT_EQ(nums("FDET_H").size(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FVFR WHERE ID='H000009'"), 1);

    // Deleting the purchase takes its payment, found by its number, along.
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] { DeleteDocument(db(), DocumentKind::Purchase, 9, purchase); })));
    EXPECT_EQ(count("SELECT COUNT(*) FROM FENT_H") + count("SELECT COUNT(*) FROM FDET_H") + count("SELECT COUNT(*) FROM FVFR"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FENT_L WHERE ID_FACT=9"), 1);
}

TEST_F(Documents, ANewHeaderTakesItsKindsTableNumberAndFuelMark)
{
    header(DocumentKind::Purchase, 1, QStringLiteral("000017"), 2);
    DocumentHeaderValues v;
    v.date = QDate(2026, 7, 15);
    v.partnerId = 4;
    v.paymentMode = 2;
    v.sign = -1;
    QStringList told;
    qint64 sale = -1, purchase = -1, fuel = -1;
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] {
        sale = InsertDocumentHeader(db(), programStamp(), DocumentKind::SalesInvoice, v, [&](const QString &n) { told << n; });
        purchase = InsertDocumentHeader(db(), programStamp(), DocumentKind::Purchase, v, [&](const QString &n) { told << n; });
        fuel = InsertDocumentHeader(db(), programStamp(), DocumentKind::FuelPurchase, v, [&](const QString &n) { told << n; });
    })));
    // The next free number of each header table: the highest plus 10 (1 in an empty table);
    // purchases and fuel purchases share theirs.
    EXPECT_EQ(told, (QStringList{"000001", "000027", "000037"}));
    const DataSet s = rows(QStringLiteral("SELECT NOFACT, ID_CLIENT, AVOIR, USERID FROM FENT WHERE ID_FACT=%1").arg(sale));
    ASSERT_EQ(s.recordCount(), 1);
    EXPECT_EQ(s.field("ID_CLIENT").asInteger(), 4);
    EXPECT_EQ(s.field("AVOIR").asInteger(), -1);
    EXPECT_EQ(s.field("USERID").asString().trimmed(), QStringLiteral("CAISSE1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT IS_CARB FROM FENT_H WHERE ID_FACT=%1").arg(purchase)).field(0).asInteger(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT IS_CARB FROM FENT_H WHERE ID_FACT=%1").arg(fuel)).field(0).asInteger(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FENT_L"), 0);
}

TEST_F(Documents, OnlySalesInvoiceLinesTakeATextLine)
{
    EXPECT_TRUE(AcceptsTextLines(db(), DocumentKind::SalesInvoice));
    for (const DocumentKind kind : {DocumentKind::DeliveryNote, DocumentKind::Purchase, DocumentKind::FuelPurchase})
        EXPECT_FALSE(AcceptsTextLines(db(), kind));
}

TEST_F(Documents, AFuelLineFollowsTheLastLineAndTheDocumentsTotalsFollowIt)
{
    // The station's daily note of customer 4: none yet, so the first fuel line makes it,
    // numbered after the highest note (000007 + 10), its totals 0 until they are stored.
    // Its key comes from the generator: the other note's is out of its way.
    header(DocumentKind::DeliveryNote, 900, QStringLiteral("000007"));
    DocumentHeaderValues daily;
    daily.date = QDate(2026, 7, 14);
    daily.partnerId = 4;
    daily.origin = 1;
    qint64 note = -1;
    QStringList told;
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] {
        note = WriteDeliveryNoteHeader(db(), programStamp(), daily, true, [&](const QString &n) { told << n; });
    })));
    EXPECT_EQ(told, QStringList{"000017"});
    const DataSet h = rows(QStringLiteral("SELECT * FROM FENT_L WHERE ID_FACT=%1").arg(note));
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.field("NOFACT").asString(), QStringLiteral("000017"));
    EXPECT_EQ(h.field("DFACT").asDate(), QDate(2026, 7, 14));
    EXPECT_EQ(h.field("ID_CLIENT").asInteger(), 4);
    EXPECT_EQ(h.field("ORIGINE").asInteger(), 1);
    EXPECT_EQ(h.field("TO_IMPORT").asInteger(), 0);
    EXPECT_EQ(h.field("NB").asString(), QString());
    EXPECT_FALSE(h.field("NB").isNull());
    EXPECT_EQ(h.field("MTHT").asAmount(), Amount());
    EXPECT_EQ(h.field("MTTVA").asAmount(), Amount());
    EXPECT_EQ(h.field("DATEM").asDate(), QDate(2026, 7, 15));
    EXPECT_EQ(h.field("USERID").asString().trimmed(), QStringLiteral("CAISSE1"));

    // Its first line is 1; on a note holding lines 1 and 4 the next one is 5.
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] {
        EXPECT_EQ(InsertFuelLine(db(), DocumentKind::DeliveryNote, note, 1, A("100"), A("19")), 1);
        StoreTotalsAndPayment(db(), programStamp(), DocumentKind::DeliveryNote, note);
    })));
    EXPECT_EQ(rows(QStringLiteral("SELECT MTHT FROM FENT_L WHERE ID_FACT=%1").arg(note)).field(0).asAmount(), A("100"));
    line(DocumentKind::DeliveryNote, note, 4, "2", "5", "19");   // 10.00 at 19 %
    ASSERT_TRUE(unitStored(RunUnit(db(), [&] {
        EXPECT_EQ(InsertFuelLine(db(), DocumentKind::DeliveryNote, note, 2, A("50.55"), A("19")), 5);
        StoreTotalsAndPayment(db(), programStamp(), DocumentKind::DeliveryNote, note);
    })));
    const DataSet l = rows(QStringLiteral("SELECT ID_ART, QTE, P_UNIT, TVA, TYPE_ART, CTL FROM FDET_L WHERE ID_FACT=%1 AND NUM=5").arg(note));
    ASSERT_EQ(l.recordCount(), 1);
    EXPECT_EQ(l.field("ID_ART").asInteger(), 2);
    EXPECT_EQ(l.field("QTE").asAmount(), A("1"));
    EXPECT_EQ(l.field("P_UNIT").asAmount(), A("50.55"));
    EXPECT_EQ(l.field("TVA").asAmount(), A("19"));
    EXPECT_EQ(l.field("TYPE_ART").asInteger(), 0);
    EXPECT_EQ(l.field("CTL").asString(), QStringLiteral("1"));
    // 100 + 10 + 50.55 = 160.55 before tax, all at 19 %: 30.5045 cut to 30.50.
    const DataSet t = rows(QStringLiteral("SELECT MTHT, MTTVA FROM FENT_L WHERE ID_FACT=%1").arg(note));
    EXPECT_EQ(t.field("MTHT").asAmount(), A("160.55"));
    EXPECT_EQ(t.field("MTTVA").asAmount(), A("30.50"));
    // The other note and the other kinds' tables are untouched.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FDET_L WHERE ID_FACT=900"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FDET") + count("SELECT COUNT(*) FROM FDET_H"), 0);
}

TEST_F(Documents, ANumberIsTakenByAnotherDocumentOfTheKindsTable)
{
    header(DocumentKind::SalesInvoice, 1, QStringLiteral("000010"));
    header(DocumentKind::SalesInvoice, 3, QStringLiteral("000030"));
    header(DocumentKind::Purchase, 2, QStringLiteral("000020"));
    Query(db(), QStringLiteral("UPDATE FENT SET USERID='CAISSE1' WHERE ID_FACT=1")).exec();
    Query(db(), QStringLiteral("UPDATE FENT SET USERID='CAISSE2' WHERE ID_FACT=3")).exec();

    // Padded to 6 before it is looked for; the document itself does not hold it against
    // itself; purchases and fuel purchases share one table.
    EXPECT_TRUE(IsDocumentNumberTaken(db(), DocumentKind::SalesInvoice, 5, QStringLiteral(" 10")));
    EXPECT_FALSE(IsDocumentNumberTaken(db(), DocumentKind::SalesInvoice, 1, QStringLiteral("000010")));
    EXPECT_FALSE(IsDocumentNumberTaken(db(), DocumentKind::SalesInvoice, 5, QStringLiteral("000020")));
    EXPECT_FALSE(IsDocumentNumberTaken(db(), DocumentKind::DeliveryNote, 5, QStringLiteral("000010")));
    EXPECT_TRUE(IsDocumentNumberTaken(db(), DocumentKind::Purchase, 5, QStringLiteral("20")));
    EXPECT_TRUE(IsDocumentNumberTaken(db(), DocumentKind::FuelPurchase, 5, QStringLiteral("20")));

    // The user's latest: at least the highest key the user saved in the kind's table.
    EXPECT_TRUE(IsUsersLatestDocument(db(), DocumentKind::SalesInvoice, 1, QStringLiteral("CAISSE1")));
    EXPECT_TRUE(IsUsersLatestDocument(db(), DocumentKind::SalesInvoice, 3, QStringLiteral("CAISSE1")));
    EXPECT_FALSE(IsUsersLatestDocument(db(), DocumentKind::SalesInvoice, 1, QStringLiteral("CAISSE2")));
    EXPECT_FALSE(IsUsersLatestDocument(db(), DocumentKind::SalesInvoice, 9, QStringLiteral("NOBODY")));
    EXPECT_FALSE(IsUsersLatestDocument(db(), DocumentKind::Purchase, 2, QStringLiteral("CAISSE1")));
    db().rollback();
}

TEST_F(Documents, AListsAmountsAndTotalsByKind)
{
    // 100.00 before tax, 5.00 discount, 19.00 tax, 1.00 stamp, 0.50 MT_TH: 115.50 to pay.
    DataSet row = Query(db(), QStringLiteral("SELECT CAST(100 AS NUMERIC(15,2)) AS MTHT, CAST(19 AS NUMERIC(15,2)) AS MTTVA, "
                                             "CAST(5 AS NUMERIC(15,2)) AS MTREMISE, CAST(1 AS NUMERIC(15,2)) AS MTTMB, "
                                             "CAST(0.5 AS NUMERIC(15,2)) AS MT_TH FROM RDB$DATABASE"))
                      .open();
    DataSet withoutTh = Query(db(), QStringLiteral("SELECT CAST(200 AS NUMERIC(15,2)) AS MTHT, CAST(38 AS NUMERIC(15,2)) AS MTTVA, "
                                                   "CAST(0 AS NUMERIC(15,2)) AS MTREMISE, CAST(2 AS NUMERIC(15,2)) AS MTTMB "
                                                   "FROM RDB$DATABASE"))
                            .open();
    const auto text = [](const ListedAmounts &a) {
        return QStringList{a.ht.toFixed(2), a.discount.toFixed(2), a.tva.toFixed(2), a.stamp.toFixed(2), a.th.toFixed(2),
                           a.total().toFixed(2)}.join(u' ');
    };
    const ListedAmounts sale = ListedAmountsOf(DocumentKind::SalesInvoice, row);
    EXPECT_EQ(text(sale), QStringLiteral("100.00 5.00 19.00 1.00 0.50 115.50"));
    // A delivery note's list counts no discount, stamp nor MT_TH.
    const ListedAmounts note = ListedAmountsOf(DocumentKind::DeliveryNote, row);
    EXPECT_EQ(text(note), QStringLiteral("100.00 0.00 19.00 0.00 0.00 119.00"));
    // A list without MT_TH.
    const ListedAmounts purchase = ListedAmountsOf(DocumentKind::Purchase, withoutTh);
    EXPECT_EQ(text(purchase), QStringLiteral("200.00 0.00 38.00 2.00 0.00 240.00"));
    EXPECT_EQ(text(ListTotalsOf({sale, note, purchase})), QStringLiteral("400.00 5.00 76.00 3.00 0.50 474.50"));
    EXPECT_EQ(text(ListTotalsOf({})), QStringLiteral("0.00 0.00 0.00 0.00 0.00 0.00"));
}

} // namespace
