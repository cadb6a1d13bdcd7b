/*
 * Small builders that add headings, footers, boxes and cells to the bands of a report and return
 * the new element for further adjustment. Each sets font, alignment and geometry at once, so
 * callers mostly supply names, rectangles and captions. The heading's centred lines are positioned
 * by a separate function, which can be called again when the width changes.
 */
#include "reports/ReportParts.h"

#include "controls/QRRoundRect.h"
#include "reports/ReportWindow.h"

QFont ReportFont(qreal points, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

ReportHeading AddHeading(rpt::Band *band, qreal width, const QString &companyName, const QString &title,
                         const QString &subtitleName)
{
    ReportHeading h;
    h.company = band->addLabel(companyName, {0, 0, width * 0.6, 18});
    h.company->font = ReportFont(10, true);
    h.title = band->addLabel(QStringLiteral("lTitle"), {0, 24, 500, 24}, title);
    h.title->font = ReportFont(14, true);
    h.title->alignment = Qt::AlignHCenter;
    h.subtitle = band->addLabel(subtitleName, {0, 50, 500, 18});
    h.subtitle->font = ReportFont(10, true);
    h.subtitle->alignment = Qt::AlignHCenter;
    // The title and subtitle were added at the left edge with a fixed width of 500; this moves
    // them to their real place.
    CentreHeading(h, width);
    return h;
}

void CentreHeading(const ReportHeading &h, qreal width)
{
    // Uses each label's own width: on a width of 700, a label of 500 starts at 100. Only the left
    // edge moves, so the size and row are kept.
    for (rpt::Label *l : {h.title, h.subtitle})
        l->rect.moveLeft((width - l->rect.width()) / 2);
}

TQRRoundRect *AddRoundBox(rpt::Band *band, const QString &name, const QRectF &rect, const QColor &fill)
{
    auto *box = band->add<TQRRoundRect>(name, rect);
    box->Brush = fill;
    // Designed at the size it prints, with small corners.
    box->Width = rect.width();
    box->Height = rect.height();
    box->EllipseWidth = box->EllipseHeight = 10;
    return box;
}

rpt::Band *AddPageNumberFooter(rpt::Report *report, const QString &name, qreal width, qreal height)
{
    rpt::Band *footer = report->addBand(rpt::BandKind::PageFooter, name, height);
    rpt::Shape *rule = footer->addShape(QStringLiteral("FooterRule"), {0, 0, width, 1}, rpt::Shape::HorLine);
    rule->pen = QPen(Qt::black, 1);
    // The 80 pixel field is centred under the rule: a width of 720 puts it at 320.
    rpt::SysData *page = footer->addSysData(QStringLiteral("SysPgNumber"), {(width - 80) / 2, 4, 80, 16});
    page->alignment = Qt::AlignHCenter;
    page->font = ReportFont(8);
    return footer;
}

rpt::Label *AddCell(rpt::Band *band, const QString &name, const QRectF &rect, const QString &caption,
                    Qt::Alignment alignment, const QFont &font)
{
    // Takes 5 pixels off each side, so a cell 60 wide leaves 50 for its text.
    rpt::Label *l = band->addLabel(name, rect.adjusted(5, 0, -5, 0), caption);
    // Vertical centring is added here, so callers pass the horizontal alignment only.
    l->alignment = alignment | Qt::AlignVCenter;
    l->font = font;
    return l;
}

rpt::Label *AddBoxedCell(rpt::Band *band, const QString &name, const QString &cellName, const QRectF &rect,
                         const QString &caption, Qt::Alignment alignment, const QFont &font, const QBrush &fill)
{
    // The frame takes the full rectangle and the text the same one less its margins. The label is
    // what is returned; the box remains reachable under its own name.
    rpt::Shape *box = band->addShape(name, rect);
    box->brush = fill;
    return AddCell(band, cellName, rect, caption, alignment, font);
}

rpt::Label *AddMiddleText(rpt::Band *band, const QString &name, const QRectF &rect, const QString &caption,
                          const QFont &font, Qt::Alignment alignment)
{
    rpt::Label *l = band->addLabel(name, rect, caption);
    l->font = font;
    l->alignment = alignment | Qt::AlignVCenter;
    return l;
}
