#include "reports/frmRptRecette_J.h"
#include "rules/Lookups.h"

#include "ui/DataModule.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"

using namespace station_report;

namespace {

constexpr qreal kGrpW = 280, kColW = 146;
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
    heading.lblTitre->rect.setWidth(kRight);
    heading.lblPeriode->rect.setWidth(kRight);
    AddHeadings(bdTitle, 80, 26,
                {{"lblPompistes", QStringLiteral("Pompistes"), 0, kGrpW},
                 {"lblRecTheo", QStringLiteral("Recette théorique "), colX(0), kColW},
                 {"lblRecReel", QStringLiteral("Recette réelle "), colX(1), kColW},
                 {"lblEcartCol", QStringLiteral("Ecart "), colX(2), kColW}},
                Qt::white);

    qGrp.open(DataSet());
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
    bdSummary->BeforePrint = [this](rpt::Band &, bool &) {
        lblTotTheo->caption = MoneyText(m_theo);
        lblTotReel->caption = MoneyText(m_reel);
        lblTotEcart->caption = MoneyText(m_ecart);
    };
    r.AfterPrint = r.AfterPreview = [this](rpt::Report &) { qGrp.open(DataSet()); };
}

void TfrmRptRecette_J::RptRecette_JBeforePrint()
{
    m_theo = m_reel = m_ecart = Amount();
    // Every figure is of the period the heading names (one day from the index window).
    // A group that only handed money in is listed too: the money it brought belongs in the
    // takings and in their total.
    Query q(DM->db(), QStringLiteral("SELECT ID_GRP_POMPISTE FROM F_INDEX WHERE (QTE <> 0) AND "
                                     "      (DATE_IDX BETWEEN :DATE_D AND :DATE_F) "
                                     "UNION SELECT ID_GRP_POMPISTE FROM VCR_P WHERE DATE_VCR BETWEEN :DATE_D AND :DATE_F "
                                     "ORDER BY 1"));
    q.setParam(QStringLiteral("DATE_D"), DateD);
    q.setParam(QStringLiteral("DATE_F"), lastDay());
    qGrp.open(q.open());
}

void TfrmRptRecette_J::bdDetailBeforePrint()
{
    const qint64 group = qGrp.dataSet().field(QStringLiteral("ID_GRP_POMPISTE")).asInteger();
    lblGrp->caption = Lookups(DM->db()).AttendantGroupLabel(int(group));

    Query paid(DM->db(), QStringLiteral("SELECT SUM(MONTANT) AS TOT_VCR FROM VCR_P WHERE (ID_GRP_POMPISTE=:ID_GRP) AND "
                                        "      (DATE_VCR BETWEEN :DATE_D AND :DATE_F)"));
    Query sold(DM->db(), QStringLiteral("SELECT SUM(QTE * P_UNIT) AS TOT_IDX FROM F_INDEX WHERE ID_GRP_POMPISTE=:ID_GRP AND "
                                        "      (DATE_IDX BETWEEN :DATE_D AND :DATE_F)"));
    for (Query *q : {&paid, &sold}) {
        q->setParam(QStringLiteral("ID_GRP"), group);
        q->setParam(QStringLiteral("DATE_D"), DateD);
        q->setParam(QStringLiteral("DATE_F"), lastDay());
    }
    const Amount reel = paid.open().field(QStringLiteral("TOT_VCR")).asAmount();
    const Amount theo = sold.open().field(QStringLiteral("TOT_IDX")).asAmount();
    lblTheo->caption = MoneyText(theo);
    lblReel->caption = MoneyText(reel);
    lblEcart->caption = MoneyText(theo - reel);
    m_theo += theo;
    m_reel += reel;
    m_ecart += theo - reel;
}

REGISTER_REPORT("mnPrintRecette_J", [](QWidget *owner, const WindowRegistry::ReportRequest &r) {
    TfrmRptRecette_J w(owner);
    w.DateD = r.from;
    w.DateF = r.to;
    w.RptRecette_J->Preview();
});
