// Pieces the station reports (consumption, takings, payment recaps) lay out alike: their
// fonts, text cells, the heading of company name, title and period, column headings on a
// grey bar, and the rules between columns.
#pragma once

#include "platform/report/Report.h"

#include <QDate>
#include <initializer_list>

namespace station_report {

// The grey of the heading bars and of the detailed totals.
inline const QColor HeadingGrey(218, 218, 218);

QFont Arial(qreal points, bool bold = false);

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
