/*
 * Prints the expected and the actual takings of the attendant groups over a period, with their
 * difference and a general line. The figures are read in one go before printing and kept in
 * m_takings; qGrp gets a matching row per group, just to make the detail band repeat. The detail
 * handler goes back from the current row to the group's figures, and the summary handler reads the
 * totals from the same member. The dates must be set before the preview is opened.
 */
#include "reports/frmRptRecette_J.h"
#include "rules/Lookups.h"

#include "session/DataModule.h"
#include "forms/WindowRegistry.h"

using namespace station_report;

namespace {

constexpr qreal kGrpW = 280, kColW = 146;
// Column k starts at 280 + k * 146, which gives 280, 426 and 572. colX(3) is one past the last
// column and so marks the right edge, 718.
constexpr qreal colX(int k) { return kGrpW + k * kColW; }
constexpr qreal kRight = colX(3);

} // namespace

TfrmRptRecette_J::TfrmRptRecette_J(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("frmRptRecette_J"));
    RptRecette_J = createReport(QStringLiteral("RptRecette_J"), QStringLiteral("Recette Journalière"), 10, 10, 10, 10);
    rpt::Report &r = *RptRecette_J;

    bdTitle = r.addBand(rpt::BandKind::Title, QStringLiteral("bdTitle"), 110);
    heading = AddHeading(bdTitle, QStringLiteral("Recette Journalière"));
    // Title and period take the width of the table, 718, so that they line up with it.
    heading.lblTitre->rect.setWidth(kRight);
    heading.lblPeriode->rect.setWidth(kRight);
    AddHeadings(bdTitle, 80, 26,
                {{"lblPompistes", QStringLiteral("Pompistes"), 0, kGrpW},
                 {"lblRecTheo", QStringLiteral("Recette théorique "), colX(0), kColW},
                 {"lblRecReel", QStringLiteral("Recette réelle "), colX(1), kColW},
                 {"lblEcartCol", QStringLiteral("Ecart "), colX(2), kColW}},
                Qt::white);

    r.dataSource = &qGrp;
    bdDetail = r.addBand(rpt::BandKind::Detail, QStringLiteral("bdDetail"), 24);
    bdDetail->frame.sides = Qt::BottomEdge;
    lblGrp = Cell(bdDetail, QStringLiteral("lblGrp"), {4, 0, kGrpW - 8, 24}, Qt::AlignLeft);
    lblTheo = Cell(bdDetail, QStringLiteral("lblTheo"), {colX(0) + 4, 0, kColW - 8, 24}, Qt::AlignRight);
    lblReel = Cell(bdDetail, QStringLiteral("lblReel"), {colX(1) + 4, 0, kColW - 8, 24}, Qt::AlignRight);
    lblEcart = Cell(bdDetail, QStringLiteral("lblEcart"), {colX(2) + 4, 0, kColW - 8, 24}, Qt::AlignRight);
    AddRules(bdDetail, QStringLiteral("shpRule"), {0, colX(0), colX(1), colX(2), kRight});

    bdSummary = r.addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), 36);
    bdSummary->addShape(QStringLiteral("shpTotal"), {0, 6, kRight, 26})->pen = QPen(Qt::black, 2);
    Cell(bdSummary, QStringLiteral("lblTotGenTitre"), {4, 6, kGrpW - 8, 26}, Qt::AlignLeft, QStringLiteral("Total Général : "),
         10, true);
    lblTotTheo = Cell(bdSummary, QStringLiteral("lblTotTheo"), {colX(0) + 4, 6, kColW - 8, 26}, Qt::AlignRight, {}, 10, true);
    lblTotReel = Cell(bdSummary, QStringLiteral("lblTotReel"), {colX(1) + 4, 6, kColW - 8, 26}, Qt::AlignRight, {}, 10, true);
    lblTotEcart = Cell(bdSummary, QStringLiteral("lblTotEcart"), {colX(2) + 4, 6, kColW - 8, 26}, Qt::AlignRight, {}, 10, true);

    r.BeforePrint = [this](rpt::Report &, bool &) { RptRecette_JBeforePrint(); };
    bdTitle->BeforePrint = [this](rpt::Band &, bool &) { FillHeading(heading, DateD, lastDay()); };
    bdDetail->BeforePrint = [this](rpt::Band &, bool &) { bdDetailBeforePrint(); };
    // The general line comes from the totals that were read with the groups, not from adding up
    // the printed lines.
    bdSummary->BeforePrint = [this](rpt::Band &, bool &) {
        lblTotTheo->caption = MoneyText(m_takings.total.sales);
        lblTotReel->caption = MoneyText(m_takings.total.payments);
        lblTotEcart->caption = MoneyText(m_takings.total.difference());
    };
    r.AfterPrint = r.AfterPreview = [this](rpt::Report &) { qGrp.clear(); };
}

void TfrmRptRecette_J::RptRecette_JBeforePrint()
{
    // Every figure is of the period the heading names (one day from the index window).
    m_takings = TakingsOf(DM->db(), DateD, lastDay());
    // The rows follow the order of m_takings.groups, on which bdDetailBeforePrint relies.
    QList<QStringList> rows;
    for (const GroupTakings &g : m_takings.groups)
        rows.append({QString::number(g.group)});
    qGrp.setFields({QStringLiteral("ID_GRP_POMPISTE")});
    qGrp.setRows(rows);
}

void TfrmRptRecette_J::bdDetailBeforePrint()
{
    // The record number of qGrp is the index into the groups, so its rows must not be sorted or
    // filtered apart from that list.
    const GroupTakings &g = m_takings.groups.at(qGrp.recNo());
    lblGrp->caption = Lookups(DM->db()).AttendantGroupLabel(int(g.group));
    lblTheo->caption = MoneyText(g.figures.sales);
    lblReel->caption = MoneyText(g.figures.payments);
    lblEcart->caption = MoneyText(g.figures.difference());
}

// The dates go in before Preview, because the print events read them. The window is a local object
// and ends with the handler.
REGISTER_REPORT("mnPrintRecette_J", [](QWidget *owner, const WindowRegistry::ReportRequest &r) {
    TfrmRptRecette_J w(owner);
    w.DateD = r.from;
    w.DateF = r.to;
    w.RptRecette_J->Preview();
});
