#include "reports/frmRptDyn_List.h"

#include "kernel/Globals.h"
#include "kernel/Modal.h"
#include "kernel/db/DataSetModel.h"

#include <QHeaderView>
#include <QInputDialog>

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
    if (f.pixelSize() > 0)
        return f.pixelSize();
    return qRound(f.pointSizeF() * 96.0 / 72.0);
}

// One visible column of the grid, as the listing prints it.
struct GridColumn {
    int index;        // in the grid (hidden columns count)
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
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (c < 0 || grid->isColumnHidden(c))
            continue;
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
    FormCreate();
}

TfrmRptDyn_List::~TfrmRptDyn_List() = default;

void TfrmRptDyn_List::FormCreate()
{
    bdSummary->height = 0;
    lPeriode->caption.clear();
    ColumnsBuilt = false;
}

void TfrmRptDyn_List::RptDyn_ListBeforePrint()
{
    lInfos->caption = QStringLiteral("Quillon 6 - v. ") + AppTitle;
    m_rows = std::make_unique<rpt::ModelDataSource>(SourceGrid ? SourceGrid->model() : nullptr);
    RptDyn_List->dataSource = m_rows.get();
    if (!ColumnsBuilt)
        BuildColumnsFromGrid();
}

void TfrmRptDyn_List::pgHeaderBeforePrint()
{
    lStatut->caption = CompanyName();
}

void TfrmRptDyn_List::BuildColumnsFromGrid()
{
    ColumnsBuilt = true;
    const QList<GridColumn> columns = visibleColumns(SourceGrid);

    const qreal titleY = HeaderShape->rect.top() + 3;
    const int gap = 10;
    int x = 12;
    for (const GridColumn &c : columns) {
        rpt::Label *t = pgHeader->addLabel(QStringLiteral("QRLabel%1").arg(c.index), {qreal(x), titleY, qreal(c.width), 14}, c.title);
        t->alignment = c.alignment;
        t->font = arial(8, true);
        t->color = Qt::black;
        t->background = Qt::white;
        t->transparent = true;
        x += c.width + gap;
    }

    const QColor gridColor = SourceGrid ? SourceGrid->palette().color(QPalette::Base) : QColor(Qt::white);
    x = 12;
    int total = 0;
    int tallest = 0;
    for (const GridColumn &c : columns) {
        rpt::DBText *d = DetBand->addDBText(QStringLiteral("QRDBText%1").arg(c.index), {qreal(x), 2, qreal(c.width), 0},
                                            rpt::ModelDataSource::columnField(c.modelColumn));
        d->font = c.font;
        d->color = c.textColor;
        // A column coloured apart from the grid prints its colour behind its values.
        d->background = c.color;
        d->transparent = !c.color.isValid() || c.color == gridColor;
        d->alignment = c.alignment;
        d->wordWrap = true;
        d->autoStretch = true;
        total += c.width;
        tallest = std::max(tallest, std::abs(fontPixelHeight(c.font)));
        x += c.width + gap;
    }
    for (const auto &e : DetBand->elements())
        e->rect.setHeight(tallest);

    // Only the columns' own widths count, not the offset or the gaps.
    if (DetBand->width() < total)
        RptDyn_List->orientation = QPageLayout::Landscape;
    DetBand->color = gridColor;
    DetBand->height = tallest + 10;

    // Centred on the page as it now stands, portrait or landscape.
    const qreal width = DetBand->width();
    lTitle->rect.moveLeft((width - lTitle->rect.width()) / 2);
    lPeriode->rect.moveLeft((width - lPeriode->rect.width()) / 2);
    SysPgNumber->rect.moveLeft((width - SysPgNumber->rect.width()) / 2);
    FooterRule->rect.setWidth(width);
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
    report.SourceGrid = grid;
    report.RptDyn_List->Preview();
}
