#include "reports/StationReport.h"

#include "core/Format.h"
#include "reports/ReportWindow.h"

namespace station_report {

QFont Arial(qreal points, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

rpt::Label *Cell(rpt::Band *band, const QString &name, const QRectF &rect, Qt::Alignment alignment,
                 const QString &caption, qreal points, bool bold)
{
    rpt::Label *l = band->addLabel(name, rect, caption);
    l->font = Arial(points, bold);
    l->alignment = alignment | Qt::AlignVCenter;
    return l;
}

Heading AddHeading(rpt::Band *band, const QString &title, qreal titleHeight)
{
    const qreal width = band->width();
    Heading h;
    h.lblStatut = Cell(band, QStringLiteral("lblStatut"), {0, 0, width * 0.6, 18}, Qt::AlignLeft, {}, 10, true);
    h.lblTitre = Cell(band, QStringLiteral("lblTitre"), {0, 24, width, titleHeight}, Qt::AlignHCenter, title, 14, true);
    h.lblTitre->wordWrap = true;
    h.lblPeriode = Cell(band, QStringLiteral("lblPeriode"), {0, 28 + titleHeight, width, 18}, Qt::AlignHCenter, {}, 10, true);
    return h;
}

void FillHeading(const Heading &h, const QDate &from, const QDate &to)
{
    h.lblStatut->caption = CompanyName();
    h.lblPeriode->caption = PeriodCaption(from, to);
}

void AddHeadings(rpt::Band *band, qreal top, qreal height, std::initializer_list<Column> columns, const QColor &bar)
{
    qreal right = 0;
    for (const Column &c : columns)
        right = std::max(right, c.left + c.width);
    rpt::Shape *box = band->addShape(QStringLiteral("shpHeadings"), {0, top, right, height});
    box->brush = bar;
    for (const Column &c : columns) {
        rpt::Label *l = Cell(band, QLatin1String(c.name), {c.left + 2, top, c.width - 4, height}, c.alignment, c.heading, 9, true);
        l->wordWrap = true;
        if (c.left > 0) {
            rpt::Shape *rule = band->addShape(QLatin1String(c.name) + QStringLiteral("Rule"), {c.left, top, 0, height},
                                              rpt::Shape::VertLine);
            rule->pen = QPen(Qt::black, 1);
        }
    }
}

void AddRules(rpt::Band *band, const QString &prefix, std::initializer_list<qreal> xs, qreal top)
{
    int n = 0;
    for (qreal x : xs)
        band->addShape(prefix + QString::number(++n), {x, top, 0, band->height - top}, rpt::Shape::VertLine);
}

} // namespace station_report
