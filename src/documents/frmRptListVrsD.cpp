/*
 * Builds the printed list of one partner's payments over a period. The constructor lays out the
 * bands once and hooks the report to the handlers below; partner, period and ManualOnly are read
 * only when printing starts, so they must be set after construction and before the print. The
 * handler run before the print opens the query and fills the captions, the detail band then
 * numbers and filters each row, and the handler run after it closes the rows. The detail band and
 * the total share printsRow, which judges the row that qVrs currently stands on.
 */
#include "documents/frmRptListVrsD.h"

#include "session/DataModule.h"
#include "kernel/db/Query.h"
#include "reports/ReportParts.h"
#include "documents/Payments.h"

namespace {

// Shared by the row amounts and the total, so both show groups of three digits and two decimals.
const char *const TotalMask = "### ### ### ##0.00";

} // namespace

TfrmRptListVrsD::TfrmRptListVrsD(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("frmRptListVrsD"));
    RptListVrsD = createReport(QStringLiteral("RptListVrsD"), QStringLiteral("Listing des versements"), 10, 10, 15, 10);
    // The observations column takes what the three fixed columns leave: on a width of 700 it gets
    // 700 - 40 - 90 - 150 = 420, starts at 130, and the amounts start at 550. A printable width of
    // 280 or less would leave it no room.
    const qreal width = RptListVrsD->printableWidth();
    // Columns: number, date, observations, amount.
    const qreal noW = 40, dateW = 90, amountW = 150, obsW = width - noW - dateW - amountW;
    const qreal dateX = noW, obsX = dateX + dateW, amountX = obsX + obsW;

    pgHeader = RptListVrsD->addBand(rpt::BandKind::PageHeader, QStringLiteral("pgHeader"), 128);
    QFont company = ReportFont(10, true);
    company.setUnderline(true);
    lblStatut = AddMiddleText(pgHeader, QStringLiteral("lblStatut"), {0, 0, width * 0.7, 18}, {}, company);
    QFont title = ReportFont(14, true);
    title.setUnderline(true);
    lTitre = AddMiddleText(pgHeader, QStringLiteral("lTitre"), {0, 24, width, 26}, {}, title, Qt::AlignHCenter);
    lPeriode = AddMiddleText(pgHeader, QStringLiteral("lPeriode"), {0, 54, width, 18}, {}, ReportFont(10, true), Qt::AlignHCenter);
    lClFr = AddMiddleText(pgHeader, QStringLiteral("lClFr"), {0, 78, width, 18}, {}, ReportFont(10, true));
    rpt::Shape *strip = pgHeader->addShape(QStringLiteral("HeaderShape"), {0, 104, width, 22});
    strip->brush = QColor(220, 220, 220);
    const QFont head = ReportFont(9, true);
    AddMiddleText(pgHeader, QStringLiteral("lNoCap"), {2, 104, noW - 4, 22}, QStringLiteral("No"), head, Qt::AlignHCenter);
    AddMiddleText(pgHeader, QStringLiteral("lDateCap"), {dateX, 104, dateW, 22}, QStringLiteral("Date"), head, Qt::AlignHCenter);
    AddMiddleText(pgHeader, QStringLiteral("lObsCap"), {obsX + 6, 104, obsW - 12, 22}, QStringLiteral("Observations"), head);
    AddMiddleText(pgHeader, QStringLiteral("lMontantCap"), {amountX, 104, amountW - 4, 22}, QStringLiteral("Montant  "), head,
         Qt::AlignRight);

    DetBand = RptListVrsD->addBand(rpt::BandKind::Detail, QStringLiteral("DetBand"), 20);
    lNo = AddMiddleText(DetBand, QStringLiteral("lNo"), {2, 1, noW - 4, 18}, {}, ReportFont(9), Qt::AlignHCenter);
    // DATE_VRS is an alias that both queries give to their own date column, so this one band
    // serves customers and suppliers.
    qrDate = DetBand->addDBText(QStringLiteral("qrDate"), {dateX, 1, dateW, 18}, QStringLiteral("DATE_VRS"),
                                QStringLiteral("dd/mm/yyyy"));
    qrDate->alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    qrLibelle = DetBand->addDBText(QStringLiteral("qrLibelle"), {obsX + 6, 1, obsW - 12, 18}, QStringLiteral("LIBELLE"));
    qrLibelle->alignment = Qt::AlignLeft | Qt::AlignVCenter;
    qrMontant = DetBand->addDBText(QStringLiteral("qrMontant"), {amountX, 1, amountW - 12, 18}, QStringLiteral("MONTANT"),
                                   QLatin1String(TotalMask));
    qrMontant->alignment = Qt::AlignRight | Qt::AlignVCenter;
    for (rpt::TextElement *e : std::initializer_list<rpt::TextElement *>{qrDate, qrLibelle})
        e->font = ReportFont(9);
    qrMontant->font = ReportFont(9, true);
    DetBand->BeforePrint = [this](rpt::Band &, bool &print) { DetBandBeforePrint(print); };

    bdSummary = RptListVrsD->addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), 36);
    bdSummary->addShape(QStringLiteral("SummaryRule"), {0, 2, width, 1}, rpt::Shape::HorLine);
    // The box starts 110 left of the amount column and is 110 wider than it, so its right edge
    // falls on the printable width.
    rpt::Shape *totalBox = bdSummary->addShape(QStringLiteral("TotalShape"), {amountX - 110, 8, amountW + 110, 24});
    totalBox->brush = QColor(220, 220, 220);
    AddMiddleText(bdSummary, QStringLiteral("lTotal"), {amountX - 104, 8, 100, 24}, QStringLiteral("Total : "), ReportFont(10, true));
    qrTotal = bdSummary->addExpr(QStringLiteral("qrTotal"), {amountX, 8, amountW - 12, 24}, QStringLiteral("SUM(MONTANT)"),
                                 QLatin1String(TotalMask));
    qrTotal->font = ReportFont(10, true);
    qrTotal->alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Only what prints is added up, so the total matches the rows when some are left out.
    qrTotal->sumOf = [this] { return printsRow() ? qVrs.amount(QStringLiteral("MONTANT")) : ::Amount(); };

    pgFooter = AddPageNumberFooter(RptListVrsD, QStringLiteral("pgFooter"), width);

    // The source is attached while still closed; its rows exist only once RptListVrsDBeforePrint
    // has opened it.
    RptListVrsD->dataSource = &qVrs;
    RptListVrsD->BeforePrint = [this](rpt::Report &, bool &) { RptListVrsDBeforePrint(); };
    RptListVrsD->AfterPrint = [this](rpt::Report &) { RptListVrsDAfterPrint(); };
}

TfrmRptListVrsD::~TfrmRptListVrsD() = default;

void TfrmRptListVrsD::RptListVrsDBeforePrint()
{
    // The form can print more than once, and each run numbers from 1.
    m_count = 0;
    // The manual mark of the current layout: ID_FACT -1 on customer payments (FVCR has no
    // ID there), an empty ID on supplier payments.
    Query q(DM->db(), customer()
                          ? QStringLiteral("SELECT A.DATE_VCR AS DATE_VRS, A.MONTANT, A.LIBELLE, A.ID_FACT, B.NOM FROM FVCR A "
                                           "LEFT JOIN FCL B ON A.ID_CLIENT=B.ID_CLIENT WHERE (A.ID_CLIENT=:ID_PART) AND "
                                           "(A.DATE_VCR BETWEEN :DATED AND :DATEF) ORDER BY A.DATE_VCR")
                          : QStringLiteral("SELECT A.DATE_VFR AS DATE_VRS, A.MONTANT, A.LIBELLE, A.ID, B.NOM FROM FVFR A "
                                           "LEFT JOIN FFR B ON A.ID_FOUR=B.ID_FOUR WHERE (A.ID_FOUR=:ID_PART) AND "
                                           "(A.DATE_VFR BETWEEN :DATED AND :DATEF) ORDER BY A.DATE_VFR"));
    q.setParam(QStringLiteral("ID_PART"), PartnerId);
    q.setParam(QStringLiteral("DATED"), FirstDay);
    q.setParam(QStringLiteral("DATEF"), LastDay);
    qVrs.open(q.open());

    lblStatut->caption = CompanyName();
    lTitre->caption = customer() ? QStringLiteral("Listing des Versements Clients")
                                 : QStringLiteral("Listing des Versements aux Fournisseurs");
    lPeriode->caption = PeriodLine(FirstDay, LastDay);
    // The query still runs with -1 as the partner; only the caption line is left blank.
    if (PartnerId == -1)
        lClFr->caption.clear();
    else
        lClFr->caption = (customer() ? QStringLiteral("Versements de : ") : QStringLiteral("Versements à : ")) + PartnerName;
}

// Called for the total as well as for the band, so it must stay free of side effects such as
// counting.
bool TfrmRptListVrsD::printsRow()
{
    // A zero payment is left out whatever ManualOnly says.
    if (qVrs.amount(QStringLiteral("MONTANT")) == ::Amount())
        return false;
    if (!ManualOnly)
        return true;
    // The side selects both the mark's column and the way its value is judged, so the two calls
    // must get the same one.
    const PaymentSide side = customer() ? PaymentSide::Customer : PaymentSide::Supplier;
    return !IsGeneratedPayment(side, qVrs.dataSet().field(PaymentColumnsOf(side).mark));
}

void TfrmRptListVrsD::DetBandBeforePrint(bool &printBand)
{
    ++m_count;
    lNo->caption = QString::number(m_count);
    printBand = printsRow();
}

void TfrmRptListVrsD::RptListVrsDAfterPrint()
{
    qVrs.dataSet().close();
}
