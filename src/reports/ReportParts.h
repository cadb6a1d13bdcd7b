// Layout pieces of the station and stock reports: the simple heading (company name at the
// top left, a centred title and a centred line under it), the page-number footer under a
// rule, and boxed cells of their grids.
#pragma once

#include "platform/report/Report.h"

#include <QFont>

QFont ReportFont(qreal points, bool bold = false);

struct ReportHeading {
    rpt::Label *company;  // the company name, filled when the band prints
    rpt::Label *title;
    rpt::Label *subtitle;  // period or date line
};
// Adds the heading to the top of `band`, `width` wide; the report sets the company name
// when it starts.
ReportHeading AddHeading(rpt::Band *band, qreal width, const QString &companyName, const QString &title,
                         const QString &subtitleName);
// Moves the heading's centred labels to the middle of `width`.
void CentreHeading(const ReportHeading &h, qreal width);

class TQRRoundRect;
// A rounded box with small corners, filled.
TQRRoundRect *AddRoundBox(rpt::Band *band, const QString &name, const QRectF &rect, const QColor &fill);

// A page footer of `height` with a rule along its top and the page number centred.
rpt::Band *AddPageNumberFooter(rpt::Report *report, const QString &name, qreal width, qreal height = 22);

// A text cell: a label in `rect` less a margin at each side, aligned and centred vertically.
rpt::Label *AddCell(rpt::Band *band, const QString &name, const QRectF &rect, const QString &caption = {},
                    Qt::Alignment alignment = Qt::AlignLeft, const QFont &font = ReportFont(9));
// A label with its font, its text centred vertically in `rect`.
rpt::Label *AddMiddleText(rpt::Band *band, const QString &name, const QRectF &rect, const QString &caption,
                          const QFont &font, Qt::Alignment alignment = Qt::AlignLeft);
// A framed box (its name `name`) with a cell of the same size inside (its name `cellName`).
rpt::Label *AddBoxedCell(rpt::Band *band, const QString &name, const QString &cellName, const QRectF &rect,
                         const QString &caption = {}, Qt::Alignment alignment = Qt::AlignHCenter,
                         const QFont &font = ReportFont(9), const QBrush &fill = Qt::NoBrush);
