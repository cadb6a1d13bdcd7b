/*
 * Prints expense totals by family from two nested data sets. qTotDep drives the detail band with
 * one row per family, and for each row DetBandBeforePrint opens in qDep the expenses that the
 * sub-detail band then runs through. FamilyId narrows the run to one family and WithDetail turns
 * the inner list on; both, like the two dates, must be set before printing. The data sets are
 * opened when the report starts and closed when it ends.
 */
#include "reports/frmrptListRD.h"

#include "controls/QRRoundRect.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/db/Query.h"

namespace {

// Shared by the family totals and the general total, so that both print in the same form.
const char *const TotalMask = "### ### ### ##0.00";

} // namespace

// The family total, the expense amounts and the general total all start at width - 157 and are 150
// wide, so their right edges meet at width - 7. Change the three together.
TfrmrptListRD::TfrmrptListRD(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("frmrptListRD"));
    rptListRD = createReport(QStringLiteral("rptListRD"), QStringLiteral("Listing des Recettes et Dépenses"), 10, 5, 15, 10);
    const qreal width = rptListRD->printableWidth();

    pgHeader = rptListRD->addBand(rpt::BandKind::PageHeader, QStringLiteral("pgHeader"), 84);
    Heading = AddHeading(pgHeader, width, QStringLiteral("lblStatut"), QStringLiteral("Listing des Dépenses"),
                         QStringLiteral("lPeriode"));

    DetBand = rptListRD->addBand(rpt::BandKind::Detail, QStringLiteral("DetBand"), 30);
    const QColor grey(230, 230, 230);
    rrFamille = AddRoundBox(DetBand, QStringLiteral("rrFamille"), {0, 4, width - 170, 22}, grey);
    lFamille = AddCell(DetBand, QStringLiteral("lFamille"), {2, 4, width - 180, 22}, {}, Qt::AlignLeft, ReportFont(10, true));
    rrTotFam = AddRoundBox(DetBand, QStringLiteral("rrTotFam"), {width - 160, 4, 160, 22}, grey);
    // TOT_DEP is the alias given to the sum in both totals queries; the general total's expression
    // uses it too.
    qrTotFam = DetBand->addDBText(QStringLiteral("qrTotFam"), {width - 157, 4, 150, 22}, QStringLiteral("TOT_DEP"),
                                  QLatin1String(TotalMask));
    qrTotFam->font = ReportFont(10, true);
    qrTotFam->alignment = Qt::AlignRight | Qt::AlignVCenter;
    DetBand->BeforePrint = [this](rpt::Band &, bool &) { DetBandBeforePrint(); };

    // Tied to DetBand as its inner list: qDep must hold the current family's expenses by the time
    // these lines are printed, which DetBandBeforePrint sees to.
    SubDetail = rptListRD->addSubDetail(QStringLiteral("SubDetail"), 18, &qDep, DetBand);
    qrDateDep = SubDetail->addDBText(QStringLiteral("qrDateDep"), {20, 1, 90, 16}, QStringLiteral("DATE_DEP"),
                                     QStringLiteral("dd/mm/yyyy"));
    qrLibelle = SubDetail->addDBText(QStringLiteral("qrLibelle"), {120, 1, width - 290, 16}, QStringLiteral("LIBELLE"));
    lMontant = SubDetail->addLabel(QStringLiteral("lMontant"), {width - 157, 1, 150, 16});
    lMontant->alignment = Qt::AlignRight;
    for (rpt::TextElement *e : std::initializer_list<rpt::TextElement *>{qrDateDep, qrLibelle, lMontant})
        e->font = ReportFont(9);
    SubDetail->BeforePrint = [this](rpt::Band &, bool &) { SubDetailBeforePrint(); };

    bdSummary = rptListRD->addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), 34);
    bdSummary->addShape(QStringLiteral("SummaryRule"), {0, 4, width, 1}, rpt::Shape::HorLine);
    lTotGen = AddCell(bdSummary, QStringLiteral("lTotGen"), {width - 360, 10, 200, 20}, QStringLiteral("TOTAL GENERAL "),
                      Qt::AlignRight, ReportFont(10, true));
    // Adds up the family totals, not the single expenses, so it comes out the same with or without
    // the detail.
    qrTotGen = bdSummary->addExpr(QStringLiteral("qrTotGen"), {width - 157, 10, 150, 20}, QStringLiteral("SUM(TOT_DEP)"),
                                  QLatin1String(TotalMask));
    qrTotGen->font = ReportFont(10, true);
    qrTotGen->alignment = Qt::AlignRight | Qt::AlignVCenter;

    pgFooter = AddPageNumberFooter(rptListRD, QStringLiteral("pgFooter"), width);

    rptListRD->dataSource = &qTotDep;
    rptListRD->BeforePrint = [this](rpt::Report &, bool &) { rptListRDBeforePrint(); };
    rptListRD->AfterPrint = [this](rpt::Report &) { rptListRDAfterPrint(); };
}

TfrmrptListRD::~TfrmrptListRD() = default;

// Sets up the bands for the options, then loads the family names and opens the totals.
void TfrmrptListRD::rptListRDBeforePrint()
{
    // With a single family the general total would only repeat that family's total, so the band is
    // left out.
    bdSummary->enabled = FamilyId == -1;
    SubDetail->enabled = WithDetail;
    Heading.company->caption = CompanyName();
    Heading.subtitle->caption = PeriodLine(FirstDay, LastDay);

    qFam.open(Query(DM->db(), QStringLiteral("SELECT * FROM FFAM_DEP ORDER BY LIBELLE")).open());
    // The names are held by id, so that FamilyLabel needs no query for each heading.
    m_families.clear();
    DataSet &families = qFam.dataSet();
    for (families.first(); !families.eof(); families.next())
        m_families.insert(families.field(QStringLiteral("ID_FAM")).asInteger(), families.field(QStringLiteral("LIBELLE")).asString());

    // A family without expenses in the period yields no row and so no heading. Expenses with a
    // null ID_FAM fall into one group: 100 and 50 in family 3 and 20 without a family give rows of
    // 150 and 20, and a general total of 170.
    Query totals(DM->db(), FamilyId == -1
                               ? QStringLiteral("SELECT ID_FAM, SUM(MONTANT) AS TOT_DEP FROM FDEP WHERE DATE_DEP BETWEEN "
                                                ":DATED AND :DATEF GROUP BY ID_FAM ORDER BY ID_FAM")
                               : QStringLiteral("SELECT ID_FAM, SUM(MONTANT) AS TOT_DEP FROM FDEP WHERE (ID_FAM=:ID_FAM) AND "
                                                "DATE_DEP BETWEEN :DATED AND :DATEF GROUP BY ID_FAM ORDER BY ID_FAM"));
    totals.setParam(QStringLiteral("DATED"), FirstDay);
    totals.setParam(QStringLiteral("DATEF"), LastDay);
    // The parameter is set only when the chosen SQL text contains it.
    if (FamilyId != -1)
        totals.setParam(QStringLiteral("ID_FAM"), FamilyId);
    qTotDep.open(totals.open());
    // Starts the inner list empty; it stays so for the whole run when WithDetail is false.
    qDep.open(DataSet());
}

QString TfrmrptListRD::FamilyLabel()
{
    const Field id = qTotDep.dataSet().field(QStringLiteral("ID_FAM"));
    return id.isNull() ? QStringLiteral("???") : m_families.value(id.asInteger(), QStringLiteral("???"));
}

// Runs once qTotDep stands on the family to print. It uses the same date bounds as the totals
// query, so the expenses listed add up to the total in the heading.
void TfrmrptListRD::DetBandBeforePrint()
{
    lFamille->caption = FamilyLabel();
    if (!WithDetail)
        return;
    // Expenses without a family form a group of their own: they are listed under it too.
    const bool noFamily = qTotDep.isNull(QStringLiteral("ID_FAM"));
    Query q(DM->db(), noFamily ? QStringLiteral("SELECT ID_FAM, DATE_DEP, LIBELLE, MONTANT FROM FDEP WHERE (ID_FAM IS NULL) "
                                                "AND DATE_DEP BETWEEN :DATED AND :DATEF ORDER BY DATE_DEP")
                               : QStringLiteral("SELECT ID_FAM, DATE_DEP, LIBELLE, MONTANT FROM FDEP WHERE (ID_FAM=:ID_FAM) "
                                                "AND DATE_DEP BETWEEN :DATED AND :DATEF ORDER BY DATE_DEP"));
    q.setParam(QStringLiteral("DATED"), FirstDay);
    q.setParam(QStringLiteral("DATEF"), LastDay);
    if (!noFamily)
        q.setParam(QStringLiteral("ID_FAM"), qTotDep.dataSet().field(QStringLiteral("ID_FAM")).asInteger());
    qDep.open(q.open());
}

// The amount is a plain label filled here from the current row of qDep, so that it goes through
// MoneyText; the date and the wording are bound to their fields.
void TfrmrptListRD::SubDetailBeforePrint()
{
    lMontant->caption = MoneyText(qDep.amount(QStringLiteral("MONTANT")));
}

// Closes the three sets once nothing more is to be printed; the next run opens them again in
// rptListRDBeforePrint. The names in m_families stay until that run clears them.
void TfrmrptListRD::rptListRDAfterPrint()
{
    for (rpt::DataSetSource *q : {&qFam, &qTotDep, &qDep})
        q->dataSet().close();
}
