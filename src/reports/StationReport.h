// Pieces the station reports lay out alike: their fonts and text cells, their headings
// (company name, title, period), column headings on a grey bar and the rules between
// columns, the print menu reports' footer, the columns laid out at run time from elements
// made disabled beforehand and found by prefix and number, sums that may be empty, and a
// meter's indexes of a day from its shift readings.
#pragma once

#include "kernel/Amount.h"
#include "kernel/db/DataSet.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QFont>
#include <initializer_list>

namespace station_report {


QFont Arial(qreal points, bool bold = false, bool underline = false);

// A label with its font and alignment.
rpt::Label *AddText(rpt::Band *band, const QString &name, const QRectF &rect, const QString &caption = {},
                    const QFont &font = Arial(8), Qt::Alignment alignment = Qt::AlignLeft);
// A frame drawn around a cell.
rpt::Shape *AddFrame(rpt::Band *band, const QString &name, const QRectF &rect, int pen = 1);
rpt::Shape *AddRule(rpt::Band *band, const QString &name, const QRectF &rect, int pen = 1, bool vertical = false);

// The heading's first two lines: the company name (lblStatut) at the top left and the
// title (lTitle) centred under it, underlined, across `width`.
struct TitleHeading {
    rpt::Label *statut;
    rpt::Label *title;
};
TitleHeading AddTitleHeading(rpt::Band *band, qreal width, qreal titlePoints, const QString &title = {});

// The page footer: a rule along its top and the program's title in small italic print
// (lProduct), filled when the report starts.
rpt::Label *AddProductFooter(rpt::Report *report);
void FillProduct(rpt::Label *product);

// The element of a run-time column, `prefix` and the number from 1, case ignored; nullptr
// when the report has no such element (the column is then skipped).
template <typename T = rpt::Element>
T *RunColumn(const rpt::Report &report, const QString &prefix, int n)
{
    return report.find<T>(prefix + QString::number(n));
}
// Switches the column element on or off; returns it (nullptr when it does not exist).
rpt::Element *SwitchOn(const rpt::Report &report, const QString &prefix, int n, bool on = true);
// Switches on the column label and sets its text; nullptr when it does not exist.
rpt::Label *ShowText(const rpt::Report &report, const QString &prefix, int n, const QString &text);
// Disables every element `prefix`1 to `prefix`count.
void SwitchOffAll(const rpt::Report &report, const QString &prefix, int count);

// A whole number as printed in the stations' tables.
inline QString PlainInt(qint64 v) { return QString::number(v); }
// The first row's field as an amount, 0 when there is no row or NULL.
Amount SumOrZero(const DataSet &ds, const QString &field);


// The grey of the heading bars and of the detailed totals.
inline const QColor HeadingGrey(218, 218, 218);


// A text cell, vertically centred in its box.
rpt::Label *Cell(rpt::Band *band, const QString &name, const QRectF &rect, Qt::Alignment alignment,
                 const QString &caption = {}, qreal points = 9, bool bold = false);

// Company name at the top left, the title and the period centred under it, from `top`.
struct Heading {
    rpt::Label *lblStatut;
    rpt::Label *lblTitre;
    rpt::Label *lblPeriode;
};
Heading AddHeading(rpt::Band *band, const QString &title, qreal titleHeight = 22);
void FillHeading(const Heading &h, const QDate &from, const QDate &to);

// One column of a table: its heading, where it starts and how wide it is.
struct Column {
    const char *name;
    QString heading;
    qreal left, width;
    Qt::Alignment alignment = Qt::AlignHCenter;
};
// The headings in bold on a grey, framed bar at `top`.
void AddHeadings(rpt::Band *band, qreal top, qreal height, std::initializer_list<Column> columns,
                 const QColor &bar = HeadingGrey);
// Vertical rules over the whole band at each x.
void AddRules(rpt::Band *band, const QString &prefix, std::initializer_list<qreal> xs, qreal top = 0);

} // namespace station_report
