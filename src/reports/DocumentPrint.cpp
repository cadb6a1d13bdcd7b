#include "reports/DocumentPrint.h"

#include "core/Format.h"
#include "reports/StationReport.h"

#include <stdexcept>

using namespace station_report;

namespace document_print {

namespace {
constexpr qreal HeadingHeight = 22;
}

LineGrid AddLineGrid(rpt::Band *headerBand, qreal top, rpt::Band *lineBand, const QList<Column> &columns)
{
    LineGrid g;
    const qreal right = columns.last().left + columns.last().width;
    rpt::Shape *strip = headerBand->addShape(QStringLiteral("HeadStrip"), {0, top, right, HeadingHeight});
    strip->brush = QColor(230, 230, 230);
    for (int i = 0; i < columns.size(); ++i) {
        const Column &c = columns[i];
        g.headings << AddText(headerBand, QStringLiteral("lHead_%1").arg(c.element), {c.left + 3, top + 4, c.width - 6, 15},
                              c.heading, Arial(9, true), Qt::AlignHCenter);
        g.values << AddText(lineBand, c.element, {c.left + 4, 3, c.width - 8, 15}, {}, Arial(9), c.alignment);
    }
    for (int i = 0; i <= columns.size(); ++i) {
        const qreal x = i < columns.size() ? columns[i].left : right;
        g.headRules << AddRule(headerBand, QStringLiteral("vRule%1").arg(i), {x, top, 0, HeadingHeight}, 1, true);
        g.lineRules << AddRule(lineBand, QStringLiteral("vRule%1").arg(i), {x, 0, 0, lineBand->height}, 1, true);
    }
    return g;
}

rpt::Image *AddCompanyBlock(rpt::Band *band, qreal width)
{
    rpt::Image *logo = band->addImage(QStringLiteral("imgLogo"), {0, 0, 110, 84});
    AddText(band, QStringLiteral("lEnt"), {120, 0, width - 120, 24}, {}, Arial(14, true));
    AddText(band, QStringLiteral("lblActivite"), {120, 26, width - 120, 16}, {}, Arial(9));
    AddText(band, QStringLiteral("lblAdresse"), {120, 44, width - 120, 16}, {}, Arial(9));
    AddText(band, QStringLiteral("lblTEL"), {120, 62, 250, 16}, {}, Arial(9));
    AddText(band, QStringLiteral("lblFax"), {380, 62, width - 380, 16}, {}, Arial(9));
    const qreal third = width / 3;
    AddText(band, QStringLiteral("lblRC"), {0, 92, third, 15}, {}, Arial(8));
    AddText(band, QStringLiteral("lblMF"), {third, 92, third, 15}, {}, Arial(8));
    AddText(band, QStringLiteral("lblAI"), {2 * third, 92, third, 15}, {}, Arial(8));
    AddText(band, QStringLiteral("lblNis"), {0, 108, third, 15}, {}, Arial(8));
    AddText(band, QStringLiteral("lblCapital"), {third, 108, third, 15}, {}, Arial(8));
    AddText(band, QStringLiteral("lblCB"), {2 * third, 108, third, 15}, {}, Arial(8));
    AddRule(band, QStringLiteral("CompanyRule"), {0, 128, width, 0}, 2);
    return logo;
}

void FitRules(const LineGrid &grid, qreal height)
{
    for (rpt::Shape *rule : grid.lineRules)
        rule->rect.setHeight(height);
}

void FitDesignation(rpt::Label *label, const QString &text, bool bold)
{
    label->font = Arial(9, bold);
    if (label->textWidth(text) > 300)
        label->font.setPointSizeF(8);
    label->caption = text;
}

void FillCustomer(const CustomerLabels &l, const TCustomerBlock &block, const QString &codeCaption)
{
    if (l.code)
        l.code->caption = block.found ? block.code : codeCaption;
    l.name->caption = block.name;
    l.address->caption = block.address;
    ShowIdentity(l.mfCaption, l.mf, block.mf);
    ShowIdentity(l.rcCaption, l.rc, block.rc);
    ShowIdentity(l.aiCaption, l.ai, block.ai);
}

QString TotalInWords(Amount total)
{
    try {
        return AmountInWords(total.abs());
    } catch (const std::out_of_range &) {
        return MoneyText(total.abs());
    }
}

} // namespace document_print
