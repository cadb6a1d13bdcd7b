/*
 * Turns the visible columns of a table view into a printed listing. PrintGridListing settles the
 * title, hands the grid to a report and opens its preview; the report's BeforePrint then wraps the
 * grid's model as row source and builds the column titles and fields once. The build first
 * collects each column's look, then picks the page orientation, and finally narrows widths and
 * fonts when the columns are still too wide. SourceGrid has to be set before the preview and stay
 * alive during it, because the rows come from its model.
 */
#include "reports/frmRptDyn_List.h"

#include "kernel/Globals.h"
#include "ui/Modal.h"
#include "ui/DataSetModel.h"

#include <QHeaderView>
#include <QFontMetricsF>
#include <QInputDialog>
#include <QRegularExpression>

namespace {

QFont arial(qreal points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A font's height in screen pixels, as the grid's columns give it.
int fontPixelHeight(const QFont &f)
{
    // A QFont sized in pixels has no point size (it reports -1), so the pixel size is tested
    // first.
    if (f.pixelSize() > 0)
        return f.pixelSize();
    // Points are 1/72 inch and the screen is taken at 96 dpi: 10 points give 13.33, rounded to 13.
    return qRound(f.pointSizeF() * 96.0 / 72.0);
}

// One visible column of the grid, as the listing prints it.
struct GridColumn {
    int index;        // in the grid (hidden columns count)
    // Used to read the model's values; it differs from index once a hidden column stands before
    // it.
    int modelColumn;
    QString title;
    int width;
    Qt::Alignment alignment;
    QFont font;
    QColor textColor;
    QColor color;
};

QColor colorOf(const QVariant &v)
{
    // A colour role may hold a QColor or a QBrush, so the stored type decides how it is unpacked.
    return v.typeId() == QMetaType::QColor ? v.value<QColor>() : v.value<QBrush>().color();
}

// The grid's own index of a model column: the data-set grids keep their hidden columns out
// of the model, yet those still count in the grid's numbering.
int gridIndex(const QAbstractItemModel *model, int column)
{
    auto *dsm = qobject_cast<const DataSetModel *>(model);
    if (!dsm)
        return column;
    const QList<DataSetColumn> all = dsm->columns();
    int visible = -1;
    // Counts visible columns until the wanted one is reached: with the second of three columns
    // hidden, model column 1 gives grid index 2.
    for (int i = 0; i < all.size(); ++i)
        if (all[i].visible && ++visible == column)
            return i;
    return column;
}

QList<GridColumn> visibleColumns(const QTableView *grid)
{
    QList<GridColumn> out;
    const QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return out;
    const QHeaderView *header = grid->horizontalHeader();
    const bool hasRows = model->rowCount() > 0;
    // Walks the header by visual position, so columns moved by the user print in the order seen on
    // screen, not in model order.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (c < 0 || grid->isColumnHidden(c))
            continue;
        // The first row's alignment, font and colours stand for the whole column. An empty model
        // leaves this index invalid, and the header's alignment and the grid's own font and
        // palette are used instead.
        const QModelIndex cell = hasRows ? model->index(0, c) : QModelIndex();
        GridColumn col;
        col.index = gridIndex(model, c);
        col.modelColumn = c;
        col.title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
        col.width = grid->columnWidth(c);
        QVariant align = cell.isValid() ? cell.data(Qt::TextAlignmentRole) : QVariant();
        if (!align.isValid())
            align = model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
        col.alignment = Qt::Alignment(align.isValid() ? align.toInt() : int(Qt::AlignLeft)) & Qt::AlignHorizontal_Mask;
        // A purely vertical alignment such as AlignVCenter leaves nothing after the horizontal
        // mask, so it falls back to left.
        if (!col.alignment)
            col.alignment = Qt::AlignLeft;
        const QVariant font = cell.isValid() ? cell.data(Qt::FontRole) : QVariant();
        col.font = font.isValid() ? font.value<QFont>() : grid->font();
        const QVariant fg = cell.isValid() ? cell.data(Qt::ForegroundRole) : QVariant();
        col.textColor = fg.isValid() ? colorOf(fg) : grid->palette().color(QPalette::Text);
        const QVariant bg = cell.isValid() ? cell.data(Qt::BackgroundRole) : QVariant();
        col.color = bg.isValid() ? colorOf(bg) : grid->palette().color(QPalette::Base);
        out.append(col);
    }
    return out;
}

// The platform's input box: the typed text when confirmed, the default otherwise.
QString InputBox(QWidget *owner, const QString &caption, const QString &prompt, const QString &defaultText)
{
    QInputDialog box(owner);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Annuler"));
    return Modal::exec(&box) == QDialog::Accepted ? box.textValue() : defaultText;
}

} // namespace

// Lays out only the fixed parts; column titles and fields wait for the first BeforePrint, when the
// grid is known. Positions computed from this width are provisional, as BuildColumnsFromGrid
// centres them again once the orientation is settled.
TfrmRptDyn_List::TfrmRptDyn_List(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("frmRptDyn_List"));
    RptDyn_List = createReport(QStringLiteral("RptDyn_List"), QStringLiteral("Listing des Etudiants "), 8, 5, 10, 5);
    const qreal width = RptDyn_List->printableWidth();

    pgHeader = RptDyn_List->addBand(rpt::BandKind::PageHeader, QStringLiteral("pgHeader"), 99);
    HeaderShape = pgHeader->addShape(QStringLiteral("HeaderShape"), {0, 78, width, 19});
    HeaderShape->brush = QColor(242, 242, 242);
    HeaderShape->pen = QPen(QColor(242, 242, 242), 1);
    lStatut = pgHeader->addLabel(QStringLiteral("lStatut"), {0, 0, 400, 18});
    lStatut->font = arial(10, true);
    lTitle = pgHeader->addLabel(QStringLiteral("lTitle"), {(width - 500) / 2, 22, 500, 38});
    lTitle->font = arial(12, true);
    lTitle->font.setUnderline(true);
    lTitle->alignment = Qt::AlignHCenter;
    lTitle->wordWrap = true;
    lPeriode = pgHeader->addLabel(QStringLiteral("lPeriode"), {(width - 400) / 2, 58, 400, 16}, QStringLiteral("lPeriode"));
    lPeriode->alignment = Qt::AlignHCenter;
    pgHeader->BeforePrint = [this](rpt::Band &, bool &) { pgHeaderBeforePrint(); };

    DetBand = RptDyn_List->addBand(rpt::BandKind::Detail, QStringLiteral("DetBand"), 20);
    bdSummary = RptDyn_List->addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), 30);

    pgFooter = RptDyn_List->addBand(rpt::BandKind::PageFooter, QStringLiteral("pgFooter"), 24);
    FooterRule = pgFooter->addShape(QStringLiteral("FooterRule"), {0, 0, width, 2}, rpt::Shape::HorLine);
    FooterRule->pen = QPen(Qt::black, 2);
    SysPgNumber = pgFooter->addSysData(QStringLiteral("SysPgNumber"), {(width - 60) / 2, 5, 60, 16});
    SysPgNumber->alignment = Qt::AlignHCenter;
    lInfos = pgFooter->addLabel(QStringLiteral("lInfos"), {0, 6, 300, 14});
    lInfos->font = arial(8);

    RptDyn_List->BeforePrint = [this](rpt::Report &, bool &) { RptDyn_ListBeforePrint(); };
    // Comes last because it changes the summary band and the period label, which must exist by
    // then.
    FormCreate();
}

TfrmRptDyn_List::~TfrmRptDyn_List() = default;

void TfrmRptDyn_List::FormCreate()
{
    bdSummary->height = 0;
    // The label was created with its own name as text, which would otherwise print under the
    // title.
    lPeriode->caption.clear();
    ColumnsBuilt = false;
}

void TfrmRptDyn_List::RptDyn_ListBeforePrint()
{
    lInfos->caption = QStringLiteral("Quillon 6 - v. ") + AppTitle;
    // Assigning the new source frees the one of an earlier run, so the report's dataSource must be
    // pointed at the new one straight after.
    m_rows = std::make_unique<rpt::ModelDataSource>(SourceGrid ? SourceGrid->model() : nullptr);
    RptDyn_List->dataSource = m_rows.get();
    // The build adds elements to the bands without removing old ones; running it twice would print
    // a second set over the first.
    if (!ColumnsBuilt)
        BuildColumnsFromGrid();
}

void TfrmRptDyn_List::pgHeaderBeforePrint()
{
    lStatut->caption = CompanyName();
}

namespace {

// Whether every value of a column reads as a number (an amount, a quantity): such a
// column is never printed narrower than its widest value.
bool numericColumn(const QAbstractItemModel *model, int column)
{
    // Takes an optional sign, digits that may be grouped by plain or non-breaking spaces, and one
    // decimal part after a comma or a point: "1 234,50" matches, "12 L" and "1,234.50" do not.
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9][0-9\\s\\x{00A0}]*([.,][0-9]+)?$"));
    bool any = false;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString text = model->index(r, column).data(Qt::DisplayRole).toString().trimmed();
        if (text.isEmpty())
            continue;
        if (!number.match(text).hasMatch())
            return false;
        any = true;
    }
    // Empty cells are skipped, but a column holding nothing else counts as text, so it may be
    // narrowed.
    return any;
}

// Measures every row in the font given, so the result has to be computed again whenever that font
// changes.
qreal widestText(const QAbstractItemModel *model, int column, const QFont &font)
{
    const QFontMetricsF fm(font);
    qreal widest = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        widest = std::max(widest, fm.horizontalAdvance(model->index(r, column).data(Qt::DisplayRole).toString().trimmed()));
    return widest;
}

QFont scaledFont(QFont f, qreal factor)
{
    // Scales in the unit the font was set with. Pixel sizes are cut to whole numbers (11 at 0.8
    // gives 8), and neither unit goes below its floor of 5 pixels or 4 points.
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(5, int(f.pixelSize() * factor)));
    else
        f.setPointSizeF(std::max(4.0, f.pointSizeF() * factor));
    return f;
}

} // namespace

void TfrmRptDyn_List::BuildColumnsFromGrid()
{
    ColumnsBuilt = true;
    const QList<GridColumn> columns = visibleColumns(SourceGrid);
    const QAbstractItemModel *model = SourceGrid ? SourceGrid->model() : nullptr;

    // The columns as they will print: the grid's widths, numbers never narrower than their
    // widest value.
    struct Printed {
        qreal width;
        QFont font;
        bool numeric;
    };
    QList<Printed> printed;
    for (const GridColumn &c : columns) {
        Printed p{qreal(c.width), c.font, model && numericColumn(model, c.modelColumn)};
        // The 4 extra units leave some slack, since numeric fields print without word wrap.
        if (p.numeric)
            p.width = std::max(p.width, widestText(model, c.modelColumn, p.font) + 4);
        printed.append(p);
    }
    const qreal left = 12;
    qreal gap = 10;
    QFont titleFont = arial(8, true);
    // Kept as a lambda because gap and the widths change between calls. Three columns of 100 give
    // 12 + 2 * 10 + 300 = 332.
    auto wholeWidth = [&] {
        qreal w = left + (printed.isEmpty() ? 0 : gap * (printed.size() - 1));
        for (const Printed &p : printed)
            w += p.width;
        return w;
    };

    // The whole printed width decides: offset, columns and the gaps between them.
    RptDyn_List->orientation = QPageLayout::Portrait;
    // Measured against portrait, which was just set again, so an earlier landscape choice does not
    // influence the result.
    if (wholeWidth() > RptDyn_List->printableWidth())
        RptDyn_List->orientation = QPageLayout::Landscape;
    // Read again here because the orientation may have just changed; all fitting below works
    // against this width.
    const qreal available = RptDyn_List->printableWidth();

    // Wider than landscape: text columns give up to half their width first (their values
    // wrap onto more lines), then every font gets smaller with the widths.
    if (wholeWidth() > available) {
        qreal spare = 0;
        for (const Printed &p : printed)
            if (!p.numeric)
                spare += p.width / 2;
        // The excess is shared in proportion to width, and no text column loses more than half.
        // Columns of 200 and 100 have 150 to spare; an excess of 60 takes 40 from the first and 20
        // from the second.
        const qreal take = std::min(spare, wholeWidth() - available);
        // With numeric columns only, nothing can be spared and the share would divide by zero.
        if (spare > 0)
            for (Printed &p : printed)
                if (!p.numeric)
                    p.width -= (p.width / 2) * take / spare;
    }
    // One pass may not be enough, since numeric columns are widened back to their text after
    // scaling. The limit of eight ends the loop even when the fonts have reached their floor.
    for (int round = 0; round < 8 && wholeWidth() > available; ++round) {
        // The left offset does not shrink, so it is taken out of both sides: 812 wide for 612
        // available gives 600 / 800 = 0.75.
        const qreal factor = (available - left) / (wholeWidth() - left);
        gap *= factor;
        titleFont = scaledFont(titleFont, factor);
        for (int i = 0; i < printed.size(); ++i) {
            Printed &p = printed[i];
            p.font = scaledFont(p.font, factor);
            p.width *= factor;
            // Measured in the font just reduced; scaling the width alone could cut digits off, as
            // text does not shrink exactly with the font size.
            if (p.numeric)
                p.width = std::max(p.width, widestText(model, columns[i].modelColumn, p.font) + 4);
        }
    }

    const qreal titleY = HeaderShape->rect.top() + 3;
    qreal x = left;
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &c = columns[i];
        // The name carries the grid's own index, so hidden columns of a data-set grid leave gaps
        // in the numbering. Title and field of a column share x and width, which keeps them
        // aligned.
        rpt::Label *t = pgHeader->addLabel(QStringLiteral("QRLabel%1").arg(c.index), {x, titleY, printed[i].width, 14}, c.title);
        t->alignment = c.alignment;
        t->font = titleFont;
        t->color = Qt::black;
        t->background = Qt::white;
        t->transparent = true;
        x += printed[i].width + gap;
    }

    const QColor gridColor = SourceGrid ? SourceGrid->palette().color(QPalette::Base) : QColor(Qt::white);
    x = left;
    int tallest = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &c = columns[i];
        rpt::DBText *d = DetBand->addDBText(QStringLiteral("QRDBText%1").arg(c.index), {x, 2, printed[i].width, 0},
                                            rpt::ModelDataSource::columnField(c.modelColumn));
        d->font = printed[i].font;
        d->color = c.textColor;
        // A column coloured apart from the grid prints its colour behind its values.
        d->background = c.color;
        d->transparent = !c.color.isValid() || c.color == gridColor;
        d->alignment = c.alignment;
        d->wordWrap = !printed[i].numeric;
        d->autoStretch = true;
        tallest = std::max(tallest, std::abs(fontPixelHeight(printed[i].font)));
        x += printed[i].width + gap;
    }
    // The fields were created with no height; they all take that of the largest font, so a row's
    // cells have the same base height before any stretching.
    for (const auto &e : DetBand->elements())
        e->rect.setHeight(tallest);
    DetBand->color = gridColor;
    // Fields start 2 below the top, so a tallest font of 13 gives a band of 23 with 8 left under
    // the text.
    DetBand->height = tallest + 10;

    // Centred on the page as it now stands, portrait or landscape.
    const qreal width = DetBand->width();
    lTitle->rect.moveLeft((width - lTitle->rect.width()) / 2);
    lPeriode->rect.moveLeft((width - lPeriode->rect.width()) / 2);
    SysPgNumber->rect.moveLeft((width - SysPgNumber->rect.width()) / 2);
    FooterRule->rect.setWidth(width);
    // Keeps the shaded strip behind the column titles that were added over it.
    pgHeader->sendToBack(HeaderShape);
    HeaderShape->rect.moveLeft(0);
    HeaderShape->rect.setWidth(width);
}

void PrintGridListing(QWidget *owner, QTableView *grid, const QString &defaultTitle, bool askTitle)
{
    const QString title = askTitle ? InputBox(owner, QStringLiteral("Impression"), QStringLiteral("Tapez le titre du rapport SVP"), defaultTitle)
                                   : defaultTitle;
    TfrmRptDyn_List report(owner);
    report.lTitle->caption = title;
    // Has to precede Preview: the columns are built once, in BeforePrint, and a null grid would
    // yield none.
    report.SourceGrid = grid;
    report.RptDyn_List->Preview();
}
