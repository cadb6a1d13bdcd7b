/*
 * Draws a rounded box on screen at its designed size and appends it to the print output with
 * corner radii scaled to the printed rectangle.
 */
#include "controls/QRRoundRect.h"

#include <QPainter>

TQRRoundRect::TQRRoundRect(rpt::Band *band, QString name) : rpt::Element(band, std::move(name))
{
    rect = QRectF(0, 0, Width, Height);
}

QSizeF TQRRoundRect::cornerRadii() const
{
    // Qt's rounded rectangles take radii: half the ellipse.
    const qreal ew = Width > 0 ? rect.width() / Width * EllipseWidth : 0;
    const qreal eh = Height > 0 ? rect.height() / Height * EllipseHeight : 0;
    // A box designed 65 wide and printed 130 wide turns an ellipse of 40 into 80, so the radius is
    // 40.
    return QSizeF(ew / 2, eh / 2);
}

void TQRRoundRect::paint(QPainter &painter) const
{
    painter.save();
    painter.setPen(Pen);
    painter.setBrush(Brush);
    painter.drawRoundedRect(QRectF(0, 0, Width, Height), int(EllipseWidth) / 2.0, int(EllipseHeight) / 2.0, Qt::AbsoluteSize);
    painter.restore();
}

void TQRRoundRect::print(rpt::PrintContext &ctx)
{
    rpt::Item it = baseItem(rpt::Item::RoundRect, ctx, rect);
    it.pen = Pen;
    it.brush = Brush;
    it.radii = cornerRadii();
    ctx.out.append(it);
}
