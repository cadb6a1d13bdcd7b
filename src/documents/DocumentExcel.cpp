/*
 * Lays a document out on a worksheet as a printed page and opens the resulting workbook. The
 * blocks are chained by row numbers: the document block returns the heading row, a line writer
 * continues below it and returns where it ended, and the totals block places itself from that
 * value. Both exports run this chain through RunExcelExport, which creates the sheet, hands it to
 * the caller and shows it even after a failure. Lines are read from the data set behind the grid
 * on screen, so StillGrid freezes that grid while the cursor moves.
 */
#include "documents/DocumentExcel.h"
#include "ui/ActionGate.h"

#include "session/DataModule.h"
#include "documents/DocumentTotals.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/WaitCursor.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTableView>

#include <cmath>

namespace {

using X = ExcelSheet;

// Joins column letters and a row number into an address: "I" and 42 give "I42".
QString cell(const char *column, int row)
{
    return QString::fromLatin1(column) + QString::number(row);
}

// Besides the alignment asked for, this resets wrapping, rotation, indent, shrinking and merging,
// so a range ends up in the same state whatever it held before. It returns the range for further
// chaining.
X::Range aligned(X::Range r, int horizontal)
{
    return r.SetHorizontalAlignment(horizontal)
        .SetVerticalAlignment(X::AlignBottom)
        .SetWrapText(false)
        .SetOrientation(0)
        .SetIndentLevel(0)
        .SetShrinkToFit(false)
        .SetMergeCells(false);
}

// Keeps the grid from following the walk of its lines, and leaves the lines on their first
// one and the grid painting again however the walk ends.
class StillGrid {
public:
    StillGrid(QTableView *grid, DataSetModel *lines) : m_grid(grid), m_lines(lines) { grid->setUpdatesEnabled(false); }
    // The order matters: the cursor goes back to the first line and the view follows it while
    // painting is still off, so the grid repaints once, at its final position. As a destructor it
    // also runs when reading a line throws.
    ~StillGrid()
    {
        m_lines->dataSet().first();
        m_lines->syncViewToCursor();
        m_grid->setUpdatesEnabled(true);
    }
    StillGrid(const StillGrid &) = delete;
    StillGrid &operator=(const StillGrid &) = delete;

private:
    QTableView *m_grid;
    DataSetModel *m_lines;
};

} // namespace

void WriteExcelCompanyBlock(ExcelSheet &sheet)
{
    aligned(sheet.At(QStringLiteral("A1"), QStringLiteral("A4")).SetBold(true), X::AlignLeft);
    ActionGate::LetWindowsPaint();
    sheet.At(QStringLiteral("A1")).SetValue(CompanyHeader.STATUT);
    // The two font ranges overlap on A2, which gets 14 here and then 10 below. Only A1 stays at
    // 14, so swapping the two calls would enlarge the second row.
    sheet.At(QStringLiteral("A1"), QStringLiteral("A2")).SetFontSize(14);
    sheet.At(QStringLiteral("A2")).SetValue(CompanyHeader.ACTIVITE);
    sheet.At(QStringLiteral("A2"), QStringLiteral("A3")).SetFontSize(10);
    sheet.At(QStringLiteral("A4")).SetValue(QStringLiteral("Adresse : ") + CompanyHeader.ADR + QStringLiteral(", ")
                                            + CompanyHeader.VILLE);
    sheet.At(QStringLiteral("A5")).SetValue(QStringLiteral("Tél. : ") + CompanyHeader.TEL);
    sheet.At(QStringLiteral("E5")).SetValue(CompanyHeader.RC);
    sheet.At(QStringLiteral("A6")).SetValue(QStringLiteral("Fax  : ") + CompanyHeader.FAX);
    sheet.At(QStringLiteral("E6")).SetValue(CompanyHeader.RIB);
    sheet.At(QStringLiteral("E7")).SetValue(CompanyHeader.MF);
    sheet.At(QStringLiteral("E8")).SetValue(CompanyHeader.AI);
}

int WriteExcelDocumentBlock(ExcelSheet &sheet, const DocumentExcelHeader &doc)
{
    sheet.At(QStringLiteral("B11")).SetValue(doc.title + doc.number).SetBold(true).SetFontSize(14);
    sheet.At(QStringLiteral("E11")).SetValue(doc.partnerCaption).SetBold(true);
    sheet.At(QStringLiteral("B12")).SetValue(QStringLiteral("DATE  : ") + doc.date);
    sheet.At(QStringLiteral("E12")).SetValue(doc.partnerName);
    if (doc.invoice) {
        sheet.At(QStringLiteral("B13")).SetValue(QStringLiteral("REGLEMENT  : ") + doc.paymentMode);
        // The cheque number is written only together with a bank; a blank bank leaves B14
        // untouched even if a number is present.
        if (!doc.bank.trimmed().isEmpty())
            sheet.At(QStringLiteral("B14")).SetValue(QStringLiteral("Réf.: ") + doc.bank + QStringLiteral(" N° : ")
                                                     + doc.cheque);
    }
    // Without a numeric code there is no partner to look up. The headings then go to row 16 even
    // for an invoice, because rows 14 to 16 of the partner block stay unwritten.
    if (!IsNumeric(doc.partnerCode))
        return 16;
    // A code such as "3.0" or "3e0" is a number: the partner is the whole part of it.
    const double code = doc.partnerCode.trimmed().toDouble();
    // Table and column names cannot be bound as parameters, so they are checked before being
    // joined into the statement. The partner's number itself is bound as :ID.
    CheckIdentifier(doc.partnerTable);
    CheckIdentifier(doc.partnerKey);
    Query q(DM->db(), QStringLiteral("SELECT P.MF, P.AI, P.RC, T_WIL.LIBELLE FROM ") + doc.partnerTable
                          + QStringLiteral(" P LEFT JOIN T_WIL ON T_WIL.ID_WIL=P.ID_WIL WHERE P.") + doc.partnerKey
                          + QStringLiteral("=:ID"));
    // Converting a double outside the range of qint64 is undefined in C++. The limit of 9.2e18
    // lies just under 2^63, about 9.223e18; a larger code looks up -1 instead. Within range the
    // fraction is dropped, so "3.7" looks up 3.
    q.setParam(QStringLiteral("ID"), std::abs(code) < 9.2e18 ? qint64(code) : qint64(-1));
    const DataSet partner = q.open();
    sheet.At(QStringLiteral("E14")).SetValue(partner.field(QStringLiteral("LIBELLE")).asString());
    if (!doc.invoice)
        return 16;
    sheet.At(QStringLiteral("E15")).SetValue(QStringLiteral("M.F : ") + partner.field(QStringLiteral("MF")).asString());
    sheet.At(QStringLiteral("E16")).SetValue(QStringLiteral("A.I : ") + partner.field(QStringLiteral("AI")).asString());
    sheet.At(QStringLiteral("G16")).SetValue(QStringLiteral("R.C : ") + partner.field(QStringLiteral("RC")).asString());
    // The tax identifiers reach down to row 16, so the headings move to 18 and leave row 17 blank.
    return 18;
}

void FrameExcelHeadingRow(ExcelSheet &sheet, int row)
{
    aligned(sheet.At(cell("A", row), cell("C", row)).SetBold(true).SetFontSize(8), X::AlignLeft);
    aligned(sheet.At(cell("D", row), cell("I", row)).SetBold(true).SetFontSize(8), X::AlignRight);
    for (int edge : {X::EdgeTop, X::EdgeLeft, X::EdgeRight, X::EdgeBottom})
        sheet.At(cell("A", row), cell("I", row)).SetBorder(edge, X::LineContinuous, X::WeightThick, 0);
}

int WriteExcelInvoiceLines(ExcelSheet &sheet, int headingRow, DataSetModel *lines, QTableView *grid,
                           const std::function<DocumentExcelLine(const DataSet &)> &readLine)
{
    static const char *const columns[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
    static const char *const headings[] = {"No", "Désignation", "", "Quantité", "U.Mesure", "Px Unit.", "TVA", "Remise",
                                           "Total H.T"};
    // C has an empty heading and is skipped. Since the lines leave C empty too, a long designation
    // written in B can run on across it.
    for (int c = 0; c < 9; ++c)
        if (*headings[c])
            sheet.At(cell(columns[c], headingRow)).SetValue(QString::fromUtf8(headings[c]));
    const StillGrid still(grid, lines);
    DataSet &ds = lines->dataSet();
    // The row is advanced before a line is written, so the result is the last row used. With
    // headings on 18, three lines fill rows 19 to 21 and 21 is returned; with no lines it stays
    // 18.
    int row = headingRow;
    int number = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        ++row;
        const DocumentExcelLine line = readLine(ds);
        sheet.At(cell("A", row)).SetValue(QString::number(++number));
        sheet.At(cell("B", row)).SetValue(line.designation);
        sheet.At(cell("D", row)).SetValue(line.quantity);
        sheet.At(cell("E", row)).SetValue(line.unit);
        sheet.At(cell("F", row)).SetValue(line.unitPrice);
        sheet.At(cell("G", row)).SetValue(line.vatRate);
        sheet.At(cell("H", row)).SetValue(line.discount);
        // The line total is quantity times unit price, cut to two decimals. The discount is not
        // taken off here; it is shown beside it in column H.
        sheet.At(cell("I", row)).SetValue(TruncDecimals(2, line.quantity * line.unitPrice));
        ActionGate::LetWindowsPaint();
    }
    return row;
}

int WriteExcelGridLines(ExcelSheet &sheet, int headingRow, DataSetModel *lines, QTableView *grid)
{
    // The shown columns in the grid's order, by model column.
    QList<int> shown;
    const QHeaderView *header = grid->horizontalHeader();
    // Walks the header by visual position and converts to the model's column, so columns the user
    // has moved are exported in the order seen on screen.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!grid->isColumnHidden(logical))
            shown << logical;
    }
    // Turns a zero-based column into letters. There is no zero digit, hence the c - 1 in both
    // steps: 0 gives "A", 25 gives "Z", and 26 starts as c = 27, yields "A", continues with c = 1
    // and yields "AA".
    const auto at = [](int column, int row) {
        QString name;
        for (int c = column + 1; c > 0; c = (c - 1) / 26)
            name.prepend(QLatin1Char(char('A' + (c - 1) % 26)));
        return name + QString::number(row);
    };
    for (int i = 0; i < shown.size(); ++i)
        sheet.At(at(i, headingRow))
            .SetValue(QStringLiteral(" ") + lines->headerData(shown[i], Qt::Horizontal).toString().trimmed())
            .SetColumnWidth(grid->columnWidth(shown[i]) / 8);
    const StillGrid still(grid, lines);
    DataSet &ds = lines->dataSet();
    // Unlike in WriteExcelInvoiceLines, the row is already the next free one: headings on 16 and
    // three lines fill rows 17 to 19, and 20 is returned.
    int row = headingRow + 1;
    for (ds.first(); !ds.eof(); ds.next(), ++row)
        for (int i = 0; i < shown.size(); ++i) {
            const QString field = lines->visibleColumn(shown[i]).field;
            // A grid column whose field the data set lacks gives an empty cell, so the columns
            // after it keep their place.
            sheet.At(at(i, row)).SetValue(ds.hasField(field) ? ds.field(field).asString().trimmed() : QString());
        }
    return row;
}

void WriteExcelTotalsBlock(ExcelSheet &sheet, int lastRow, bool words, const DocumentAmounts &amounts,
                           const QString &totalToPay)
{
    // Short documents share a fixed totals position: a last row of 39 gives 40, while 40 gives 42.
    const int t = lastRow < 40 ? 40 : lastRow + 2;
    sheet.At(cell("A", t), cell("I", t)).SetBorder(X::EdgeTop, X::LineContinuous, X::WeightThick, 0);
    // Seven cells cover the longest case: with the amount in words, five totals run from t + 2 to
    // t + 6.
    aligned(sheet.At(cell("I", t), cell("I", t + 6)).SetBold(true).SetFontSize(10), X::AlignRight);
    int row = t + 1;
    if (words) {
        sheet.At(cell("B", t)).SetValue(QStringLiteral("Arrêtée la présente facture à la somme de : "));
        sheet.At(cell("B", t + 1))
            .SetValue(AmountInWords(amounts.toPay()))
            .SetItalic(true)
            .SetBold(true)
            .SetFontSize(8);
        row = t + 2;
    }
    const auto total = [&](const QString &caption) -> X::Range {
        sheet.At(cell("G", row)).SetValue(caption);
        return sheet.At(cell("I", row++));
    };
    total(QStringLiteral("TOTAL H.T : ")).SetValue(amounts.ht);
    if (!amounts.discount.isZero())
        total(QStringLiteral("REMISE : ")).SetValue(amounts.discount);
    total(QStringLiteral("T.V.A : ")).SetValue(amounts.tva);
    if (!amounts.stamp.isZero())
        total(QStringLiteral("TIMBRE : ")).SetValue(amounts.stamp);
    // This figure is the caller's finished text, while the words above come from amounts.toPay();
    // callers must pass the two in agreement.
    total(QStringLiteral("TOTAL A PAYER : ")).SetValue(totalToPay);
}

void RunExcelExport(ExcelSheet &written, const QString &folder, const QString &baseName,
                    const std::function<void(ExcelSheet &)> &write)
{
    WaitCursor wait;
    ExcelSheet sheet;
    try {
        write(sheet);
    } catch (...) {
        // Stored before Show is called, so the caller holds the sheet even when showing it fails
        // as well.
        written = sheet;
        try {
            sheet.Show(folder, baseName);
        } catch (const std::exception &) {
            // The first failure is the one the user is told.
        }
        // The inner handler has ended by now, so this rethrows the failure of `write` and not the
        // one from Show.
        throw;
    }
    written = sheet;
    sheet.Show(folder, baseName);
}

void ExportInvoiceToExcel(ExcelSheet &written, const QString &baseName, const DocumentExcelHeader &doc,
                          DataSetModel *lines, QTableView *grid,
                          const std::function<DocumentExcelLine(const DataSet &)> &readLine, const DocumentAmounts &amounts,
                          const QString &totalToPay)
{
    const QString folder = TempDir.isEmpty() ? QDir::tempPath() : TempDir;
    RunExcelExport(written, folder, baseName, [&](ExcelSheet &sheet) {
        static const char *const columns[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
        // B and C together give the designation 30 characters of width, while B alone, with 5,
        // keeps the start of the text close to the line number.
        static const int widths[] = {3, 5, 25, 10, 8, 10, 6, 8, 12};
        for (int c = 0; c < 9; ++c)
            sheet.At(cell(columns[c], 1)).SetColumnWidth(widths[c]);
        WriteExcelCompanyBlock(sheet);
        const int heading = WriteExcelDocumentBlock(sheet, doc);
        FrameExcelHeadingRow(sheet, heading);
        const int last = WriteExcelInvoiceLines(sheet, heading, lines, grid, readLine);
        WriteExcelTotalsBlock(sheet, last, true, amounts, totalToPay);
    });
}

void ExportGridDocumentToExcel(ExcelSheet &written, const QString &baseName, const DocumentExcelHeader &doc,
                               DataSetModel *lines, QTableView *grid, const DocumentAmounts &amounts,
                               const QString &totalToPay)
{
    const QString folder = TempDir.isEmpty() ? QDir::tempPath() : TempDir;
    RunExcelExport(written, folder, baseName, [&](ExcelSheet &sheet) {
        WriteExcelCompanyBlock(sheet);
        DocumentExcelHeader plain = doc;
        // Clearing the flag on a copy keeps the caller's header intact. It makes the document
        // block leave out payment and tax identifiers and return row 16 whether or not the partner
        // is found.
        plain.invoice = false;
        const int heading = WriteExcelDocumentBlock(sheet, plain);
        FrameExcelHeadingRow(sheet, heading);
        const int after = WriteExcelGridLines(sheet, heading, lines, grid);
        // The row passed is the one after the lines, one further than an invoice passes. With the
        // last line on row 45 the totals start on 48 here, and on 47 for an invoice.
        WriteExcelTotalsBlock(sheet, after, false, amounts, totalToPay);
    });
}

QHash<qint64, DocumentLineExtras> ReadDocumentLineExtras(DocumentKind kind, qint64 documentId)
{
    // Only an article line has an article's unit: a fuel line's ID_ART names a fuel, which
    // records no unit, and an article may share its number.
    Query q(DM->db(), QStringLiteral("SELECT L.NUM, L.REMISE, A.UM FROM ") + TablesOf(kind).lines
                          + QStringLiteral(" L LEFT JOIN FART A ON A.ID_ART=L.ID_ART AND L.TYPE_ART=1 WHERE L.ID_FACT=:ID_FACT"));
    q.setParam(QStringLiteral("ID_FACT"), documentId);
    DataSet ds = q.open();
    // The line number is the key, and a repeated NUM would replace the earlier entry. Lines of
    // another type stay in the result with their discount, because the type test sits in the join
    // and not in the WHERE.
    QHash<qint64, DocumentLineExtras> out;
    for (ds.first(); !ds.eof(); ds.next())
        out.insert(ds.field(QStringLiteral("NUM")).asInteger(),
                   {ds.field(QStringLiteral("REMISE")).asAmount(), ds.field(QStringLiteral("UM")).asString().trimmed()});
    return out;
}
