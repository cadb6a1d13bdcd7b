// Two stations on one database working on the same document: a sales invoice, a delivery
// note, an article purchase and a fuel purchase, each opened in its window on this station
// while the other station changes it through its own window. A header saved here after the
// other changed a line stores the totals and the payment of the lines as they are stored;
// a header or a line the other changed or deleted since this window read it is refused in
// French, the other's change stays, and this window shows what is stored.
#include "PurchaseData.h"
#include "kernel/db/RowWrite.h"
#include "forms/StatusPanels.h"
#include "purchases/frmHA_Carb.h"
#include "rules/DocumentStore.h"
#include "sales/frmBL.h"
#include "support/OtherStation.h"
#include "support/TestDatabase.h"

#include <QPushButton>

using namespace test;

namespace {

// The document every case starts from, numbered 000010 and dated 5 March, paid in cash
// where it has a payment mode (stamp duty 10.00), of three lines:
//   1: 8 x 416.72 at 19 %   = 3 333.76
//   2: 2.5 x 4.33 at 19 %   =    10.825, cut to 10.82
//   3: 1 x 100.00 at 7 %    =   100.00
// before tax 3 444.58; tax 19 % of 3 344.58 = 635.4702 -> 635.47, 7 % of 100 = 7.00, so
// 642.47; with tax 4 087.05; to pay 4 097.05 with the stamp.
struct Kind {
    const char *name;
    DocumentKind kind;
};
const Kind Kinds[] = {
    {"sales invoice", DocumentKind::SalesInvoice},
    {"delivery note", DocumentKind::DeliveryNote},
    {"article purchase", DocumentKind::Purchase},
    {"fuel purchase", DocumentKind::FuelPurchase},
};

// What the other station does, then what the user of this one does.
enum class Step {
    HeaderWhileLineChanged,   // here: Modifier, a note typed; there: line 1 to 9; here: Valider
    HeaderOnBoth,             // here: Modifier, a note typed; there: the date to 6 March; here: Valider
    LineOnBoth,               // there: line 1 to 9; here: line 1 to 7
    LastLineDeletedOnBoth,    // there and here: line 3 deleted
    FirstLineDeletedOnBoth,   // there and here: line 1 deleted (the lines below move up)
};

struct Case {
    const char *name;
    Step step;
    bool refused;
    QStringList lines;   // stored after both: NUM:ID_ART:QTE
    const char *ht, *tva;
    const char *toPay;      // with the stamp of 10.00
    const char *noteToPay;  // a delivery note has no stamp
    const char *date;       // the date stored and shown
    const char *note;       // the note stored and shown
    int count;              // the lines the status bar counts after a line deleted; 0: not asked
};

// The figures by hand from the lines stored after both stations acted:
// - line 1 at 9: 3 750.48, before tax 3 861.30, 19 % of 3 761.30 = 714.647 -> 714.64, tax
//   721.64, with tax 4 582.94;
// - line 3 gone: before tax 3 344.58, tax 635.47, with tax 3 980.05;
// - line 1 gone: before tax 110.82, 19 % of 10.82 = 2.0558 -> 2.05 and 7.00, tax 9.05, with
//   tax 119.87.
const Case Cases[] = {
    {"a header saved here after a line changed there", Step::HeaderWhileLineChanged, false,
     {"1:1:9", "2:2:2.5", "3:3:1"}, "3 861.30", "721.64", "4 592.94", "4 582.94", "05/03", "NOTE B", 0},
    {"a header changed on both", Step::HeaderOnBoth, true, {"1:1:8", "2:2:2.5", "3:3:1"}, "3 444.58", "642.47",
     "4 097.05", "4 087.05", "06/03", "", 0},
    {"a line changed on both", Step::LineOnBoth, true, {"1:1:9", "2:2:2.5", "3:3:1"}, "3 861.30", "721.64", "4 592.94",
     "4 582.94", "05/03", "", 0},
    {"the last line deleted on both", Step::LastLineDeletedOnBoth, true, {"1:1:8", "2:2:2.5"}, "3 344.58", "635.47",
     "3 990.05", "3 980.05", "05/03", "", 2},
    {"the first line deleted on both", Step::FirstLineDeletedOnBoth, true, {"1:2:2.5", "2:3:1"}, "110.82", "9.05",
     "129.87", "119.87", "05/03", "", 2},
};

Amount A(const QString &shown)
{
    return Amount::fromText(QString(shown).remove(u' '));
}

class TwoStationsDocuments : public PurchaseData {
protected:
    void SetUp() override
    {
        PurchaseData::SetUp();
        for (const char *table : {"FDET_L", "FENT_L"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        CanModifyDocuments = true;
        CanDeleteDocuments = true;
        StampFormula = QStringLiteral("10");
        for (int id : {1, 2, 3})
            article(id, QStringLiteral("ART %1").arg(id), "1", "19");
        fuel(1, 1, "GASOIL");
        fuel(2, 2, "ESSENCE");
        tank(5, 1, "CUVE GASOIL", 1);
        tank(6, 2, "CUVE ESSENCE", 2);
        tax(3, "TAXE");
    }

    static DocumentTables tables(DocumentKind kind) { return TablesOf(kind); }

    // The document of the comment above, its totals and its payment stored as a line change
    // stores them.
    static void makeDocument(DocumentKind kind)
    {
        for (const char *table : {"FVCR", "FVFR", "FDET", "FENT", "FDET_L", "FENT_L", "FDET_H", "FENT_H"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        const char *lines[][3] = {{"8", "416.72", "19"}, {"2.5", "4.33", "19"}, {"1", "100", "7"}};
        switch (kind) {
        case DocumentKind::SalesInvoice:
            invoice(1, "000010", day(3, 5), 3, 0);
            for (int n = 1; n <= 3; ++n)
                SalesData::line(1, n, n, lines[n - 1][0], lines[n - 1][1], lines[n - 1][2]);
            break;
        case DocumentKind::DeliveryNote:
            exec(QStringLiteral("INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, NB, ORIGINE, TO_IMPORT, "
                                "USERID) VALUES (1, '000010', '%1', 3, 0, 0, '', 0, 0, 'MANAGER')")
                     .arg(sqlDate(day(3, 5))));
            for (int n = 1; n <= 3; ++n)
                exec(QStringLiteral("INSERT INTO FDET_L (ID_FACT, NUM, ID_ART, TYPE_ART, QTE, P_UNIT, TVA, CTL) "
                                    "VALUES (1, %1, %1, 1, %2, %3, %4, '1')")
                         .arg(n)
                         .arg(QLatin1String(lines[n - 1][0]), QLatin1String(lines[n - 1][1]), QLatin1String(lines[n - 1][2])));
            break;
        case DocumentKind::Purchase:
            purchase(1, "000010", day(3, 5), 7, 0, 0);
            for (int n = 1; n <= 3; ++n)
                PurchaseData::line(1, n, n, lines[n - 1][0], lines[n - 1][1], lines[n - 1][2]);
            break;
        case DocumentKind::FuelPurchase:
            // Two fuels into their tanks and a tax.
            purchase(1, "000010", day(3, 5), 7, 0, 1);
            PurchaseData::line(1, 1, 1, lines[0][0], lines[0][1], lines[0][2], "0", "1", 5);
            PurchaseData::line(1, 2, 2, lines[1][0], lines[1][1], lines[1][2], "0", "1", 6);
            PurchaseData::line(1, 3, 3, lines[2][0], lines[2][1], lines[2][2], "2");
            break;
        }
        ASSERT_TRUE(DM->WriteAndCommit([kind] { StoreTotalsAndPayment(DM->db(), kind, 1); }));
        ASSERT_EQ(amount(QStringLiteral("SELECT MTHT FROM %1 WHERE ID_FACT=1").arg(tables(kind).header)), A("3444.58"));
    }

    // The document's window on this station's data module (or the other's, inside its run).
    static std::unique_ptr<TFrmFact> openDocument(DocumentKind kind)
    {
        std::unique_ptr<TFrmFact> w;
        switch (kind) {
        case DocumentKind::SalesInvoice:
            w = std::make_unique<TFrmFact>();
            break;
        case DocumentKind::DeliveryNote: {
            auto note = std::make_unique<TfrmBL>();
            note->NoteId = 1;
            w = std::move(note);
            break;
        }
        case DocumentKind::Purchase:
            w = std::make_unique<TfrmHA>();
            break;
        case DocumentKind::FuelPurchase:
            w = std::make_unique<TfrmHA_Carb>();
            break;
        }
        w->InvoiceId = 1;
        w->InvoiceSign = 1;
        w->show();
        QApplication::processEvents();
        return w;
    }

    static void selectLine(TFrmFact &w, int number)
    {
        ASSERT_TRUE(w.qDet->dataSet().locate(QStringLiteral("NUM"), number));
        w.qDet->syncViewToCursor();
    }
    // The line editor on line `number`, its quantity typed and confirmed.
    static void changeQuantity(TFrmFact &w, int number, const char *qty)
    {
        selectLine(w, number);
        Modal::answer(onWindow<TfrmQte>([qty](TfrmQte &q) {
            q.edQte->setAsCurrency(A(QString::fromLatin1(qty)));
            q.btnOk->click();
        }));
        w.btnModifLine->click();
    }
    // `refused`: the refusal that follows the question is answered too.
    static void deleteLine(TFrmFact &w, int number, bool refused = false)
    {
        selectLine(w, number);
        Modal::answer(pressButton(QStringLiteral("&Oui")));
        if (refused)
            Modal::answer(pressButton(QStringLiteral("OK")));
        w.btnDelLine->click();
    }

    // What the document's lines hold in the database and in the window: NUM:ID_ART:QTE.
    static QStringList storedLines(DocumentKind kind)
    {
        DataSet rows = Query(db(), QStringLiteral("SELECT NUM, ID_ART, QTE FROM %1 WHERE ID_FACT=1 ORDER BY NUM")
                                       .arg(tables(kind).lines))
                           .open();
        return linesOf(rows);
    }
    static QStringList linesOf(DataSet &rows)
    {
        QStringList out;
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.field("NUM").asString() + u':' + rows.field("ID_ART").asString() + u':'
                       + rows.field("QTE").asAmount().toString();
        return out;
    }
    // The document's automatic payments: their amounts.
    static QList<Amount> storedPayments(DocumentKind kind)
    {
        QList<Amount> out;
        if (kind == DocumentKind::DeliveryNote)
            return out;
        DataSet rows = Query(db(), kind == DocumentKind::SalesInvoice ? QStringLiteral("SELECT MONTANT FROM FVCR WHERE ID_FACT=1")
                                                                      : QStringLiteral("SELECT MONTANT FROM FVFR WHERE ID='H000010'"))
                           .open();
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.field("MONTANT").asAmount();
        return out;
    }
};

TEST_F(TwoStationsDocuments, EachSaveFindsTheRowsItReadOrIsRefusedAndTheTotalsAreThoseOfTheStoredLines)
{
    const QString refusal = RowChangedElsewhereMessage + QStringLiteral("\rLes informations n'ont pas été enregistrées ! "
                                                                        "Elles ont été restaurées.");
    OtherStation other;
    for (const Kind &k : Kinds) {
        for (const Case &c : Cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.name);
            makeDocument(k.kind);
            auto here = openDocument(k.kind);
            ASSERT_EQ(here->lblTotAPayer->text(), QString::fromLatin1(k.kind == DocumentKind::DeliveryNote ? "4 087.05" : "4 097.05"));
            const bool header = c.step == Step::HeaderWhileLineChanged || c.step == Step::HeaderOnBoth;
            if (header) {
                here->btnEdit->click();
                here->edNB->setText(QStringLiteral("NOTE B"));
            }

            other.run([&] {
                auto there = openDocument(k.kind);
                switch (c.step) {
                case Step::HeaderWhileLineChanged:
                case Step::LineOnBoth:
                    changeQuantity(*there, 1, "9");
                    break;
                case Step::HeaderOnBoth:
                    there->btnEdit->click();
                    there->edDFact->setText(DateToStr(day(3, 6)));
                    save(*there);
                    break;
                case Step::LastLineDeletedOnBoth:
                    deleteLine(*there, 3);
                    break;
                case Step::FirstLineDeletedOnBoth:
                    deleteLine(*there, 1);
                    break;
                }
                Modal::clearAnswers();
            });

            Modal::clearHistory();
            switch (c.step) {
            case Step::HeaderWhileLineChanged:
            case Step::HeaderOnBoth:
                Modal::answer(pressButton(QStringLiteral("&Oui")));
                Modal::answer(pressButton(QStringLiteral("OK")));
                here->btnSave->click();
                break;
            case Step::LineOnBoth:
                Modal::answer(onWindow<TfrmQte>([](TfrmQte &q) {
                    q.edQte->setAsCurrency(Amount(7));
                    Modal::answer(pressButton(QStringLiteral("OK")));
                    q.btnOk->click();
                }));
                selectLine(*here, 1);
                here->btnModifLine->click();
                break;
            case Step::LastLineDeletedOnBoth:
                deleteLine(*here, 3, true);
                break;
            case Step::FirstLineDeletedOnBoth:
                deleteLine(*here, 1, true);
                break;
            }
            Modal::clearAnswers();
            EXPECT_EQ(shownMessages().contains(refusal), c.refused) << shownMessages().join(u'|').toStdString();

            // Stored: the other station's change, and totals and payment of the stored lines.
            const DocumentTables t = tables(k.kind);
            const bool note = k.kind == DocumentKind::DeliveryNote;
            const DataSet stored = Query(db(), QStringLiteral("SELECT * FROM %1 WHERE ID_FACT=1").arg(t.header)).open();
            ASSERT_FALSE(stored.isEmpty());
            EXPECT_EQ(storedLines(k.kind).join(u' ').toStdString(), c.lines.join(u' ').toStdString());
            EXPECT_EQ(stored.field("MTHT").asAmount(), A(QString::fromLatin1(c.ht)));
            EXPECT_EQ(stored.field("MTTVA").asAmount(), A(QString::fromLatin1(c.tva)));
            if (!note) {
                EXPECT_EQ(stored.field("MTTMB").asAmount(), Amount(10));
                EXPECT_EQ(storedPayments(k.kind), QList<Amount>{A(QString::fromLatin1(c.toPay))});
            }
            const QString date = QString::fromLatin1(c.date) + QStringLiteral("/") + QString::number(Today().year());
            EXPECT_EQ(DateToStr(stored.field("DFACT").asDate()), date);
            EXPECT_EQ(stored.field("NB").asString(), QString::fromLatin1(c.note));

            // Shown: what is stored.
            EXPECT_EQ(here->EditMode, QStringLiteral("B"));
            EXPECT_EQ(linesOf(here->qDet->dataSet()).join(u' ').toStdString(), c.lines.join(u' ').toStdString());
            EXPECT_EQ(here->lblHT->text().toStdString(), c.ht);
            EXPECT_EQ(here->lblTVA->text().toStdString(), c.tva);
            EXPECT_EQ(here->lblTotAPayer->text().toStdString(), note ? c.noteToPay : c.toPay);
            EXPECT_EQ(here->edDFact->text(), date) << here->edDFact->text().toStdString();
            EXPECT_EQ(here->edNB->text().toStdString(), c.note);
            if (c.count) {
                EXPECT_EQ(here->stBar->panelText(3).toStdString(), std::to_string(c.count) + " Articles");
            }
        }
    }
}

} // namespace
