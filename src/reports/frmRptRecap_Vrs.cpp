/*
 * Prints what the attendant groups handed in from DateD to DateF, one line per group, with a
 * general total below. The constructor places the labels once and hooks up the print events; the
 * handlers then change captions, positions and alignment. Before printing, the groups are queried
 * into qGrp, which drives the detail band. The detail handler reads a group's sums and adds them
 * to m_handIns, and the summary handler totals that list, so it has to run after the detail lines.
 * The dates and IdGrp must be set before printing starts.
 */
#include "reports/frmRptRecap_Vrs.h"
#include "rules/Lookups.h"
#include "rules/PaymentsRegister.h"

#include "session/DataModule.h"
#include "kernel/db/Query.h"

using namespace station_report;

namespace {

// Columns, left to right: attendants, cash, card terminal, vouchers, deferred, cheques, total.
constexpr qreal kNameW = 180, kKindW = 92, kCashW = 100;
// A column starts where the one to its left ends: cash at 180, card terminal at 280, vouchers at
// 372, deferred at 464, cheques at 556, total at 648, with the right edge at 744. Changing one
// width moves whatever stands to its right.
constexpr qreal kCashX = kNameW, kTpeX = kCashX + kCashW, kTacX = kTpeX + kKindW, kTermX = kTacX + kKindW,
                kChequeX = kTermX + kKindW, kTotalX = kChequeX + kKindW, kTotalW = 96, kRight = kTotalX + kTotalW;
// Where each payment kind prints, by TYPE_VCR.
constexpr qreal kKindX[5] = {kCashX, kTacX, kTermX, kChequeX, kTpeX};
constexpr qreal kindWidth(int kind) { return kind == 0 ? kCashW : kKindW; }
constexpr qreal kLine = 34;

} // namespace

TfrmRptRecap_Vrs::TfrmRptRecap_Vrs(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("frmRptRecap_Vrs"));
    RptRecap_Vrs = createReport(QStringLiteral("RptRecap_Vrs"), QStringLiteral("Récap. des versements pompistes"), 5, 5, 8, 5);
    rpt::Report &r = *RptRecap_Vrs;

    pgHeader = r.addBand(rpt::BandKind::PageHeader, QStringLiteral("pgHeader"), 114);
    heading = AddHeading(pgHeader, QStringLiteral("Récap. des versements"));
    // The two attendants of a group print one above the other, under their two headings.
    AddHeadings(pgHeader, 78, 34,
                {{"lblPompisteCol", QStringLiteral("Pompiste Pompiste"), 0, kNameW},
                 {"lblEspeces", QStringLiteral("Espèces"), kCashX, kCashW},
                 {"lblTpe", QStringLiteral("T.P.E"), kTpeX, kKindW},
                 {"lblTacs", QStringLiteral("TACS"), kTacX, kKindW},
                 {"lblTerme", QStringLiteral("Terme"), kTermX, kKindW},
                 {"lblCheque", QStringLiteral("Chèque"), kChequeX, kKindW},
                 {"lblMontantCol", QStringLiteral("Montant "), kTotalX, kTotalW}});
    auto *names = r.find<rpt::Label>(QStringLiteral("lblPompisteCol"));
    // Narrowed to 70 and centred in the name column of 180, so the label starts at 55.
    names->rect = QRectF((kNameW - 70) / 2, 78, 70, 34);

    // The source starts on an empty set; RptRecap_VrsBeforePrint puts the real groups in.
    qGrp.open(DataSet());
    r.dataSource = &qGrp;
    bdDetail = r.addBand(rpt::BandKind::Detail, QStringLiteral("bdDetail"), kLine);
    bdDetail->frame.sides = Qt::BottomEdge;
    lblPompiste1 = Cell(bdDetail, QStringLiteral("lblPompiste1"), {4, 1, kNameW - 8, 16}, Qt::AlignLeft);
    lblPompiste2 = Cell(bdDetail, QStringLiteral("lblPompiste2"), {4, 17, kNameW - 8, 16}, Qt::AlignLeft);
    for (int k = 0; k < 5; ++k)
        lblKind[k] = Cell(bdDetail, QStringLiteral("lblKind%1").arg(k), {kKindX[k] + 4, 0, kindWidth(k) - 8, kLine}, Qt::AlignRight);
    lblMontant = Cell(bdDetail, QStringLiteral("lblMontant"), {kTotalX + 4, 0, kTotalW - 8, kLine}, Qt::AlignRight, {}, 9, true);
    AddRules(bdDetail, QStringLiteral("shpRule"), {0, kCashX, kTpeX, kTacX, kTermX, kChequeX, kTotalX, kRight});

    bdSummary = r.addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), 34);
    auto *box = bdSummary->addShape(QStringLiteral("shpTotal"), {0, 4, kRight, 26});
    box->brush = HeadingGrey;
    Cell(bdSummary, QStringLiteral("lblTotGenTitre"), {4, 4, kNameW - 8, 26}, Qt::AlignLeft, QStringLiteral("Total Général "), 9, true);
    for (int k = 0; k < 5; ++k)
        lblTotKind[k] = Cell(bdSummary, QStringLiteral("lblTotKind%1").arg(k), {kKindX[k] + 4, 4, kindWidth(k) - 8, 26},
                             Qt::AlignRight, {}, 9, true);
    lblTotMontant = Cell(bdSummary, QStringLiteral("lblTotMontant"), {kTotalX + 4, 4, kTotalW - 8, 26}, Qt::AlignRight, {}, 9, true);

    r.BeforePrint = [this](rpt::Report &, bool &) { RptRecap_VrsBeforePrint(); };
    bdDetail->BeforePrint = [this](rpt::Band &, bool &print) { bdDetailBeforePrint(print); };
    bdSummary->BeforePrint = [this](rpt::Band &, bool &print) { bdSummaryBeforePrint(print); };
    // One handler serves both the end of a print and the end of a preview. Emptying the source is
    // harmless to the next run, which queries the groups again.
    r.AfterPrint = r.AfterPreview = [this](rpt::Report &) { qGrp.open(DataSet()); };
}

void TfrmRptRecap_Vrs::RptRecap_VrsBeforePrint()
{
    FillHeading(heading, DateD, DateF);
    // Without this, a second run would add its groups to those of the first and count them twice
    // in the general line.
    m_handIns.clear();
    // The left join keeps a group whose first attendant has no match in T_POMPISTE. The row brings
    // the first name alone; bdDetailBeforePrint looks up the second.
    QString sql = QStringLiteral("SELECT ID_GRP, ID_POMPISTE_1,        ID_POMPISTE_2, NOM FROM T_GRP_POMPISTE "
                                 "LEFT JOIN T_POMPISTE ON ID_POMPISTE_1= ID_POMPISTE ");
    sql += IdGrp < 1 ? QStringLiteral("ORDER BY NOM") : QStringLiteral("WHERE ID_GRP=:ID_GRP");
    Query q(DM->db(), sql);
    // Bound under the same condition that put :ID_GRP into the text.
    if (IdGrp >= 1)
        q.setParam(QStringLiteral("ID_GRP"), IdGrp);
    qGrp.open(q.open());
}

void TfrmRptRecap_Vrs::bdDetailBeforePrint(bool &print)
{
    const DataSet &g = qGrp.dataSet();
    // The labels are shared by all the lines, so they go back to a centred dash first. A kind
    // without an amount then keeps the dash instead of the previous group's figure.
    for (rpt::Label *cell : lblKind) {
        cell->caption = QStringLiteral("-");
        cell->alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    }

    lblPompiste1->caption = g.field(QStringLiteral("NOM")).asString().trimmed();
    const qint64 second = g.field(QStringLiteral("ID_POMPISTE_2")).asInteger();
    // One attendant: the name stands in the middle of the line.
    lblPompiste1->rect.moveTop(second <= 0 ? 9 : 1);
    lblPompiste2->caption = second <= 0 ? QString() : Lookups(DM->db()).AttendantName(int(second));

    const GroupHandIn handIn = GroupHandInOf(DM->db(), g.field(QStringLiteral("ID_GRP")).asInteger(), DateD, DateF);
    for (int k = 0; k < PaymentKinds; ++k)
        if (const std::optional<Amount> &amount = handIn.byKind[size_t(k)]) {
            lblKind[k]->caption = MoneyText(*amount);
            lblKind[k]->alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    lblMontant->caption = MoneyText(handIn.total);
    // The hand-in is kept below whether or not its line prints, so RecapGeneralLine receives the
    // groups of unprinted lines too.
    print = PrintsInRecap(handIn);
    m_handIns.append(handIn);
}

void TfrmRptRecap_Vrs::bdSummaryBeforePrint(bool &print)
{
    // A run for one group has no general line: with IdGrp 7 the band is dropped, with -1 it
    // prints.
    print = IdGrp <= 0;
    const RecapTotals totals = RecapGeneralLine(m_handIns);
    for (int k = 0; k < PaymentKinds; ++k)
        lblTotKind[k]->caption = MoneyText(totals.byKind[size_t(k)]);
    lblTotMontant->caption = MoneyText(totals.total);
}
