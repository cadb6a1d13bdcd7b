#include "reports/StationReport.h"

#include "core/Globals.h"

namespace station_report {

QFont Arial(qreal points, bool bold, bool underline)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

rpt::Label *AddText(rpt::Band *band, const QString &name, const QRectF &rect, const QString &caption, const QFont &font,
                    Qt::Alignment alignment)
{
    rpt::Label *l = band->addLabel(name, rect, caption);
    l->font = font;
    l->alignment = alignment;
    return l;
}

rpt::Shape *AddFrame(rpt::Band *band, const QString &name, const QRectF &rect, int pen)
{
    rpt::Shape *s = band->addShape(name, rect, rpt::Shape::Rectangle);
    s->pen = QPen(Qt::black, pen);
    return s;
}

rpt::Shape *AddRule(rpt::Band *band, const QString &name, const QRectF &rect, int pen, bool vertical)
{
    rpt::Shape *s = band->addShape(name, rect, vertical ? rpt::Shape::VertLine : rpt::Shape::HorLine);
    s->pen = QPen(Qt::black, pen);
    return s;
}

Heading AddHeading(rpt::Band *band, qreal width, qreal titlePoints, const QString &title)
{
    return {AddText(band, QStringLiteral("lblStatut"), {0, 0, 450, 18}, {}, Arial(10, true)),
            AddText(band, QStringLiteral("lTitle"), {0, 22, width, 24}, title, Arial(titlePoints, true, true), Qt::AlignHCenter)};
}

rpt::Label *AddProductFooter(rpt::Report *report)
{
    rpt::Band *footer = report->addBand(rpt::BandKind::PageFooter, QStringLiteral("pgFooter"), 18);
    AddRule(footer, QStringLiteral("FooterRule"), {0, 1, report->printableWidth(), 1});
    QFont small = Arial(7);
    small.setItalic(true);
    return AddText(footer, QStringLiteral("lProduct"), {0, 3, 400, 13}, {}, small);
}

void FillProduct(rpt::Label *product)
{
    product->caption = AppTitle;
}

rpt::Element *SwitchOn(const rpt::Report &report, const QString &prefix, int n, bool on)
{
    rpt::Element *e = Column(report, prefix, n);
    if (e)
        e->enabled = on;
    return e;
}

rpt::Label *ShowText(const rpt::Report &report, const QString &prefix, int n, const QString &text)
{
    auto *l = Column<rpt::Label>(report, prefix, n);
    if (l) {
        l->enabled = true;
        l->caption = text;
    }
    return l;
}

void SwitchOffAll(const rpt::Report &report, const QString &prefix, int count)
{
    for (int n = 1; n <= count; ++n)
        SwitchOn(report, prefix, n, false);
}

Amount SumOrZero(const DataSet &ds, const QString &field)
{
    return ds.isEmpty() ? Amount() : ds.field(field).asAmount();
}

qint64 IntOrZero(const DataSet &ds, const QString &field)
{
    return ds.isEmpty() ? 0 : ds.field(field).asInteger();
}

} // namespace station_report
