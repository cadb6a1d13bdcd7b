// The report's rounded box, drawn behind header blocks and totals. Its corner ellipse is
// designed in screen pixels for the designed size (Width x Height) and keeps its
// proportion to the box at whatever size the box prints.
#pragma once

#include "platform/report/Report.h"

class TQRRoundRect : public rpt::Element {
public:
    TQRRoundRect(rpt::Band *band, QString name);

    QBrush Brush = QBrush(Qt::white);
    QPen Pen = QPen(Qt::black, 1);
    qreal Width = 65;    // designed size
    qreal Height = 65;
    // Width and height of the ellipse that rounds the corners (a diameter, as the
    // platform's rounded rectangles take it), for the designed size.
    qreal EllipseWidth = 40.0;
    qreal EllipseHeight = 40.0;

    // The corner radii at the printed size `rect`.
    QSizeF cornerRadii() const;

    // The designed element on screen.
    void paint(QPainter &painter) const;
    void print(rpt::PrintContext &ctx) override;
};
