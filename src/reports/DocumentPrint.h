// What the printed documents (the two invoice layouts and the delivery note) lay out
// alike: the grid of their lines with its column headings and the rules between the
// columns, the customer block's labels, the fitting of a designation to its column, and
// the summary's amount in words.
#pragma once

#include "platform/report/Report.h"
#include "reports/ReportWindow.h"

#include <QList>

namespace document_print {

// One column of the lines grid: its left edge and width, heading, the element that
// prints its value on each line (its name) and how that value is aligned.
struct Column {
    qreal left, width;
    QString heading;
    QString element;
    Qt::Alignment alignment;
};

// The lines grid: the headings in a grey strip at `top` of `headerBand`, and in
// `lineBand` one label per column between vertical rules (named "vRule" + the column's
// number, the same in both bands), the line's outer frame included.
struct LineGrid {
    QList<rpt::Label *> headings;
    QList<rpt::Label *> values;
    QList<rpt::Shape *> headRules;  // left edge of each column, and the right edge last
    QList<rpt::Shape *> lineRules;
};
LineGrid AddLineGrid(rpt::Band *headerBand, qreal top, rpt::Band *lineBand, const QList<Column> &columns);
// Keeps every rule of the line band as tall as the band.
void FitRules(const LineGrid &grid, qreal height);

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
// Fills the labels from the block; the code label keeps `codeCaption` when the customer
// does not exist.
void FillCustomer(const CustomerLabels &l, const TCustomerBlock &block, const QString &codeCaption);

// The amount in words of a total; a negative total (a credit note) is written without its
// sign, and an amount too big for words prints as figures.
QString TotalInWords(Amount total);

} // namespace document_print
