/*
 * Prints a stock table with one numbered line per row of the caller's fuel list, taking code and
 * label from that list and the four figures from the caller's grid. The constructor lays out
 * headings and cells from one set of column edges and hooks the two print events. The report's
 * event restarts the numbering and loads the list, so Fuels and Grid have to be set before
 * printing. The band's event then fills the cells for the row the source stands on.
 */
#include "reports/frmRptInvent_Carb.h"

#include <QAbstractItemModel>

TfrmRptInvent_Carb::TfrmRptInvent_Carb(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("frmRptInvent_Carb"));
    rptInvent = createReport(QStringLiteral("rptInvent"), QStringLiteral("Inventaire général"), 10, 10, 10, 10);
    const qreal width = rptInvent->printableWidth();

    pgHeader = rptInvent->addBand(rpt::BandKind::PageHeader, QStringLiteral("pgHeader"), 104);
    Heading = AddHeading(pgHeader, width, QStringLiteral("lblStatut"), QStringLiteral("Inventaire Général"),
                         QStringLiteral("lblMois"));
    rpt::Shape *box = pgHeader->addShape(QStringLiteral("HeaderShape"), {0, 78, width, 22});
    box->brush = QColor(230, 230, 230);
    box->pen = QPen(QColor(160, 160, 160), 1);

    // No, code, designation, then the four figures right-aligned.
    const qreal figure = 100;
    // Eight edges bound seven columns: column c runs from lefts[c] to lefts[c + 1], so the last
    // entry is the right margin. The titles, cells and names below follow the same order.
    const qreal lefts[] = {0, 34, 94, width - 4 * figure, width - 3 * figure, width - 2 * figure, width - figure, width};
    const char *titles[] = {"No", "Code", "Libellé", "Stock Initial", "Entrées", "Sorties", "Stock Final"};
    DetBand = rptInvent->addBand(rpt::BandKind::Detail, QStringLiteral("DetBand"), 20);
    rpt::Label **cells[] = {&lNo, &lCode, &lLibelle, &lStkInit, &lEntrees, &lSorties, &lStkFinal};
    const char *names[] = {"lNo", "lCode", "lLibelle", "lStkInit", "lEntrees", "lSorties", "lStkFinal"};
    for (int c = 0; c < 7; ++c) {
        const Qt::Alignment align = c >= 3 ? Qt::AlignRight : Qt::AlignLeft;
        const QRectF column(lefts[c], 0, lefts[c + 1] - lefts[c], 20);
        AddCell(pgHeader, QStringLiteral("lHead%1").arg(c + 1), column.translated(0, 79), QString::fromUtf8(titles[c]),
                align, ReportFont(9, true));
        *cells[c] = AddCell(DetBand, QLatin1String(names[c]), column, {}, align, c == 6 ? ReportFont(11, true) : ReportFont(9));
    }
    DetBand->BeforePrint = [this](rpt::Band &, bool &) { DetBandBeforePrint(); };

    pgFooter = AddPageNumberFooter(rptInvent, QStringLiteral("pgFooter"), width);

    rptInvent->dataSource = &qCarb;
    rptInvent->BeforePrint = [this](rpt::Report &, bool &) { rptInventBeforePrint(); };
}

TfrmRptInvent_Carb::~TfrmRptInvent_Carb() = default;

void TfrmRptInvent_Carb::rptInventBeforePrint()
{
    m_line = 0;
    Heading.company->caption = CompanyName();
    qCarb.open(Fuels ? *Fuels : DataSet());
    // Without a fuel the page still shows one numbered line, empty, under its headings:
    // a report without a data source prints its detail once.
    rptInvent->dataSource = qCarb.recordCount() > 0 ? &qCarb : nullptr;
}

void TfrmRptInvent_Carb::DetBandBeforePrint()
{
    lNo->caption = QString::number(++m_line);
    // The labels are reused from line to line, so a fuel without a grid row would otherwise show
    // the figures of the fuel before it.
    for (rpt::Label *l : {lStkInit, lEntrees, lSorties, lStkFinal})
        l->caption.clear();
    const bool onRow = !qCarb.eof() && qCarb.hasField(QStringLiteral("ID_CARB"));
    lCode->caption = onRow ? qCarb.text(QStringLiteral("ID_CARB")) : QString();
    lLibelle->caption = onRow ? qCarb.text(QStringLiteral("LIBELLE")) : QString();
    if (!onRow || !Grid)
        return;
    for (int r = 0; r < Grid->rowCount(); ++r) {
        // Codes are compared as exact text, and the first matching grid row wins.
        if (Grid->index(r, GridCode).data().toString() != lCode->caption)
            continue;
        // With c = 0 the opening stock comes from grid column 3, and with c = 3 the final stock
        // from column 6.
        rpt::Label *figures[] = {lStkInit, lEntrees, lSorties, lStkFinal};
        for (int c = 0; c < 4; ++c)
            figures[c]->caption = Grid->index(r, GridFirstFigure + c).data().toString();
        return;
    }
}
