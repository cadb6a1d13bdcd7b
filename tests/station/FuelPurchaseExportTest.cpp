// The fuel purchase invoice copied into a workbook: the company, the invoice and supplier
// blocks, one row per line wherever the grid stood, the totals block placed after the lines,
// the discount and stamp rows only when they are not 0, and the file handed to the
// spreadsheet program.
#include "FuelPurchaseData.h"

#include "platform/ExcelSheet.h"
#include "support/WorkbookCapture.h"
#include "support/XlsxReader.h"


using namespace test;

namespace {

// Adds to the base fixture one fuel with its tank, supplier 7 with a region and three fiscal
// numbers, and tax 50. The tests drive the window through its print action, then read LastExport
// for the sheet as built and opened() for the files handed over. Each test inserts its own invoice
// and lines before it opens the window.
class FuelPurchaseExport : public FuelPurchaseData {
protected:
    void SetUp() override
    {
        FuelPurchaseData::SetUp();
        fuel(1, 10, "GASOIL", "45.00", "17.00");
        tank(5, 10, "CUVE GASOIL", 1, 900000, 0);
        supplier(7, "NAFTAL", "Alger");
        exec("UPDATE FFR SET ID_WIL=16, MF='123', AI='456', RC='789' WHERE ID_FOUR=7");
        tax(50, "TAXE PARAFISCALE");
        capture = std::make_unique<WorkbookCapture>();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the capture, made last, goes before the base fixture's own
        // data.
        capture.reset();
        FuelPurchaseData::TearDown();
    }
    std::unique_ptr<WorkbookCapture> capture;
    // Refers into capture, so it is usable only between SetUp and TearDown.
    QStringList &opened() { return capture->opened; }
};

TEST_F(FuelPurchaseExport, ThreeLinesWithoutASupplierCodeFillRowsSixteenToFortyFour)
{
    invoice(1, "000010", day(3, 5), 7, 1);
    exec("UPDATE FENT_H SET BNQ='BNA', CHQ='77' WHERE ID_FACT=1");
    line(1, 1, 1, "10", "4500", "17");
    // The tax line: article 50 with the type 2 in the last argument. It has a price but no unit,
    // hence the blank in E18.
    line(1, 2, 50, "1", "150", "0", 0, 2);
    line(1, 3, 1, "2", "4500", "17");
    auto w = shownInvoice(1);
    // The empty code box, not the stored invoice, decides the supplier block: name and address
    // stay on E12, but region and fiscal numbers are left out. The heading therefore stands on row
    // 16 instead of the 18 of the other tests.
    w->edCdFour->clear();
    // The grid stands on the last line.
    w->qDet->dataSet().last();
    w->qDet->syncViewToCursor();
    w->mnPrintExcel->trigger();
    const ExcelSheet &s = w->LastExport;

    // Widths are asked by an index from 0, so 2 is column C and 8 is column I, while cells go by
    // letter and row.
    EXPECT_EQ(s.ColumnWidth(0), 3);
    EXPECT_EQ(s.ColumnWidth(2), 25);
    EXPECT_EQ(s.ColumnWidth(8), 12);
    EXPECT_EQ(s.Text("A1"), QStringLiteral("SARL STATION EL BARAKA"));
    EXPECT_EQ(s.CellAt("A1")->fontSize, 14);
    EXPECT_EQ(s.CellAt("A2")->fontSize, 10);
    EXPECT_TRUE(s.CellAt("A4")->bold);
    EXPECT_EQ(s.Text("A4"), QStringLiteral("Adresse : Route nationale 1, Blida"));
    EXPECT_EQ(s.Text("A5"), QStringLiteral("Tél. : 025 00 00 00"));
    EXPECT_EQ(s.Text("A6"), QStringLiteral("Fax  : 025 11 11 11"));
    EXPECT_EQ(ColumnTexts(s, "E", 5, 8), (QStringList{"R.C : 09B0001", "R.I.B : 001 002", "M.F : 0009", "A.I : 0010"}));

    EXPECT_EQ(s.Text("B11"), QStringLiteral("ACHAT N°  : 000010"));
    EXPECT_EQ(s.CellAt("B11")->fontSize, 14);
    EXPECT_EQ(s.Text("E11"), QStringLiteral("Four"));
    EXPECT_EQ(s.Text("B12"), QStringLiteral("DATE  : ") + DateToStr(day(3, 5)));
    EXPECT_EQ(s.Text("E12"), QStringLiteral("NAFTAL - Alger"));
    EXPECT_EQ(s.Text("B13"), QStringLiteral("REGLEMENT  : Chèque"));
    EXPECT_EQ(s.Text("B14"), QStringLiteral("Réf.: BNA N° : 77"));
    EXPECT_EQ(s.Text("E15"), QString());

    // Heading on 16, lines on 17 to 19 numbered from 1.
    EXPECT_EQ(ColumnTexts(s, "A", 16, 19), (QStringList{"No", "1", "2", "3"}));
    EXPECT_EQ(ColumnTexts(s, "B", 16, 19), (QStringList{"Désignation", "GASOIL", "TAXE PARAFISCALE", "GASOIL"}));
    EXPECT_EQ(ColumnTexts(s, "D", 16, 19), (QStringList{"Quantité", "10", "1", "2"}));
    EXPECT_EQ(ColumnTexts(s, "E", 16, 19), (QStringList{"U.Mesure", "HL", "", "HL"}));
    EXPECT_EQ(ColumnTexts(s, "F", 16, 19), (QStringList{"Px Unit.", "4500", "150", "4500"}));
    EXPECT_EQ(ColumnTexts(s, "G", 16, 19), (QStringList{"TVA", "17", "0", "17"}));
    EXPECT_EQ(ColumnTexts(s, "H", 16, 19), (QStringList{"Remise", "0", "0", "0"}));
    EXPECT_EQ(ColumnTexts(s, "I", 16, 19), (QStringList{"Total H.T", "45000", "150", "9000"}));
    const ExcelSheet::Cell *a = s.CellAt("A16");
    EXPECT_TRUE(a->bold);
    EXPECT_EQ(a->fontSize, 8);
    EXPECT_EQ(a->horizontal, ExcelSheet::AlignLeft);
    EXPECT_EQ(s.CellAt("I16")->horizontal, ExcelSheet::AlignRight);
    for (int edge : {ExcelSheet::EdgeTop, ExcelSheet::EdgeLeft, ExcelSheet::EdgeBottom})
        EXPECT_EQ(a->borders.value(edge).weight, ExcelSheet::WeightThick) << edge;
    EXPECT_EQ(s.CellAt("I16")->borders.value(ExcelSheet::EdgeRight).lineStyle, 1);

    // 45 000 + 150 + 9 000 = 54 150; VAT 54 000 x 17 % = 9 180; to pay 63 330.
    EXPECT_EQ(s.Text("B40"), QStringLiteral("Arrêtée la présente facture à la somme de : "));
    // Three lines end on row 19, yet the totals block does not follow them up: it starts no higher
    // than row 40.
    EXPECT_EQ(s.CellAt("A40")->borders.value(ExcelSheet::EdgeTop).weight, ExcelSheet::WeightThick);
    EXPECT_EQ(s.Text("B41"), AmountInWords(Amount(63330)));
    EXPECT_TRUE(s.CellAt("B41")->italic);
    EXPECT_EQ(ColumnTexts(s, "G", 42, 45), (QStringList{"TOTAL H.T : ", "T.V.A : ", "TOTAL A PAYER : ", ""}));
    // The first two amounts read back as plain numbers; the amount to pay is text with its
    // thousands parted and two decimals.
    EXPECT_EQ(ColumnTexts(s, "I", 42, 44), (QStringList{"54150", "9180", "63 330.00"}));
    EXPECT_TRUE(s.CellAt("I46")->bold);
    EXPECT_EQ(s.CellAt("I46")->horizontal, ExcelSheet::AlignRight);

    // The grid is back on its first line; the workbook was written and opened.
    EXPECT_EQ(w->qDet->dataSet().field(QStringLiteral("NUM")).asInteger(), 1);
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(opened().size(), 1);
    EXPECT_TRUE(opened()[0].endsWith(QStringLiteral(".xlsx")));
    // Reads the saved file itself, since the checks above saw only the sheet kept in memory. Row
    // 18 is the second line, 17 + 1.
    const XlsxWorkbook file = XlsxWorkbook::read(opened()[0]);
    EXPECT_EQ(file.text("B11"), QStringLiteral("ACHAT N°  : 000010"));
    EXPECT_EQ(file.text("B18"), QStringLiteral("TAXE PARAFISCALE"));
}

TEST_F(FuelPurchaseExport, TwentyFiveLinesWithASupplierAndAStampPushTheTotalsDown)
{
    // The constant formula yields a stamp of 10.00 for this invoice in mode 0, and so the extra
    // TIMBRE row.
    StampFormula = QStringLiteral("10");
    invoice(1, "000010", day(3, 5), 7, 0);
    // A bank of spaces counts as none, so B14 must stay empty.
    exec("UPDATE FENT_H SET BNQ='   ' WHERE ID_FACT=1");
    for (int n = 1; n <= 25; ++n)
        line(1, n, 1, "1", "100", "19");
    auto w = shownInvoice(1);
    w->mnPrintExcel->trigger();
    const ExcelSheet &s = w->LastExport;
    EXPECT_EQ(s.Text("B14"), QString());
    const QString region =
        Query(db(), "SELECT LIBELLE FROM T_WIL WHERE ID_WIL=16").open().field(QStringLiteral("LIBELLE")).asString();
    EXPECT_EQ(s.Text("E14"), region);
    EXPECT_EQ(s.Text("E15"), QStringLiteral("M.F : 123"));
    EXPECT_EQ(s.Text("E16"), QStringLiteral("A.I : 456"));
    EXPECT_EQ(s.Text("G16"), QStringLiteral("R.C : 789"));
    EXPECT_EQ(s.Text("A18"), QStringLiteral("No"));
    EXPECT_EQ(s.Text("A19"), QStringLiteral("1"));
    // Line n stands on row 18 + n, so the 25th is on 43. The block then leaves row 40 for 45, two
    // rows below the last line.
    EXPECT_EQ(s.Text("A43"), QStringLiteral("25"));
    EXPECT_EQ(s.Text("A44"), QString());
    // 2 500.00 + 475.00 VAT + 10.00 stamp.
    EXPECT_EQ(s.Text("B45"), QStringLiteral("Arrêtée la présente facture à la somme de : "));
    EXPECT_EQ(s.Text("B46"), AmountInWords(Amount(2985)));
    EXPECT_EQ(ColumnTexts(s, "G", 47, 50), (QStringList{"TOTAL H.T : ", "T.V.A : ", "TIMBRE : ", "TOTAL A PAYER : "}));
    EXPECT_EQ(ColumnTexts(s, "I", 47, 50), (QStringList{"2500", "475", "10", "2 985.00"}));
}

TEST_F(FuelPurchaseExport, AnInvoiceWithoutLinesHasTheHeadingAloneAndTheTotalsFromForty)
{
    invoice(1, "000010", day(3, 5), 7, 2);
    auto w = shownInvoice(1);
    w->mnPrintExcel->trigger();
    const ExcelSheet &s = w->LastExport;
    EXPECT_EQ(s.Text("A18"), QStringLiteral("No"));
    EXPECT_EQ(s.Text("A19"), QString());
    EXPECT_EQ(s.Text("B40"), QStringLiteral("Arrêtée la présente facture à la somme de : "));
    // A total of 0 gets no words, only the empty cell under the sentence.
    EXPECT_EQ(s.Text("B41"), QString());
    EXPECT_EQ(ColumnTexts(s, "G", 42, 44), (QStringList{"TOTAL H.T : ", "T.V.A : ", "TOTAL A PAYER : "}));
    EXPECT_EQ(s.Text("I44"), QStringLiteral("0.00"));
}

TEST_F(FuelPurchaseExport, AFailureStopsTheExportAndShowsWhatWasWritten)
{
    // 1 000 hl at 1 000 000.00: one milliard, which the words cannot say.
    invoice(1, "000010", day(3, 5), 7, 2);
    line(1, 1, 1, "1000", "1000000", "0");
    auto w = shownInvoice(1);
    // Queued before the print starts, because the error box opens inside trigger() and waits for
    // its button there.
    Modal::answer(pressButton(QStringLiteral("OK")));
    w->mnPrintExcel->trigger();
    EXPECT_EQ(shownMessages().size(), 1);
    const ExcelSheet &s = w->LastExport;
    EXPECT_EQ(s.Text("I19"), QStringLiteral("1000000000"));
    EXPECT_EQ(s.Text("B40"), QStringLiteral("Arrêtée la présente facture à la somme de : "));
    // The words fail after the sentence on row 40 is in place, so B41 and the totals label in G42
    // stay empty.
    EXPECT_EQ(s.Text("B41"), QString());
    EXPECT_EQ(s.Text("G42"), QString());
    EXPECT_EQ(opened().size(), 1);
    // An override cursor has to be taken off on the failing path too, or the program would keep
    // showing it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
