// A document copied into a workbook laid out as a printed document: the company's
// particulars, the document's number, date and partner, a framed row of headings, one row
// per line and a totals block below them. The blocks are separate so that a document whose
// lines come from its grid (delivery notes) can use the company, document and totals
// blocks with lines of its own; ExportInvoiceToExcel is the whole export of an invoice.
#pragma once

#include "kernel/Amount.h"
#include "platform/ExcelSheet.h"
#include "rules/Documents.h"

#include <QHash>
#include <QString>
#include <functional>

class DataSet;
class DataSetModel;
class QTableView;

struct DocumentExcelHeader {
    QString title;            // "FACTURE N°  : "
    QString number, date;
    QString partnerCaption;   // "Client"
    QString partnerCode, partnerName;
    QString partnerTable, partnerKey;   // "FCL", "ID_CLIENT"
    bool invoice = true;      // payment mode, reference and the partner's tax identifiers
    QString paymentMode, bank, cheque;
};

struct DocumentExcelLine {
    QString designation, unit;
    Amount quantity, unitPrice, vatRate, discount;
};

// Rows 1 to 8: the company's particulars.
void WriteExcelCompanyBlock(ExcelSheet &sheet);
// Rows 11 to 16: the document and its partner; returns the row of the headings (18 when the
// invoice's partner block was written, else 16).
int WriteExcelDocumentBlock(ExcelSheet &sheet, const DocumentExcelHeader &doc);
// The headings' fonts, alignment and frame over A to I.
void FrameExcelHeadingRow(ExcelSheet &sheet, int row);
// The invoice headings and one row per line of `lines` from the first, numbered from 1,
// with `grid` kept still during the walk and the lines left on their first one. Returns the
// row of the last line (`headingRow` when there is none).
int WriteExcelInvoiceLines(ExcelSheet &sheet, int headingRow, DataSetModel *lines, QTableView *grid,
                           const std::function<DocumentExcelLine(const DataSet &)> &readLine);
// Headings, widths and line rows from the visible columns of `grid` in its order, packed
// from column A: each heading a blank and the title, each width the column's pixels / 8,
// each line the columns' field values as trimmed texts, from the first line of `lines`,
// which are left on their first line. Returns the first row after the lines.
int WriteExcelGridLines(ExcelSheet &sheet, int headingRow, DataSetModel *lines, QTableView *grid);
struct DocumentAmounts;
// The totals block of the document's amounts: from row 40, or two rows below `lastRow`
// once it reaches 40; with the amount in words (invoices) the totals start two rows down,
// else one.
void WriteExcelTotalsBlock(ExcelSheet &sheet, int lastRow, bool words, const DocumentAmounts &amounts,
                           const QString &totalToPay);

// Runs `write` on a new sheet, then stores the sheet in `written` and writes and opens the
// workbook in `folder`; when `write` fails, what it wrote is still stored, written and
// opened before the failure goes on to the caller.
void RunExcelExport(ExcelSheet &written, const QString &folder, const QString &baseName,
                    const std::function<void(ExcelSheet &)> &write);

// The export of an invoice (sales or purchase) in fixed columns A to I.
void ExportInvoiceToExcel(ExcelSheet &written, const QString &baseName, const DocumentExcelHeader &doc,
                          DataSetModel *lines, QTableView *grid,
                          const std::function<DocumentExcelLine(const DataSet &)> &readLine, const DocumentAmounts &amounts,
                          const QString &totalToPay);

// The export of a document whose lines are those its grid shows (delivery notes): no
// payment, partner tax lines or amount in words, the headings on row 16.
void ExportGridDocumentToExcel(ExcelSheet &written, const QString &baseName, const DocumentExcelHeader &doc,
                               DataSetModel *lines, QTableView *grid, const DocumentAmounts &amounts,
                               const QString &totalToPay);

// The discount of each line and its article's unit of measure, by line number.
struct DocumentLineExtras {
    Amount discount;
    QString unit;
};
QHash<qint64, DocumentLineExtras> ReadDocumentLineExtras(DocumentKind kind, qint64 documentId);
