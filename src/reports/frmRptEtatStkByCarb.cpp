/*
 * Prints the fuels with their stock at StockDate and, beside each, its tanks and their quantities.
 * The fuels in qCarb drive the detail band; after that band prints, its AfterPrint sets the fuel's
 * captions and loads its tanks into qCuve, which the sub-detail band then goes through line by
 * line. The captions and qCuve are shared between these handlers, so the order of the events
 * matters. StockDate must be set before printing.
 */
#include "reports/frmRptEtatStkByCarb.h"
#include "rules/Stock.h"

#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/db/Query.h"

TfrmRptEtatStkByCarb::TfrmRptEtatStkByCarb(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("frmRptEtatStkByCarb"));
    RptEtatStkByCarb = createReport(QStringLiteral("RptEtatStkByCarb"), QStringLiteral("Etat des stocks carburant"), 10, 10, 15, 10);
    const qreal width = RptEtatStkByCarb->printableWidth();

    pgHeader = RptEtatStkByCarb->addBand(rpt::BandKind::PageHeader, QStringLiteral("pgHeader"), 110);
    Heading = AddHeading(pgHeader, width, QStringLiteral("lblStatut"), QStringLiteral("Etat des stocks carburant"),
                         QStringLiteral("lDate"));
    rpt::Shape *box = pgHeader->addShape(QStringLiteral("HeaderShape"), {0, 80, width, 24});
    box->brush = QColor(230, 230, 230);
    // Fuel and its total, then, after a space, tank and its quantity.
    const QRectF columns[] = {{0, 0, 200, 20}, {200, 0, 130, 20}, {360, 0, width - 500, 20}, {width - 140, 0, 140, 20}};
    const char *titles[] = {"Carburant", "Qté total ", "Cuve", "Quantité"};
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft, Qt::AlignHCenter};
    for (int c = 0; c < 4; ++c)
        AddCell(pgHeader, QStringLiteral("lHead%1").arg(c + 1), columns[c].translated(0, 82),
                QString::fromUtf8(titles[c]), aligns[c], ReportFont(10, true));

    // This thin band holds no text: it leaves a little space between fuels, and its AfterPrint
    // prepares the tank lines that follow.
    DetBand = RptEtatStkByCarb->addBand(rpt::BandKind::Detail, QStringLiteral("DetBand"), 4);
    DetBand->AfterPrint = [this](rpt::Band &, bool) { DetBandAfterPrint(); };

    SubDetail = RptEtatStkByCarb->addSubDetail(QStringLiteral("SubDetail"), 24, &qCuve, DetBand);
    // Reuses the heading rectangles so values stay under their titles. The tank column ends at 360
    // + (width - 500) = width - 140, just where the quantity begins.
    auto cell = [&](int c) { return columns[c].translated(0, 2); };
    lCarb = AddCell(SubDetail, QStringLiteral("lCarb"), cell(0), {}, Qt::AlignLeft, ReportFont(12, true));
    lQteCarb = AddCell(SubDetail, QStringLiteral("lQteCarb"), cell(1), {}, Qt::AlignRight, ReportFont(12, true));
    lCuve = AddCell(SubDetail, QStringLiteral("lCuve"), cell(2), {}, Qt::AlignLeft, ReportFont(10, true));
    lQteCuve = AddCell(SubDetail, QStringLiteral("lQteCuve"), cell(3), {}, Qt::AlignHCenter, ReportFont(10, true));
    SubDetail->BeforePrint = [this](rpt::Band &, bool &) { SubDetailBeforePrint(); };
    SubDetail->AfterPrint = [this](rpt::Band &, bool) { SubDetailAfterPrint(); };
    GroupFooter = SubDetail->addFooter(QStringLiteral("GroupFooter"), 6);
    GroupFooter->addShape(QStringLiteral("FooterLine"), {0, 3, width, 1}, rpt::Shape::HorLine);

    RptEtatStkByCarb->dataSource = &qCarb;
    RptEtatStkByCarb->BeforePrint = [this](rpt::Report &, bool &) { RptEtatStkByCarbBeforePrint(); };
    RptEtatStkByCarb->AfterPrint = [this](rpt::Report &) { RptEtatStkByCarbAfterPrint(); };
}

TfrmRptEtatStkByCarb::~TfrmRptEtatStkByCarb() = default;

void TfrmRptEtatStkByCarb::RptEtatStkByCarbBeforePrint()
{
    Heading.company->caption = CompanyName();
    lDate->caption = QStringLiteral("Au ") + DateToStr(StockDate);
    qCarb.open(Query(DM->db(), QStringLiteral("SELECT * FROM T_CARB ORDER BY NO_ORD")).open());
    // DetBandAfterPrint appends its values in this field order, so the two must change together.
    qCuve.setFields({QStringLiteral("LIBELLE"), QStringLiteral("QT_ST")});
    qCuve.clear();
}

void TfrmRptEtatStkByCarb::DetBandAfterPrint()
{
    const int fuel = int(qCarb.dataSet().field(QStringLiteral("ID_CARB")).asInteger());
    lCarb->caption = qCarb.text(QStringLiteral("LIBELLE"));
    // Worked out for StockDate, whereas the tank quantities below are read as stored in T_CUVE, so
    // for a past date the tanks need not add up to this total.
    lQteCarb->caption = QString::number(Stock(DM->db()).FuelStockAt(fuel, StockDate, ExerciseYear));

    Query q(DM->db(), QStringLiteral("SELECT * FROM T_CUVE WHERE ID_CARB=:ID_CARB ORDER BY LIBELLE"));
    q.setParam(QStringLiteral("ID_CARB"), fuel);
    DataSet tanks = q.open();
    // Without this, the previous fuel's tanks would print again under the current one.
    qCuve.clear();
    for (tanks.first(); !tanks.eof(); tanks.next())
        qCuve.append({tanks.field(QStringLiteral("LIBELLE")).asString(), tanks.field(QStringLiteral("QT_ST")).asString()});
    // A fuel without tanks still prints its line.
    if (qCuve.recordCount() == 0)
        qCuve.append({QString(), QString()});
}

void TfrmRptEtatStkByCarb::SubDetailBeforePrint()
{
    lCuve->caption = qCuve.text(QStringLiteral("LIBELLE"));
    lQteCuve->caption = qCuve.text(QStringLiteral("QT_ST"));
}

// Runs after each tank line, so the captions set by DetBandAfterPrint last for one line and stay
// blank until the next fuel sets them again.
void TfrmRptEtatStkByCarb::SubDetailAfterPrint()
{
    // The fuel's name and total print on its first line only.
    lCarb->caption.clear();
    lQteCarb->caption.clear();
}

void TfrmRptEtatStkByCarb::RptEtatStkByCarbAfterPrint()
{
    // The next run opens the fuels again and resets the tank rows in the report's BeforePrint.
    qCarb.dataSet().close();
    qCuve.clear();
}
