// The fuel credit line dialog on a real database: the day's delivery note made for the
// customer's first line, line numbers, the document's totals from all its lines each taxed
// at its own rate and cut as the document windows cut them, a changed line taking its new
// fuel's rate, the checks, the fuel remembered for the next line, and Esc writing nothing.
#include "IndexFixture.h"
#include "support/TestSupport.h"

#include "kernel/Format.h"
#include "kernel/IniFile.h"
#include "station/frmVcr_P.h"

using namespace test;

namespace {

// Fixture whose tests each run the real dialog through runDialog: the fields are set as a calling
// window would set them, a script plays the user, then the written rows are read back with SQL.
// Header totals are compared with the lines, so a test covers both the line write and the
// recomputed total.
class FuelCreditLine : public IndexFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first so that any rows it leaves in the four tables are deleted
        // below.
        IndexFixture::SetUp();
        // Delivery notes (FENT_L, FDET_L) and sales invoices (FENT, FDET) must start empty: many
        // checks below select without a WHERE clause and compare the whole table, and the first
        // note's number is expected to be 000001.
        for (const char *table : {"FENT_L", "FDET_L", "FENT", "FDET"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        // Committed so that a later rollback cannot bring the deleted rows back.
        db().commit();
    }
    // Shows the dialog with its fields set by `setup`, runs `script` on it.
    static qint64 runDialog(std::function<void(TfrmVcr_P &)> setup, std::function<void(TfrmVcr_P &)> script)
    {
        TfrmVcr_P dialog;
        setup(dialog);
        // The answer is registered before exec, because exec blocks until the dialog closes; the
        // script therefore has to end by closing it, through a successful save, Esc or close().
        Modal::answer(onWindow<TfrmVcr_P>([script](TfrmVcr_P &d) {
            // Qt gives keyboard focus to widgets of the active window, which the typing and the
            // focus checks of the scripts rely on.
            QApplication::setActiveWindow(&d);
            script(d);
        }));
        Modal::exec(&dialog);
        // Read after the dialog has closed: for a new note this is the id the dialog stored on
        // saving, which the tests pass back to add further lines to the same note.
        return dialog.DocId;
    }
    // Prepares an insertion for client 5. A doc of -1 or 0 means there is no note yet and saving
    // creates one; a positive id adds the line to that note. Kind keeps its default, which writes
    // to the delivery note tables.
    static void newLine(TfrmVcr_P &d, qint64 doc, const QDate &day)
    {
        d.EditMode = QStringLiteral("I");
        d.DocId = doc;
        d.ClientId = 5;
        d.Day = day;
    }
    static void type(TfrmVcr_P &d, qint64 fuel, const char *amount)
    {
        d.cmbCarb->setKeyValue(fuel);
        typeText(d.edMtTrm, QString::fromLatin1(amount));
    }
};

TEST_F(FuelCreditLine, TheFirstLineMakesTheDaysNoteAndTheNextOnesAddUp)
{
    // A day other than today, so that the DFACT check proves the note takes the dialog's Day and
    // not the current date.
    const QDate day = today.addDays(-2);
    const qint64 doc = runDialog([&](TfrmVcr_P &d) { newLine(d, -1, day); },
                                 [](TfrmVcr_P &d) {
                                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Versements pompistes - Terme"));
                                     type(d, 1, "1000");
                                     d.btnPost->click();
                                 });
    // Stops the test here if no note was created, since the second dialog needs its id.
    ASSERT_GT(doc, 0);
    dm->Rollback();  // written and committed
    // Available for turning into an invoice, as every delivery note is when written.
    EXPECT_EQ(rows("SELECT NOFACT, DFACT, ID_CLIENT, ORIGINE, MTHT, MTTVA, TO_IMPORT FROM FENT_L"),
              QStringList{"000001|" + DateToStr(day) + "|5|1|1000|100|0"});
    // The amount typed is stored as the unit price with a quantity of 1, so the line's total
    // before tax is the amount itself.
    EXPECT_EQ(rows("SELECT NUM, ID_ART, QTE, P_UNIT, TVA, CTL, TYPE_ART FROM FDET_L"), QStringList{"1|1|1|1000|10|1|0"});

    // A second line of fuel 2 (19 %): the header's total covers both lines, each taxed at its
    // own rate: 1 000.00 x 10 % + 500.00 x 19 % = 100.00 + 95.00 = 195.00.
    runDialog([&](TfrmVcr_P &d) { newLine(d, doc, day); },
              [](TfrmVcr_P &d) {
                  // The fuel used last is proposed.
                  EXPECT_EQ(d.cmbCarb->KeyValue(), 1);
                  type(d, 2, "500");
                  d.btnPost->click();
              });
    EXPECT_EQ(rows("SELECT NUM, ID_ART, P_UNIT, TVA FROM FDET_L ORDER BY NUM"), (QStringList{"1|1|1000|10", "2|2|500|19"}));
    // A single row also shows that the second line joined the existing note instead of creating
    // another header.
    EXPECT_EQ(rows("SELECT MTHT, MTTVA FROM FENT_L"), QStringList{"1500|195"});
}

TEST_F(FuelCreditLine, NumbersFollowTheHighestNoteAndAChangedLineTakesItsNewFuelsRate)
{
    // This note belongs to another client, so the number expected below shows that numbering looks
    // at the whole table: after 000020 comes 000030, ten higher and not one.
    exec("INSERT INTO FENT_L (ID_FACT, NOFACT, DFACT, ID_CLIENT, MTHT, MTTVA, ORIGINE) VALUES (-5, '000020', " + sqlToday() + ", 9, 0, 0, 0)");
    const qint64 doc = runDialog([&](TfrmVcr_P &d) { newLine(d, 0, today); },
                                 [](TfrmVcr_P &d) {
                                     type(d, 1, "1000");
                                     d.btnPost->click();
                                 });
    // Filtered by id because the note inserted above is in the table too.
    EXPECT_EQ(rows(("SELECT NOFACT FROM FENT_L WHERE ID_FACT=" + QByteArray::number(doc)).constData()), QStringList{"000030"});
    // The line's amount from 1 000.00 to 1 500.00 and its fuel changed: the line now holds
    // fuel 2 and is taxed at its 19 %.
    runDialog(
        [&](TfrmVcr_P &d) {
            // In edit mode the caller supplies the line's number, fuel and amount, and the dialog
            // shows the last two as its starting values.
            d.EditMode = QStringLiteral("E");
            d.DocId = doc;
            d.FuelId = 1;
            d.LineAmount = Amount(1000);
            d.LineNo = 1;
        },
        [](TfrmVcr_P &d) {
            EXPECT_EQ(d.cmbCarb->KeyValue(), 1);
            EXPECT_EQ(d.edMtTrm->AsCurrency(), Amount(1000));
            type(d, 2, "1500");
            d.btnPost->click();
        });
    // Still one row with number 1: the line was changed in place, not added again.
    EXPECT_EQ(rows("SELECT NUM, ID_ART, P_UNIT, TVA FROM FDET_L"), QStringList{"1|2|1500|19"});
    // 1 500.00 x 19 % = 285.00.
    EXPECT_EQ(rows(("SELECT MTHT, MTTVA FROM FENT_L WHERE ID_FACT=" + QByteArray::number(doc)).constData()),
              QStringList{"1500|285"});
    // A second line of fuel 1 is taxed at its 10 %, the first keeps its 19 %:
    // 285.00 + 1 000.00 x 10 % = 385.00 on 2 500.00.
    runDialog([&](TfrmVcr_P &d) { newLine(d, doc, today); },
              [](TfrmVcr_P &d) {
                  type(d, 1, "1000");
                  d.btnPost->click();
              });
    EXPECT_EQ(rows("SELECT NUM, ID_ART, P_UNIT, TVA FROM FDET_L ORDER BY NUM"), (QStringList{"1|2|1500|19", "2|1|1000|10"}));
    EXPECT_EQ(rows(("SELECT MTHT, MTTVA FROM FENT_L WHERE ID_FACT=" + QByteArray::number(doc)).constData()),
              QStringList{"2500|385"});
}

TEST_F(FuelCreditLine, TheNotesTaxIsCutOnceOnItsRatesBaseAsTheWindowsCutIt)
{
    const QDate day = today.addDays(-1);
    const qint64 doc = runDialog([&](TfrmVcr_P &d) { newLine(d, -1, day); },
                                 [](TfrmVcr_P &d) {
                                     // Two lines of 10.05 tell the possible methods apart. Cutting
                                     // the tax line by line would give 1.9095 cut to 1.90, twice,
                                     // so 3.80; cutting once on the summed base gives 3.81.
                                     type(d, 2, "10.05");
                                     d.btnPost->click();
                                 });
    runDialog([&](TfrmVcr_P &d) { newLine(d, doc, day); },
              [](TfrmVcr_P &d) {
                  type(d, 2, "10.05");
                  d.btnPost->click();
              });
    // 19 % of 20.10 = 3.819, cut to 3.81 (not rounded to 3.82).
    EXPECT_EQ(rows("SELECT MTHT, MTTVA FROM FENT_L"), QStringList{"20.1|3.81"});
}

TEST_F(FuelCreditLine, AnAmountTheNotesColumnsCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    const QString tooLarge = QStringLiteral("Le montant de la ligne ou le total du document est trop grand !\rIl ne peut "
                                            "pas dépasser 9 999 999 999 999.99.");
    const qint64 doc = runDialog([&](TfrmVcr_P &d) { newLine(d, -1, today); },
                                 [](TfrmVcr_P &d) {
                                     // Below the limit alone, so this first line is accepted and
                                     // leaves a note for the second one to overflow.
                                     type(d, 1, "6000000000000");
                                     d.btnPost->click();
                                 });
    // Each amount fits, the note's total would not: 6 x 10^12 + 4 x 10^12 before tax.
    Modal::clearHistory();
    runDialog([&](TfrmVcr_P &d) { newLine(d, doc, today); },
              [](TfrmVcr_P &d) {
                  type(d, 1, "4000000000000");
                  // Registered just before the click, because the refusal is a modal message that
                  // opens inside click().
                  Modal::answer(pressButton("OK"));
                  d.btnPost->click();
                  // A refusal leaves the dialog open for correction, so the script must close it
                  // itself for exec to return.
                  EXPECT_TRUE(d.isVisible());
                  d.close();
              });
    EXPECT_EQ(shownMessages(), QStringList{tooLarge});
    // The first line and the header total are unchanged, so the refused line left no partial
    // write.
    EXPECT_EQ(rows("SELECT NUM, P_UNIT FROM FDET_L"), QStringList{"1|6000000000000"});
    EXPECT_EQ(rows("SELECT MTHT FROM FENT_L"), QStringList{"6000000000000"});
}

TEST_F(FuelCreditLine, AnInvoiceLineTakesTheFuelsLabel)
{
    // The header starts with zero totals although its line is worth 100, so the final 200 and 38
    // (200 x 19 %) can only come from a recomputation on saving.
    exec("INSERT INTO FENT (ID_FACT, NOFACT, DFACT, ID_CLIENT, MP, AVOIR, MTHT, MTTVA) VALUES (7, '000001', " + sqlToday() + ", 5, 2, 0, 0, 0)");
    exec("INSERT INTO FDET (ID_FACT, NUM, ID_ART, QTE, P_UNIT, TVA, AVOIR, CTL, TYPE_ART, DESIG) "
         "VALUES (7, 1, 1, 1, 100, 10, 0, '1', 0, 'GASOIL')");
    runDialog(
        [&](TfrmVcr_P &d) {
            d.EditMode = QStringLiteral("E");
            d.DocId = 7;
            // Kind directs the dialog to FENT and FDET. The invoice line also carries a label,
            // DESIG, which has to follow the fuel from GASOIL to SUPER.
            d.Kind = DocumentKind::SalesInvoice;
            d.FuelId = 1;
            d.LineAmount = Amount(100);
            d.LineNo = 1;
        },
        [](TfrmVcr_P &d) {
            type(d, 2, "200");
            d.btnPost->click();
        });
    EXPECT_EQ(rows("SELECT ID_ART, P_UNIT, TVA, DESIG FROM FDET"), QStringList{"2|200|19|SUPER"});
    EXPECT_EQ(rows("SELECT MTHT, MTTVA FROM FENT"), QStringList{"200|38"});
}

TEST_F(FuelCreditLine, ChecksAndEscWriteNothingAndOnlyKnownTablesAreWritten)
{
    runDialog([&](TfrmVcr_P &d) { newLine(d, -1, today); },
              [](TfrmVcr_P &d) {
                  // The fuel is valid here, so only the amount check can fail; the focus then goes
                  // to the amount field.
                  type(d, 1, "0");
                  Modal::answer(pressButton("OK"));
                  d.btnPost->click();
                  EXPECT_EQ(d.focusWidget(), d.edMtTrm);
                  // A key of -1 leaves no fuel chosen, while the amount becomes valid, which
                  // isolates the fuel check.
                  d.cmbCarb->setKeyValue(-1);
                  typeText(d.edMtTrm, QStringLiteral("10"));
                  Modal::answer(pressButton("OK"));
                  d.btnPost->click();
                  EXPECT_EQ(d.focusWidget(), d.cmbCarb);
                  EXPECT_TRUE(d.isVisible());
                  // Both fields are valid again, so it is Esc alone that keeps the line from being
                  // written.
                  type(d, 1, "10");
                  QTest::keyClick(d.edMtTrm, Qt::Key_Escape);
              });
    EXPECT_EQ(shownMessages(), (QStringList{"Le montant du versement doit être supérieur à zéro !", "Le carburant est manquant !"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FENT_L"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FDET_L"), 0);

    // Without this the two earlier messages would stay in the history and its first entry would
    // not be the error expected below.
    Modal::clearHistory();
    runDialog(
        [&](TfrmVcr_P &d) {
            newLine(d, -1, today);
            // The dialog does not write to purchase documents: posting with this kind must end in
            // an error box with no delivery note created in its place.
            d.Kind = DocumentKind::Purchase;
        },
        [](TfrmVcr_P &d) {
            type(d, 1, "10");
            Modal::answer(pressButton("OK"));
            d.btnPost->click();
            d.close();
        });
    EXPECT_EQ(Modal::history().value(0).kind, QStringLiteral("error"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FENT_L"), 0);
}

} // namespace
