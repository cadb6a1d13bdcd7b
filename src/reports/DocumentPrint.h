// What the printed documents (the two invoice layouts and the delivery note) lay out
// alike: the grid of their lines with its column headings and the rules between the
// columns, the customer block's labels, the fitting of a designation to its column, and
// the summary's amount in words.
#pragma once

#include "kernel/db/DataSet.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/Report.h"
#include "reports/ReportWindow.h"

#include <QList>
#include <initializer_list>

namespace document_print {

// One column of the lines grid: its left edge and width, heading, the element that
// prints its value on each line (its name) and how that value is aligned.
struct Column {
    qreal left, width;
    QString heading;
    QString element;
    Qt::Alignment alignment;
};

// Column headings in a grey strip, with the rules between the columns.
struct HeadingStrip {
    QList<rpt::Label *> headings;
    QList<rpt::Shape *> rules;  // left edge of each column, and the right edge last
};

// The lines grid: the headings in a grey strip at `top` of `headerBand` (elements named
// "lHead_" + the column's element), the same headings at the top of every following page
// ("lHeadAgain_"), and in `lineBand` one label per column between vertical rules
// ("vRule" + the column's number, the line's outer frame included).
struct LineGrid {
    HeadingStrip head, headAgain;
    QList<rpt::Label *> values;
    QList<rpt::Shape *> lineRules;
};
LineGrid AddLineGrid(rpt::Band *headerBand, qreal top, rpt::Band *lineBand, const QList<Column> &columns);
// Sizes the line band for a line of its kind: a subtotal takes a taller band, with its
// text and amount (`lowered`) set lower; every rule stays as tall as the band.
void ShapeLineBand(rpt::Band *band, const LineGrid &grid, bool subtotal, qreal lineHeight, qreal subtotalHeight,
                   std::initializer_list<rpt::Label *> lowered);

// The company block with the logo at its left, over the top `CompanyBlockHeight` pixels
// of `band`, ruled under; returns the logo's element.
inline constexpr qreal CompanyBlockHeight = 130;
rpt::Image *AddCompanyBlock(rpt::Band *band, qreal width);

// 9 points, or 8 when the text is wider than 300 pixels at 9 points.
void FitDesignation(rpt::Label *label, const QString &text, bool bold = false);

// The customer block's labels: code (or the caption before it), name, address and the
// three identity values with their captions.
struct CustomerLabels {
    rpt::Label *code, *name, *address;
    rpt::Label *mfCaption, *mf, *rcCaption, *rc, *aiCaption, *ai;
};
// The three identity rows (lMf, lRc, lAi with their values lCliMf, lCliRc, lCliAi) from
// `top`, one every `step` pixels, the captions `captionWidth` wide at `left`, the values
// in the rest of `width`. The labels' other members are left empty.
CustomerLabels AddIdentityRows(rpt::Band *band, qreal left, qreal width, qreal top, qreal step, qreal captionWidth);
// The customer block of the document's header row: its customer, or the block of none
// when there is no row.
TCustomerBlock ReadDocumentCustomer(const DataSet &header);
// The header row's number ("000012/24") and date; the number's suffix alone and no
// date when there is no row.
QString HeaderNumber(const DataSet &header);
QString HeaderDate(const DataSet &header);
// The header's payment reference for a cheque (1) or a transfer (3): the bank, "  -  N° : "
// and the cheque; empty for the other modes and without a row.
QString PaymentReference(const DataSet &header);

// The summary of the invoices: "Arrêtée la présente facture à la somme de :" over the
// amount in words, and the total to pay in a box at the right.
struct InvoiceSummary {
    rpt::Label *words, *total;
};
InvoiceSummary AddInvoiceSummary(rpt::Band *band, qreal width);

// Fills the labels from the block; the code label keeps `codeCaption` when the customer
// does not exist.
void FillCustomer(const CustomerLabels &l, const TCustomerBlock &block, const QString &codeCaption);

// The amount in words of a total; a negative total (a credit note) is written without its
// sign, and an amount too big for words prints as figures.
QString TotalInWords(Amount total);

} // namespace document_print

// What the document prints hold alike: the document's header row, its lines, its
// customer and the labels that print it, the line count and the lines grid.
class TDocumentPrint : public TReportWindow {
    Q_OBJECT
public:
    using TReportWindow::TReportWindow;

    // The customer block: code (or the caption before it), name, address, identity values.
    document_print::CustomerLabels Customer;

protected:
    DataSet qEnt;
    rpt::DataSetSource qDet;
    TCustomerBlock m_customer;
    DocumentLines m_lines;
    document_print::LineGrid m_grid;
};
