/*
 * Builds the fixed parts of printed commercial documents, then supplies the texts that go into
 * them. The layout functions add named labels, shapes and rules to bands and hand back pointers,
 * which the caller keeps and passes to the functions that resize or fill them for a line or
 * customer. The readers take the document's header row as a data set and check for an empty one
 * before touching a field. The remaining functions turn stored values into label text, relying on
 * the shared number, money and identity helpers.
 */
#include "reports/DocumentPrint.h"

#include "session/DataModule.h"
#include "kernel/Format.h"
#include "reports/StationReport.h"

#include <stdexcept>

using namespace station_report;

namespace document_print {

namespace {
// Used for the strip, its rules and the repeated heading band alike, so the three stay the same
// height.
constexpr qreal HeadingHeight = 22;
}

namespace {
// The headings in a grey strip at `top` of `band`, with a rule at the left of each column
// and at the right of the last; the names begin with `prefix`.
HeadingStrip AddHeadingStrip(rpt::Band *band, qreal top, const QList<Column> &columns, const QString &prefix)
{
    // The list must hold at least one column, because the right edge is taken from its last entry.
    HeadingStrip s;
    const qreal right = columns.last().left + columns.last().width;
    rpt::Shape *strip = band->addShape(prefix + QStringLiteral("Strip"), {0, top, right, HeadingHeight});
    strip->brush = QColor(230, 230, 230);
    for (const Column &c : columns)
        s.headings << AddText(band, prefix + c.element, {c.left + 3, top + 4, c.width - 6, 15}, c.heading, Arial(9, true),
                              Qt::AlignHCenter);
    // Runs one step past the last column: three columns give four rules, the fourth at the right
    // edge. An inner rule stands at the next column's left edge, so a gap between two columns does
    // not show as a second rule.
    for (int i = 0; i <= columns.size(); ++i) {
        const qreal x = i < columns.size() ? columns[i].left : right;
        s.rules << AddRule(band, prefix + QStringLiteral("Rule%1").arg(i), {x, top, 0, HeadingHeight}, 1, true);
    }
    return s;
}
} // namespace

// Lays out the grid in three steps: the strip of the first page, a column header band for the
// later pages, then the value labels and rules of the line band. The value labels start without
// text and follow the order of the columns, so an index into the columns also fits the values.
LineGrid AddLineGrid(rpt::Band *headerBand, qreal top, rpt::Band *lineBand, const QList<Column> &columns)
{
    LineGrid g;
    g.head = AddHeadingStrip(headerBand, top, columns, QStringLiteral("lHead_"));
    // The pages after the first open on the headings again.
    rpt::Report *report = lineBand->report();
    rpt::Band *continued = report->addBand(rpt::BandKind::ColumnHeader, QStringLiteral("bdHeadAgain"), HeadingHeight);
    // The first page already has its strip from the header band; without this test it would carry
    // the headings twice. The page number is read each time the band is about to print.
    continued->BeforePrint = [report](rpt::Band &, bool &print) { print = report->pageNumber() > 1; };
    // Its own prefix keeps these element names distinct from those of the first strip, which
    // belong to the same columns.
    g.headAgain = AddHeadingStrip(continued, 0, columns, QStringLiteral("lHeadAgain_"));
    for (const Column &c : columns)
        g.values << AddText(lineBand, c.element, {c.left + 4, 3, c.width - 8, 15}, {}, Arial(9), c.alignment);
    const qreal right = columns.last().left + columns.last().width;
    for (int i = 0; i <= columns.size(); ++i) {
        const qreal x = i < columns.size() ? columns[i].left : right;
        // The rules take the height the line band has at this moment, so the band needs its height
        // before the grid is added; a later change of height goes through ShapeLineBand.
        g.lineRules << AddRule(lineBand, QStringLiteral("vRule%1").arg(i), {x, 0, 0, lineBand->height}, 1, true);
    }
    return g;
}

// Only places the elements. Their names are the ones FillCompanyBlock looks up, so renaming one
// here leaves it blank without any error. The picture is loaded separately, through the returned
// element.
rpt::Image *AddCompanyBlock(rpt::Band *band, qreal width)
{
    rpt::Image *logo = band->addImage(QStringLiteral("imgLogo"), {0, 0, 110, 84});
    AddText(band, QStringLiteral("lEnt"), {120, 0, width - 120, 24}, {}, Arial(14, true));
    AddText(band, QStringLiteral("lblActivite"), {120, 26, width - 120, 16}, {}, Arial(9));
    AddText(band, QStringLiteral("lblAdresse"), {120, 44, width - 120, 16}, {}, Arial(9));
    AddText(band, QStringLiteral("lblTEL"), {120, 62, 250, 16}, {}, Arial(9));
    AddText(band, QStringLiteral("lblFax"), {380, 62, width - 380, 16}, {}, Arial(9));
    // The six identity values sit in two rows of three equal columns: a width of 750 puts them at
    // 0, 250 and 500.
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

// The height and label positions stay on the band from one line to the next, so this has to run
// for ordinary lines as well as subtotals; otherwise the line after a subtotal would keep the tall
// layout.
void ShapeLineBand(rpt::Band *band, const LineGrid &grid, bool subtotal, qreal lineHeight, qreal subtotalHeight,
                   std::initializer_list<rpt::Label *> lowered)
{
    band->height = subtotal ? subtotalHeight : lineHeight;
    for (rpt::Shape *rule : grid.lineRules)
        rule->rect.setHeight(band->height);
    // Half of the extra height goes above the text: with heights of 20 and 32 the labels move from
    // 3 to 3 + 6 = 9. The 3 is the top AddLineGrid gives its value labels.
    for (rpt::Label *l : lowered)
        l->rect.moveTop(subtotal ? 3 + (subtotalHeight - lineHeight) / 2 : 3);
}

CustomerLabels AddIdentityRows(rpt::Band *band, qreal left, qreal width, qreal top, qreal step, qreal captionWidth)
{
    // Starts with null pointers. FillCustomer accepts a null code label but uses name and address
    // unchecked, so the caller must set those two before filling.
    CustomerLabels l{};
    // Writes the new labels straight into the members passed by reference. Row n lies at top + n *
    // step, so a top of 40 and a step of 18 give rows at 40, 58 and 76.
    auto row = [&](int n, const char *name, const char *caption, rpt::Label *&cap, rpt::Label *&value) {
        const qreal y = top + n * step;
        cap = AddText(band, QStringLiteral("l") + QLatin1String(name), {left, y, captionWidth, 16}, QString::fromUtf8(caption),
                      Arial(9, true));
        value = AddText(band, QStringLiteral("lCli") + QLatin1String(name), {left + captionWidth, y, width - captionWidth, 16}, {},
                        Arial(9));
    };
    row(0, "Mf", "M.F : ", l.mfCaption, l.mf);
    row(1, "Rc", "R.C : ", l.rcCaption, l.rc);
    row(2, "Ai", "A.I : ", l.aiCaption, l.ai);
    return l;
}

InvoiceSummary AddInvoiceSummary(rpt::Band *band, qreal width)
{
    band->frame.sides = Qt::TopEdge;
    AddText(band, QStringLiteral("lArrete"), {0, 12, 400, 16}, QStringLiteral("Arrêtée la présente facture à la somme de :"),
            Arial(9, false, true));
    InvoiceSummary s;
    s.words = AddText(band, QStringLiteral("lblMtLettre"), {0, 32, 400, 50}, {}, Arial(10, true));
    s.words->wordWrap = true;
    AddFrame(band, QStringLiteral("shTotal"), {430, 12, width - 430, 30}, 2);
    AddText(band, QStringLiteral("lTotCap"), {436, 19, 120, 18}, QStringLiteral("Total à payer :"), Arial(10, true));
    // The value ends 6 pixels inside the box's right edge (556 + width - 562 = width - 6), so the
    // band has to be wider than 562 for it to have any room.
    s.total = AddText(band, QStringLiteral("lblAPayer"), {556, 19, width - 562, 18}, {}, Arial(11, true), Qt::AlignRight);
    // Trims at print time, whatever text the label was given, so that edge blanks do not shift the
    // right-aligned figure.
    s.total->OnPrint = [](rpt::TextElement &, QString &text) { text = text.trimmed(); };
    return s;
}

TCustomerBlock ReadDocumentCustomer(const DataSet &header)
{
    if (header.isEmpty())
        return {};
    return ReadCustomerBlock(DM->db(), int(header.field(QStringLiteral("ID_CLIENT")).asInteger()));
}

QString HeaderNumber(const DataSet &header)
{
    return DocumentNumber(header.isEmpty() ? QString() : header.field(QStringLiteral("NOFACT")).asString().trimmed());
}

QString HeaderDate(const DataSet &header)
{
    return header.isEmpty() ? QString() : DateToStr(header.field(QStringLiteral("DFACT")).asDate());
}

QString PaymentReference(const DataSet &header)
{
    // A null mode is settled here, before the field is read as a number.
    if (header.isEmpty() || header.field(QStringLiteral("MP")).isNull())
        return {};
    const qint64 mode = header.field(QStringLiteral("MP")).asInteger();
    if (mode != 1 && mode != 3)
        return {};
    return header.field(QStringLiteral("BNQ")).asString().trimmed() + QStringLiteral("  -  N° : ") +
           header.field(QStringLiteral("CHQ")).asString().trimmed();
}

void FitDesignation(rpt::Label *label, const QString &text, bool bold)
{
    // The same label serves line after line, so the full size is set again each time; without it,
    // one long designation would leave the following ones at 8 points. The width is measured at 9
    // points, and a text still too wide at 8 is not reduced further.
    label->font = Arial(9, bold);
    if (label->textWidth(text) > 300)
        label->font.setPointSizeF(8);
    label->caption = text;
}

void FillCustomer(const CustomerLabels &l, const TCustomerBlock &block, const QString &codeCaption)
{
    // The code label is optional. For a missing customer it shows the caption alone, since the
    // block's code is then empty.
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
    // The sign is dropped in both branches. When the conversion reports the amount as out of
    // range, the figures are printed instead, so the summary line is not left blank.
    try {
        return AmountInWords(total.abs());
    } catch (const std::out_of_range &) {
        return MoneyText(total.abs());
    }
}

} // namespace document_print
