/*
 * Builds the recurring pieces of the station reports on a band the caller supplies, and fills or
 * switches them later. The Add functions and Cell create elements and set their look; those that
 * return labels without text leave it to the caller or to the matching Fill function, once the
 * report starts. Column elements made in advance are found again by prefix and number, so the
 * names given at layout time must follow that pattern.
 */
#include "reports/StationReport.h"

#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "reports/ReportWindow.h"

namespace station_report {

// Qt accepts only point sizes above zero here.
QFont Arial(qreal points, bool bold, bool underline)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

// Uses the alignment as given, whereas Cell adds vertical centring to it.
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

TitleHeading AddTitleHeading(rpt::Band *band, qreal width, qreal titlePoints, const QString &title)
{
    return {AddText(band, QStringLiteral("lblStatut"), {0, 0, 450, 18}, {}, Arial(10, true)),
            AddText(band, QStringLiteral("lTitle"), {0, 22, width, 24}, title, Arial(titlePoints, true, true), Qt::AlignHCenter)};
}

// The label is created without text: keep the pointer returned and hand it to FillProduct, which
// needs a non-null label.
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

// Prefix "lCol" with n = 3 addresses "lCol3".
rpt::Element *SwitchOn(const rpt::Report &report, const QString &prefix, int n, bool on)
{
    rpt::Element *e = RunColumn(report, prefix, n);
    if (e)
        e->enabled = on;
    return e;
}

// Enables the label as well as filling it, so it can follow SwitchOffAll directly.
rpt::Label *ShowText(const rpt::Report &report, const QString &prefix, int n, const QString &text)
{
    auto *l = RunColumn<rpt::Label>(report, prefix, n);
    if (l) {
        l->enabled = true;
        l->caption = text;
    }
    return l;
}

// Numbers missing from the report are skipped by SwitchOn, so gaps are allowed; a count of 0 does
// nothing.
void SwitchOffAll(const rpt::Report &report, const QString &prefix, int count)
{
    for (int n = 1; n <= count; ++n)
        SwitchOn(report, prefix, n, false);
}

// The emptiness test comes first because without a row there is no field to read.
Amount SumOrZero(const DataSet &ds, const QString &field)
{
    return ds.isEmpty() ? Amount() : ds.field(field).asAmount();
}


rpt::Label *Cell(rpt::Band *band, const QString &name, const QRectF &rect, Qt::Alignment alignment,
                 const QString &caption, qreal points, bool bold)
{
    rpt::Label *l = band->addLabel(name, rect, caption);
    l->font = Arial(points, bold);
    l->alignment = alignment | Qt::AlignVCenter;
    return l;
}

// With the default titleHeight of 22 the period starts at 50 and ends at 68, so the band must be
// at least that high.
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
    // The bar runs from 0 to the rightmost column edge, whatever the order of the columns: 0 to
    // 100 and 100 to 180 give a width of 180.
    qreal right = 0;
    for (const Column &c : columns)
        right = std::max(right, c.left + c.width);
    rpt::Shape *box = band->addShape(QStringLiteral("shpHeadings"), {0, top, right, height});
    box->brush = bar;
    for (const Column &c : columns) {
        rpt::Label *l = Cell(band, QLatin1String(c.name), {c.left + 2, top, c.width - 4, height}, c.alignment, c.heading, 9, true);
        l->wordWrap = true;
        // A column starting at 0 needs no rule, as the bar's own left edge is there.
        if (c.left > 0) {
            rpt::Shape *rule = band->addShape(QLatin1String(c.name) + QStringLiteral("Rule"), {c.left, top, 0, height},
                                              rpt::Shape::VertLine);
            rule->pen = QPen(Qt::black, 1);
        }
    }
}

// Names the rules prefix1, prefix2 and so on. Their length comes from the band's height at this
// moment, so set that height before calling.
void AddRules(rpt::Band *band, const QString &prefix, std::initializer_list<qreal> xs, qreal top)
{
    int n = 0;
    for (qreal x : xs)
        band->addShape(prefix + QString::number(++n), {x, top, 0, band->height - top}, rpt::Shape::VertLine);
}

} // namespace station_report
