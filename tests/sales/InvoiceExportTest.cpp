// The sales invoice copied into a workbook, read back from the file written: the company,
// invoice and customer blocks, one row per line (text and subtotal lines included) from the
// document's first line, the totals block at row 40 or below the lines, credit notes, and
// the invoice's own totals whatever another window computed last.
#include "SalesData.h"
#include "support/XlsxReader.h"

#include "platform/ExcelSheet.h"
#include "support/WorkbookCapture.h"
#include "documents/DocumentExcel.h"


using namespace test;

namespace {

// Each test writes its invoices to the test database, opens the window with shownInvoice, triggers
// the export and checks the file that was written rather than the window. WorkbookCapture collects
// the path of every workbook the program would open, and exported() turns the newest path into an
// XlsxWorkbook. Borders are the exception: they are checked on the ExcelSheet object in memory,
// through LastExport.
class InvoiceExport : public SalesData {
protected:
    // The two articles carry different units so that column E shows which article a line was
    // matched with. Only customer 3 gets tax and register numbers; an invoice for customer 4
    // therefore shows the captions with nothing after them.
    void SetUp() override
    {
        SalesData::SetUp();
        article(1, "HUILE MOTEUR 5L", "1250.50", "19");
        article(2, "FILTRE A AIR", "10.33", "7");
        exec("UPDATE FART SET UM='BIDON' WHERE ID_ART=1");
        exec("UPDATE FART SET UM='PIECE' WHERE ID_ART=2");
        exec("UPDATE FCL SET MF='MF-3', AI='AI-3', RC='RC-3' WHERE ID_CLIENT=3");
        capture = std::make_unique<WorkbookCapture>();
    }
    // Goes in the reverse order of SetUp. Once capture is reset, opened() has no list to refer to,
    // so nothing may call it after this point.
    void TearDown() override
    {
        capture.reset();
        SalesData::TearDown();
    }
    // A text ("2") or subtotal ("5") line, which stores no amounts.
    static void textLine(int invoiceId, int num, const char *ctl, const QString &text)
    {
        // Quantity, price, rate and discount are left out of the insert; the export is expected to
        // show them as 0 and the unit as empty. The text is put between the quotes as it is, so it
        // has to be free of apostrophes.
        exec(QStringLiteral("INSERT INTO FDET (ID_FACT, NUM, ID_ART, TYPE_ART, AVOIR, CTL, DESIG) VALUES (%1, %2, 0, 0, 1, "
                            "'%3', '%4')")
                 .arg(invoiceId).arg(num).arg(QLatin1String(ctl), text));
    }
    // Exports from the window and reads the one workbook written.
    XlsxWorkbook exported(TFrmFact &w)
    {
        // The count is taken first because a test may export more than once; only the difference
        // proves that this trigger wrote a file.
        const int before = opened().size();
        w.mnPrintExcel->trigger();
        EXPECT_EQ(opened().size(), before + 1);
        // A failed export returns an empty workbook, so the caller's checks fail one by one
        // instead of last() being called on an empty list. The check above is an EXPECT because
        // the ASSERT macros cannot be used in a function that returns a value.
        return opened().size() == before + 1 ? XlsxWorkbook::read(opened().last()) : XlsxWorkbook();
    }
    std::unique_ptr<WorkbookCapture> capture;
    // Returned by reference, so a test that installs its own opener can add paths to the same
    // list.
    QStringList &opened() { return capture->opened; }
};

TEST_F(InvoiceExport, AnInvoiceWithTextAndSubtotalLinesAndTwoRates)
{
    invoice(1, "000010", day(3, 5), 3, 1);
    // The blanks around the bank's name are deliberate: B14 is expected to keep them, which gives
    // two spaces on each side of BNA.
    exec("UPDATE FENT SET BNQ=' BNA ', CHQ='55' WHERE ID_FACT=1");
    line(1, 1, 1, "3", "1250.50", "19");
    // The discount may appear in column H only. I19 stays at 3 x 1250.50 = 3751.50, and the totals
    // further down build on that undiminished amount.
    exec("UPDATE FDET SET REMISE=50 WHERE ID_FACT=1 AND NUM=1");
    textLine(1, 2, "2", "Livraison sur chantier");
    line(1, 3, 2, "1.5", "10.33", "7");
    textLine(1, 4, "5", "Sous-total");
    line(1, 5, 1, "2", "400", "19");
    auto w = shownInvoice(1);
    // The grid stands on the last line.
    w->qDet->dataSet().last();
    w->qDet->syncViewToCursor();
    ASSERT_TRUE(w->mnPrintExcel1->isEnabled());
    const XlsxWorkbook b = exported(*w);

    // The file stores a width in characters plus the font's padding.
    const double widths[] = {3, 5, 25, 10, 8, 10, 6, 8, 12};
    // The map is keyed by column number from 1 and the array from 0. A column without a stored
    // width reads as 0 and fails the comparison.
    for (int c = 1; c <= 9; ++c)
        EXPECT_NEAR(b.widths.value(c), widths[c - 1] + 0.71, 0.01) << c;
    EXPECT_TRUE(b.merged.isEmpty()) << b.merged.join(' ').toStdString();

    // The company.
    EXPECT_EQ(b.text("A1"), QStringLiteral("SARL STATION EL BARAKA"));
    EXPECT_TRUE(b.cells["A1"].bold);
    EXPECT_EQ(b.cells["A1"].size, 14);
    EXPECT_EQ(b.cells["A1"].horizontal, QStringLiteral("left"));
    EXPECT_EQ(b.text("A2"), QStringLiteral("Distribution de carburants"));
    EXPECT_EQ(b.cells["A2"].size, 10);
    EXPECT_TRUE(b.cells["A2"].bold);
    EXPECT_EQ(b.text("A4"), QStringLiteral("Adresse : Route nationale 1, Blida"));
    EXPECT_TRUE(b.cells["A4"].bold);
    EXPECT_EQ(b.text("A5"), QStringLiteral("Tél. : 025 00 00 00"));
    EXPECT_FALSE(b.cells["A5"].bold);
    EXPECT_EQ(b.text("A6"), QStringLiteral("Fax  : 025 11 11 11"));
    // ColumnTexts includes both row bounds, so 5 to 8 gives four texts. Other checks ask for one
    // row more than they expect to be filled, and an empty last text then proves that the block
    // ends there.
    EXPECT_EQ(ColumnTexts(b, "E", 5, 8), (QStringList{"R.C : 09B0001", "R.I.B : 001 002", "M.F : 0009", "A.I : 0010"}));

    // The invoice and its customer.
    EXPECT_EQ(b.text("B11"), QStringLiteral("FACTURE N°  : 000010"));
    EXPECT_TRUE(b.cells["B11"].bold);
    EXPECT_EQ(b.cells["B11"].size, 14);
    EXPECT_EQ(b.text("E11"), QStringLiteral("Client"));
    EXPECT_TRUE(b.cells["E11"].bold);
    EXPECT_EQ(b.text("B12"), QStringLiteral("DATE  : ") + DateToStr(day(3, 5)));
    EXPECT_EQ(b.text("E12"), w->lClient->text());
    // The check above compares two texts of the program with each other and would also pass if
    // both were empty.
    EXPECT_FALSE(b.text("E12").isEmpty());
    EXPECT_EQ(b.text("B13"), QStringLiteral("REGLEMENT  : Chèque"));
    EXPECT_EQ(b.text("B14"), QStringLiteral("Réf.:  BNA  N° : 55"));
    EXPECT_EQ(b.text("E14"), QStringLiteral("ALGER"));
    EXPECT_EQ(b.text("E15"), QStringLiteral("M.F : MF-3"));
    EXPECT_EQ(b.text("E16"), QStringLiteral("A.I : AI-3"));
    EXPECT_EQ(b.text("G16"), QStringLiteral("R.C : RC-3"));

    // Headings on 18, lines on 19 to 23 from the first, every kind numbered alike.
    EXPECT_EQ(ColumnTexts(b, "A", 18, 24), (QStringList{"No", "1", "2", "3", "4", "5", ""}));
    EXPECT_EQ(ColumnTexts(b, "B", 18, 23), (QStringList{"Désignation", "ART 1", "Livraison sur chantier", "ART 2",
                                                   "Sous-total", "ART 1"}));
    // Column B is only 5 wide and C is 25: a designation written in B runs on over C, which a
    // spreadsheet shows only while C is empty.
    EXPECT_EQ(b.text("C18"), QString());
    EXPECT_EQ(ColumnTexts(b, "D", 18, 23), (QStringList{"Quantité", "3", "0", "1.5", "0", "2"}));
    EXPECT_EQ(ColumnTexts(b, "E", 18, 23), (QStringList{"U.Mesure", "BIDON", "", "PIECE", "", "BIDON"}));
    EXPECT_EQ(ColumnTexts(b, "F", 18, 23), (QStringList{"Px Unit.", "1250.5", "0", "10.33", "0", "400"}));
    EXPECT_EQ(ColumnTexts(b, "G", 18, 23), (QStringList{"TVA", "19", "0", "7", "0", "19"}));
    EXPECT_EQ(ColumnTexts(b, "H", 18, 23), (QStringList{"Remise", "50", "0", "0", "0", "0"}));
    // 1.5 x 10.33 = 15.495, cut to 15.49.
    EXPECT_EQ(ColumnTexts(b, "I", 18, 23), (QStringList{"Total H.T", "3751.5", "0", "15.49", "0", "800"}));
    for (const char *c : {"A18", "C18"}) {
        EXPECT_TRUE(b.cells[c].bold) << c;
        EXPECT_EQ(b.cells[c].size, 8) << c;
        EXPECT_EQ(b.cells[c].horizontal, QStringLiteral("left")) << c;
    }
    for (const char *c : {"D18", "I18"}) {
        EXPECT_EQ(b.cells[c].size, 8) << c;
        EXPECT_EQ(b.cells[c].horizontal, QStringLiteral("right")) << c;
    }
    EXPECT_FALSE(b.cells["B19"].bold);
    // This is a reference to the window's own sheet, so it has to be read before the second export
    // at the end of the test, which may change what it shows.
    const ExcelSheet &s = w->LastExport;
    EXPECT_EQ(s.CellAt("A18")->borders.value(ExcelSheet::EdgeLeft).weight, ExcelSheet::WeightThick);
    EXPECT_EQ(s.CellAt("E18")->borders.value(ExcelSheet::EdgeTop).weight, ExcelSheet::WeightThick);
    EXPECT_EQ(s.CellAt("E18")->borders.value(ExcelSheet::EdgeBottom).weight, ExcelSheet::WeightThick);
    // The heading row is framed as a whole, so an inner cell has a top and a bottom but no side.
    // The test uses contains() because value() would return a default border for an absent edge
    // and hide the difference.
    EXPECT_FALSE(s.CellAt("E18")->borders.contains(ExcelSheet::EdgeLeft));
    EXPECT_EQ(s.CellAt("I18")->borders.value(ExcelSheet::EdgeRight).lineStyle, ExcelSheet::LineContinuous);

    // HT 3 751.50 + 15.49 + 800 = 4 566.99; VAT 4 551.50 x 19 % = 864.785 -> 864.78,
    // 15.49 x 7 % = 1.0843 -> 1.08: 865.86; to pay 5 432.85 (a cheque: no stamp).
    EXPECT_EQ(b.text("B40"), QStringLiteral("Arrêtée la présente facture à la somme de : "));
    EXPECT_EQ(s.CellAt("A40")->borders.value(ExcelSheet::EdgeTop).weight, ExcelSheet::WeightThick);
    EXPECT_EQ(s.CellAt("I40")->borders.value(ExcelSheet::EdgeTop).weight, ExcelSheet::WeightThick);
    // The expected words come from the same function the program offers, so this checks which
    // amount is spelled out, not the spelling itself.
    EXPECT_EQ(b.text("B41"), AmountInWords(Amount::fromText(QStringLiteral("5432.85"))));
    EXPECT_TRUE(b.cells["B41"].italic);
    EXPECT_TRUE(b.cells["B41"].bold);
    EXPECT_EQ(b.cells["B41"].size, 8);
    EXPECT_EQ(ColumnTexts(b, "G", 42, 45), (QStringList{"TOTAL H.T : ", "T.V.A : ", "TOTAL A PAYER : ", ""}));
    // The first two amounts read back as plain numbers, while the amount to pay is a formatted
    // text with its thousands set apart. This is why I44 is also checked for right alignment.
    EXPECT_EQ(ColumnTexts(b, "I", 42, 44), (QStringList{"4566.99", "865.86", "5 432.85"}));
    EXPECT_TRUE(b.cells["I44"].bold);
    EXPECT_EQ(b.cells["I44"].horizontal, QStringLiteral("right"));
    EXPECT_EQ(b.cells["I46"].horizontal, QStringLiteral("right"));

    // The grid is back on the first line; the window and the database are unchanged.
    EXPECT_EQ(w->qDet->dataSet().field(QStringLiteral("NUM")).asInteger(), 1);
    EXPECT_EQ(w->EditMode, QStringLiteral("B"));
    // Null means that every override cursor set during the export was restored; one left behind
    // would keep the whole application on it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The second item and a second export give a second workbook.
    w->mnPrintExcel1->trigger();
    EXPECT_EQ(opened().size(), 2);
}

TEST_F(InvoiceExport, AFuelLineTakesNoUnitFromTheArticleOfItsNumber)
{
    fuel(1, 1, "GASOIL");
    invoice(1, "000010", day(3, 5));
    // Fuel 1 and article 1 share their number; only the article line is in "BIDON".
    line(1, 1, 1, "1", "500", "19", "1", ArticleTypeFuel);
    line(1, 2, 1, "2", "1250.50", "19");
    auto w = shownInvoice(1);
    const XlsxWorkbook b = exported(*w);
    // A lookup by number alone, without the line's type, would put BIDON in E19 as well.
    EXPECT_EQ(ColumnTexts(b, "E", 18, 20), (QStringList{"U.Mesure", "", "BIDON"}));
}

TEST_F(InvoiceExport, ACreditNoteHasNegativeAmountsAndTheWordsOfItsSize)
{
    invoice(1, "000003", day(4, 2), 4, 0, -1);
    line(1, 1, 1, "-2", "125.25", "19");
    line(1, 2, 2, "-1", "99.99", "9");
    auto w = shownInvoice(1, -1);
    const XlsxWorkbook b = exported(*w);
    EXPECT_EQ(b.text("B11"), QStringLiteral("FACTURE N°  : 000003"));
    EXPECT_EQ(b.text("B13"), QStringLiteral("REGLEMENT  : Espèce"));
    EXPECT_EQ(b.text("B14"), QString());
    EXPECT_EQ(b.text("E14"), QStringLiteral("ALGER"));
    // Customer 4 has no such number: the caption is still written, followed by nothing.
    EXPECT_EQ(b.text("E15"), QStringLiteral("M.F : "));
    EXPECT_EQ(ColumnTexts(b, "D", 19, 20), (QStringList{"-2", "-1"}));
    EXPECT_EQ(ColumnTexts(b, "I", 19, 20), (QStringList{"-250.5", "-99.99"}));
    // HT -350.49; VAT -250.50 x 19 % = -47.595 -> -47.59, -99.99 x 9 % = -8.9991 -> -8.99:
    // -56.58; to pay -407.07, no stamp formula.
    EXPECT_EQ(b.text("B41"), AmountInWords(Amount::fromText(QStringLiteral("407.07"))));
    EXPECT_EQ(ColumnTexts(b, "G", 42, 44), (QStringList{"TOTAL H.T : ", "T.V.A : ", "TOTAL A PAYER : "}));
    // Amounts are cut towards zero on this side too. Rounding down would give -47.60 and -9.00,
    // hence -56.60 of VAT and -407.09 to pay.
    EXPECT_EQ(ColumnTexts(b, "I", 42, 44), (QStringList{"-350.49", "-56.58", "-407.07"}));
}

// The last line stands on the heading row plus the number of lines. Up to row 39 the totals stay
// on 40; from row 40 on they start two rows below the last line. With headings on 18, 21 lines end
// on 39 and leave the block at 40, while 22 lines end on 40 and move it to 42.
TEST_F(InvoiceExport, TheTotalsBlockStandsAtFortyOrBelowTheLines)
{
    struct Case {
        int lines;
        int mode;          // 0 cash: a stamp of 10
        QString code;      // the customer code as typed
        int lastLineRow;   // 0: none
        int totalsRow;
        QStringList captions;
        const char *toPay;   // n x 100.00 at 19 %, plus 10.00 in cash
    };
    const QStringList plain = {"TOTAL H.T : ", "T.V.A : ", "TOTAL A PAYER : "};
    const QStringList stamped = {"TOTAL H.T : ", "T.V.A : ", "TIMBRE : ", "TOTAL A PAYER : "};
    const QList<Case> cases = {
        {0, 2, "3", 0, 40, plain, "0.00"},
        {21, 2, "3", 39, 40, plain, "2499.00"},
        {22, 0, "3", 40, 42, stamped, "2628.00"},
        // No number in the code box: no customer block, the headings on 16.
        {23, 2, "", 39, 40, plain, "2737.00"},
        {25, 2, "3A", 41, 43, plain, "2975.00"},
        // A number that is no customer: the block with empty values.
        {1, 2, "999", 19, 40, plain, "119.00"},
    };
    // A constant serves as the formula, so the cash case is easy to work out: 22 x 119.00 =
    // 2618.00, plus 10.00 makes 2628.00. It stays set for the other cases as well, which shows
    // that their payment mode gets no stamp row.
    StampFormula = QStringLiteral("10");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        // Every case reuses invoice 1, so lines left from the case before would be added to its
        // own. The lines are deleted before the invoice they belong to.
        exec("DELETE FROM FDET");
        exec("DELETE FROM FVCR");
        exec("DELETE FROM FENT");
        invoice(1, "000010", day(3, 5), 3, c.mode);
        for (int n = 1; n <= c.lines; ++n)
            line(1, n, 2, "1", "100", "19");
        auto w = shownInvoice(1);
        // Only the box changes; the stored invoice still names customer 3. The expected blocks
        // thus show that the export goes by what is typed.
        w->edCdClient->setText(c.code);
        const XlsxWorkbook b = exported(*w);
        // Customer 999 does not exist but is a number, so the block is laid out and the headings
        // stay on 18. With an empty code or "3A" the block is dropped and they move up to 16.
        const bool customer = c.code == QLatin1String("3") || c.code == QLatin1String("999");
        const int heading = customer ? 18 : 16;
        EXPECT_EQ(b.text(QStringLiteral("A%1").arg(heading)), QStringLiteral("No"));
        EXPECT_EQ(b.text(QStringLiteral("E15")), customer ? (c.code == QLatin1String("999") ? QStringLiteral("M.F : ")
                                                                                              : QStringLiteral("M.F : MF-3"))
                                                          : QString());
        EXPECT_EQ(b.text(QStringLiteral("E14")), c.code == QLatin1String("3") ? QStringLiteral("ALGER") : QString());
        if (c.lastLineRow) {
            EXPECT_EQ(b.text(QStringLiteral("A%1").arg(c.lastLineRow)), QString::number(c.lines));
            // After 21 lines this is row 40, already the top of the totals block. Column A stays
            // empty there because the block's sentence starts in B.
            EXPECT_EQ(b.text(QStringLiteral("A%1").arg(c.lastLineRow + 1)), QString());
        } else {
            EXPECT_EQ(b.text(QStringLiteral("A%1").arg(heading + 1)), QString());
        }
        EXPECT_EQ(b.text(QStringLiteral("B%1").arg(c.totalsRow)),
                  QStringLiteral("Arrêtée la présente facture à la somme de : "));
        EXPECT_EQ(w->LastExport.CellAt(QStringLiteral("C%1").arg(c.totalsRow))->borders.value(ExcelSheet::EdgeTop).weight,
                  ExcelSheet::WeightThick);
        // The captions start two rows below the block's top, after the sentence and the words. The
        // stamped case reads rows 44 to 48: four captions and one blank.
        EXPECT_EQ(ColumnTexts(b, "G", c.totalsRow + 2, c.totalsRow + 2 + int(c.captions.size())), c.captions + QStringList{""});
        const Amount toPay = Amount::fromText(QString::fromLatin1(c.toPay));
        QString label = QString::fromLatin1(c.toPay);
        // Sets the thousands apart as the program does: "2499.00" has seven characters and becomes
        // "2 499.00", while "119.00" has six and stays as it is. One space is enough for the
        // amounts used here.
        if (label.size() > 6)
            label.insert(label.size() - 6, QLatin1Char(' '));
        EXPECT_EQ(b.text(QStringLiteral("I%1").arg(c.totalsRow + 1 + int(c.captions.size()))), label);
        // Nothing to pay leaves the words empty instead of spelling out zero.
        EXPECT_EQ(b.text(QStringLiteral("B%1").arg(c.totalsRow + 1)), toPay.isZero() ? QString() : AmountInWords(toPay));
        if (c.mode == 0) {
            // The stamp is the third caption, so its row is the first caption's plus two: 42 + 4 =
            // 46.
            EXPECT_EQ(b.text(QStringLiteral("I%1").arg(c.totalsRow + 4)), QStringLiteral("10"));
        }
    }
}

TEST_F(InvoiceExport, TheInvoiceTotalsAreItsOwnAfterAnotherWindowComputedOthers)
{
    invoice(1, "000010", day(3, 5), 3, 2);
    line(1, 1, 2, "1", "100", "19");
    invoice(2, "000011", day(3, 6), 4, 2);
    line(2, 1, 1, "10", "1000", "19");
    auto first = shownInvoice(1);
    // A second window shows another invoice.
    auto second = shownInvoice(2);
    // Without this the test could pass for the wrong reason: the second window must really have
    // computed its own 10 000.00 before the first one exports. If its totals were shared, the
    // first workbook would show 11 900.00 to pay instead of 119.00.
    ASSERT_EQ(second->Amounts.ht, Amount(10000));
    const XlsxWorkbook b = exported(*first);
    // 100.00 + 19.00.
    EXPECT_EQ(b.text("B41"), AmountInWords(Amount(119)));
    EXPECT_EQ(ColumnTexts(b, "I", 42, 44), (QStringList{"100", "19", "119.00"}));
}

TEST_F(InvoiceExport, AFailureShowsTheErrorAndKeepsWhatWasWritten)
{
    // 1 000 x 1 000 000.00: one milliard, which the words cannot say.
    invoice(1, "000010", day(3, 5), 3, 2);
    // A rate of 0 keeps the total at exactly 1 000 000 000.
    line(1, 1, 1, "1000", "1000000", "0");
    auto w = shownInvoice(1);
    // The answer is prepared before the trigger because the message box is modal: trigger() does
    // not return until the box is closed.
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->mnPrintExcel->trigger();
    EXPECT_EQ(shownMessages().size(), 1);
    ASSERT_EQ(opened().size(), 1);
    const XlsxWorkbook b = XlsxWorkbook::read(opened()[0]);
    EXPECT_EQ(b.text("I19"), QStringLiteral("1000000000"));
    EXPECT_EQ(b.text("B40"), QStringLiteral("Arrêtée la présente facture à la somme de : "));
    // These cells show where the export stopped: the lines and the sentence in B40 were written,
    // the words failed, and the captions that come after them were never reached. The file is
    // still saved and opened with what it had.
    EXPECT_EQ(b.text("B41"), QString());
    EXPECT_EQ(b.text("G42"), QString());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The cursor and the grid's position have to be restored on the error path too, not only after
    // a complete export.
    EXPECT_EQ(w->qDet->dataSet().field(QStringLiteral("NUM")).asInteger(), 1);
}

TEST_F(InvoiceExport, AWorkbookNoProgramOpensIsShownAsAnError)
{
    invoice(1, "000010", day(3, 5), 3, 2);
    line(1, 1, 2, "1", "100", "19");
    auto w = shownInvoice(1);
    // Takes the place of the opener for this test. The path is recorded before the throw so that
    // the file can still be found and read afterwards. The function holds this fixture's pointer,
    // so it must not be called once the fixture is gone.
    ExcelSheet::Opener() = [this](const QString &path) {
        opened() << path;
        throw std::runtime_error("Aucun tableur n'a pu ouvrir le classeur " + path.toStdString() + " .");
    };
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->mnPrintExcel->trigger();
    // An ASSERT, since the checks below index the first path and the first message.
    ASSERT_EQ(opened().size(), 1);
    ASSERT_EQ(shownMessages().size(), 1);
    EXPECT_TRUE(shownMessages()[0].contains(QStringLiteral("Aucun tableur n'a pu ouvrir le classeur ") + opened()[0]))
        << shownMessages()[0].toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The whole workbook was written before.
    EXPECT_EQ(XlsxWorkbook::read(opened()[0]).text("G44"), QStringLiteral("TOTAL A PAYER : "));
}

} // namespace

namespace {

// The grid-driven layout of documents whose lines are what their grid shows, here over the
// invoice window's grid with one column hidden: headings, widths and values packed from
// column A, headings on 16, no words, totals from one row under the block's top.
TEST_F(InvoiceExport, AGridDocumentTakesTheVisibleColumnsAndItsTotalsStartOneRowDown)
{
    struct Case {
        int lines;
        int totalsRow;
    };
    // With headings on 16, 22 lines end on row 38 and 23 on row 39. Here a last line on 39 already
    // moves the block to 42, whereas the invoice's own layout still keeps it at 40.
    for (const Case &c : {Case{22, 40}, Case{23, 42}}) {
        SCOPED_TRACE(c.lines);
        exec("DELETE FROM FDET");
        exec("DELETE FROM FVCR");
        exec("DELETE FROM FENT");
        invoice(1, "000010", day(3, 5), 3, 1);
        // Bank and cheque are filled in and handed over below, so the empty B13 and B14 come from
        // the layout and not from missing data.
        exec("UPDATE FENT SET BNQ='BNA', CHQ='55' WHERE ID_FACT=1");
        for (int n = 1; n <= c.lines; ++n)
            line(1, n, 2, "1", "100", "19");
        auto w = shownInvoice(1);
        // Figure columns wider than their widest figure, below which the grid lays none; the
        // designation, which takes the room the others leave, narrowed last, in a window
        // wide enough for them all.
        w->resize(1600, w->height());
        // Indexed by grid column. The 39 belongs to column 1, which is hidden next; if that column
        // were still exported, a sheet column 39 / 8 = 4 wide would turn up.
        const int widths[] = {30, 39, 290, 200, 210, 220, 260};
        for (int i : {0, 1, 3, 4, 5, 6})
            w->grdFact->setColumnWidth(i, widths[i]);
        // Hiding a column frees room that the designation would take, so it has to come before
        // column 2 gets its width.
        w->grdFact->setColumnHidden(1, true);
        w->grdFact->setColumnWidth(2, widths[2]);
        w->qDet->dataSet().last();
        w->qDet->syncViewToCursor();
        DocumentExcelHeader doc;
        doc.title = QStringLiteral("BON DE LIVRAISON N°  : ");
        doc.number = w->edNoFact->text();
        doc.date = w->edDFact->text();
        doc.partnerCaption = QStringLiteral("Client");
        doc.partnerCode = w->edCdClient->text();
        doc.partnerName = w->lClient->text();
        // The table and key column that go with the partner code: code 3 leads to the city
        // expected in E14.
        doc.partnerTable = QStringLiteral("FCL");
        doc.partnerKey = QStringLiteral("ID_CLIENT");
        doc.paymentMode = w->cmbMP->currentText();
        doc.bank = w->edBnq->text();
        doc.cheque = w->edChq->text();
        ExcelSheet sheet;
        // The amount to pay is passed as a finished text and is the same in both cases. It is
        // right for 23 lines (23 x 119.00) but not for 22 (2618.00), so finding it in both
        // workbooks shows that it is copied and not computed again.
        ExportGridDocumentToExcel(sheet, QStringLiteral("BL"), doc, w->qDet, w->grdFact, w->Amounts,
                                  QStringLiteral("2 737.00"));
        ASSERT_FALSE(opened().isEmpty());
        const XlsxWorkbook b = XlsxWorkbook::read(opened().last());

        EXPECT_EQ(b.text("B11"), QStringLiteral("BON DE LIVRAISON N°  : 000010"));
        EXPECT_EQ(b.text("E11"), QStringLiteral("Client"));
        EXPECT_EQ(b.text("B13"), QString());
        EXPECT_EQ(b.text("B14"), QString());
        EXPECT_EQ(b.text("E14"), QStringLiteral("ALGER"));
        EXPECT_EQ(b.text("E15"), QString());
        EXPECT_EQ(b.text("G16"), QString());
        // The code column is hidden: six headings from A, each after one blank.
        EXPECT_EQ(ColumnTexts(b, "A", 16, 16) + ColumnTexts(b, "B", 16, 16) + ColumnTexts(b, "C", 16, 16) + ColumnTexts(b, "F", 16, 16)
                      + ColumnTexts(b, "G", 16, 16),
                  (QStringList{" N°", " Désignation", " Quantité", " Total H.T", ""}));
        // 30 / 8 = 3, 290 / 8 = 36, 200 / 8 = 25, 210 / 8 = 26, 220 / 8 = 27, 260 / 8 = 32; G to
        // I keep the default.
        const double expected[] = {3, 36, 25, 26, 27, 32};
        for (int col = 1; col <= 6; ++col)
            EXPECT_NEAR(b.widths.value(col), expected[col - 1] + 0.71, 0.01) << col;
        // Six visible columns fill A to F, and G must have no width of its own.
        EXPECT_FALSE(b.widths.contains(7));
        EXPECT_EQ(b.cells["H16"].size, 8);
        EXPECT_EQ(sheet.CellAt("I16")->borders.value(ExcelSheet::EdgeRight).weight, ExcelSheet::WeightThick);
        // Lines from row 17, from the first, with the field values as texts.
        EXPECT_EQ(ColumnTexts(b, "A", 17, 18), (QStringList{"1", "2"}));
        EXPECT_EQ(b.text("B17"), QStringLiteral("ART 2"));
        const int last = 16 + c.lines;
        EXPECT_EQ(b.text(QStringLiteral("A%1").arg(last)), QString::number(c.lines));
        EXPECT_EQ(b.text(QStringLiteral("A%1").arg(last + 1)), QString());
        // The cursor was put on the last line before the export, so this also shows that the
        // export moved it back to the first.
        EXPECT_EQ(w->qDet->dataSet().field(QStringLiteral("NUM")).asInteger(), 1);
        // n x 100.00 at 19 %.
        EXPECT_EQ(sheet.CellAt(QStringLiteral("A%1").arg(c.totalsRow))->borders.value(ExcelSheet::EdgeTop).weight,
                  ExcelSheet::WeightThick);
        EXPECT_EQ(b.text(QStringLiteral("B%1").arg(c.totalsRow)), QString());
        // There is no sentence and there are no words in this layout, so the captions start one
        // row under the block's top instead of two.
        EXPECT_EQ(ColumnTexts(b, "G", c.totalsRow + 1, c.totalsRow + 4),
                  (QStringList{"TOTAL H.T : ", "T.V.A : ", "TOTAL A PAYER : ", ""}));
        EXPECT_EQ(b.text(QStringLiteral("I%1").arg(c.totalsRow + 1)), QString::number(100 * c.lines));
        EXPECT_EQ(b.text(QStringLiteral("I%1").arg(c.totalsRow + 2)), QString::number(19 * c.lines));
        EXPECT_EQ(b.text(QStringLiteral("I%1").arg(c.totalsRow + 3)), QStringLiteral("2 737.00"));
    }
}

} // namespace
