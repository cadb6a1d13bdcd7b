/*
 * Prints a landscape table of a period with one row per day: litres sold for each fuel, then the
 * closing index of each pump, and below them the totals, prices, amounts and last readings. The
 * constructor creates a fixed stock of numbered columns and switches them off;
 * RptChif_AffBeforePrint reads the fuels and pumps and switches on and places the ones needed. No
 * dataset drives the rows: m_day walks from DateD to DateF, tested by RptChif_AffNeedData and
 * advanced by bdDetailBeforePrint. Both dates must be set before the preview starts.
 */
#include "reports/frmRptChif_Aff.h"

#include "session/DataModule.h"
#include "kernel/Format.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"
#include "reports/StationReport.h"
#include "rules/PaymentsRegister.h"
#include "rules/StationDay.h"

using namespace station_report;

// Builds every column the page can hold, since the fuels and pumps are known only when the report
// runs. Fuel columns get their final place here; pump columns wait at 0, because they start where
// the last fuel ends.
TfrmRptChif_Aff::TfrmRptChif_Aff(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("frmRptChif_Aff"));
    RptChif_Aff = createReport(QStringLiteral("RptChif_Aff"), QStringLiteral("Etat du chiffre d'affaire"), 8, 3, 8, 6);
    RptChif_Aff->orientation = QPageLayout::Landscape;
    const qreal width = RptChif_Aff->printableWidth();

    bdPageHeader = RptChif_Aff->addBand(rpt::BandKind::PageHeader, QStringLiteral("bdPageHeader"), 116);
    const TitleHeading heading = AddTitleHeading(bdPageHeader, width, 14);
    lblStatut = heading.statut;
    lTitle = heading.title;
    AddFrame(bdPageHeader, QStringLiteral("eRectDate"), {0, 64, 78, 50});
    AddText(bdPageHeader, QStringLiteral("lDate"), {2, 81, 74, 16}, QStringLiteral("Date"), Arial(9, true), Qt::AlignHCenter);
    // Column n starts after the 78 of the date: the first at 78, the third at 78 + 2 * FuelWidth.
    // The header, detail and summary loops repeat this formula and must agree for the frames to
    // line up. Elements are found later by prefix and number, so a renamed prefix has to change in
    // the handlers as well.
    for (int n = 1; n <= FuelColumns; ++n) {
        const qreal x = 78 + (n - 1) * FuelWidth;
        AddFrame(bdPageHeader, QStringLiteral("eRect_%1").arg(n), {x, 64, FuelWidth, 25});
        AddText(bdPageHeader, QStringLiteral("lCarb_%1").arg(n), {x + 2, 68, FuelWidth - 4, 16}, {}, Arial(9, true), Qt::AlignHCenter);
        AddFrame(bdPageHeader, QStringLiteral("eRectNbL_%1").arg(n), {x, 89, FuelWidth, 25});
        AddText(bdPageHeader, QStringLiteral("lNbL_%1").arg(n), {x + 2, 94, FuelWidth - 4, 16}, QStringLiteral("Nbres Litres"),
                Arial(8), Qt::AlignHCenter);
    }
    // The width is provisional: RptChif_AffBeforePrint stretches this frame and its heading over
    // the pumps found.
    eRectIndex = AddFrame(bdPageHeader, QStringLiteral("eRectIndex"), {0, 64, PumpWidth, 25});
    // Few pumps make a narrow block: the heading wraps inside its frame.
    lIndex = AddText(bdPageHeader, QStringLiteral("lIndex"), {0, 65, PumpWidth, 24}, {}, Arial(8, true), Qt::AlignHCenter);
    lIndex->wordWrap = true;
    for (int n = 1; n <= PumpColumns; ++n) {
        AddFrame(bdPageHeader, QStringLiteral("eRectCpt_%1").arg(n), {0, 89, PumpWidth, 25});
        AddText(bdPageHeader, QStringLiteral("lCpt_%1").arg(n), {0, 94, PumpWidth, 16}, {}, Arial(8, true), Qt::AlignHCenter);
    }

    bdDetail = RptChif_Aff->addBand(rpt::BandKind::Detail, QStringLiteral("bdDetail"), DayLine);
    AddFrame(bdDetail, QStringLiteral("dbRectDate"), {0, 0, 78, DayLine});
    dbDate = AddText(bdDetail, QStringLiteral("dbDate"), {2, 1, 74, 16}, {}, Arial(8), Qt::AlignHCenter);
    for (int n = 1; n <= FuelColumns; ++n) {
        const qreal x = 78 + (n - 1) * FuelWidth;
        AddFrame(bdDetail, QStringLiteral("dbRectNbL_%1").arg(n), {x, 0, FuelWidth, DayLine});
        AddText(bdDetail, QStringLiteral("dbNbL_%1").arg(n), {x + 2, 0, FuelWidth - 6, 15}, {}, Arial(8), Qt::AlignRight);
    }
    // Only the frame and the text are made here; the run moves both to the same left edge, so the
    // text keeps its right margin through its narrower width.
    for (int n = 1; n <= PumpColumns; ++n) {
        AddFrame(bdDetail, QStringLiteral("dbRectCpt_%1").arg(n), {0, 0, PumpWidth, DayLine});
        AddText(bdDetail, QStringLiteral("dbCpt_%1").arg(n), {0, 1, PumpWidth - 4, 15}, {}, Arial(8), Qt::AlignRight);
    }

    bdSummary = RptChif_Aff->addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), 80);
    AddText(bdSummary, QStringLiteral("lTotLitres"), {2, 4, 76, 16}, QStringLiteral("TOT. LITRES"), Arial(8, true));
    AddText(bdSummary, QStringLiteral("lPrixUnit"), {2, 26, 76, 16}, QStringLiteral("PRIX UNIT."), Arial(8, true));
    AddText(bdSummary, QStringLiteral("lMtTotal"), {2, 48, 76, 16}, QStringLiteral("MT TOTAL"), Arial(8, true));
    // Both rules start one fuel wide and are stretched over all the fuels at run time. They lie
    // between the price and the amount, and below the amount, as the three text rows start at 4,
    // 26 and 48.
    sRule1 = AddRule(bdSummary, QStringLiteral("sRule1"), {78, 44, FuelWidth, 1});
    sRule2 = AddRule(bdSummary, QStringLiteral("sRule2"), {78, 66, FuelWidth, 1});
    for (int n = 1; n <= FuelColumns; ++n) {
        const qreal x = 78 + (n - 1) * FuelWidth;
        AddFrame(bdSummary, QStringLiteral("sRectNbL_%1").arg(n), {x, 0, FuelWidth, 22});
        AddText(bdSummary, QStringLiteral("sNbL_%1").arg(n), {x + 2, 4, FuelWidth - 6, 15}, {}, Arial(8, true), Qt::AlignRight);
        AddText(bdSummary, QStringLiteral("sPU_%1").arg(n), {x + 2, 26, FuelWidth - 6, 15}, {}, Arial(8), Qt::AlignRight);
        AddText(bdSummary, QStringLiteral("sMt_%1").arg(n), {x + 2, 48, FuelWidth - 6, 15}, {}, Arial(8, true), Qt::AlignRight);
    }
    lTotal = AddText(bdSummary, QStringLiteral("lTotal"), {0, 4, PumpWidth, 16}, {}, Arial(9, true));
    // The index heading takes 28 to 50 and the readings 50 to 72, so the two frames touch and fit
    // in the band of 80.
    sRectIndexJ = AddFrame(bdSummary, QStringLiteral("sRectIndexJ"), {0, 28, PumpWidth, 22});
    lIndexJ = AddText(bdSummary, QStringLiteral("lIndexJ"), {0, 29, PumpWidth, 22}, {}, Arial(8, true), Qt::AlignHCenter);
    lIndexJ->wordWrap = true;
    for (int n = 1; n <= PumpColumns; ++n) {
        AddFrame(bdSummary, QStringLiteral("sRectCpt_%1").arg(n), {0, 50, PumpWidth, 22});
        AddText(bdSummary, QStringLiteral("sCpt_%1").arg(n), {0, 53, PumpWidth - 4, 15}, {}, Arial(8), Qt::AlignRight);
    }
    lProduct = AddProductFooter(RptChif_Aff);

    // Must follow the creation of all the columns, as they are looked up by name. A prefix left
    // out of these lists would print its empty frames or texts even for columns without a fuel or
    // pump.
    for (const char *prefix : {"lCarb_", "eRect_", "lNbL_", "eRectNbL_", "dbNbL_", "dbRectNbL_", "sNbL_", "sRectNbL_", "sPU_", "sMt_"})
        SwitchOffAll(*RptChif_Aff, QLatin1String(prefix), FuelColumns);
    for (const char *prefix : {"lCpt_", "eRectCpt_", "dbCpt_", "dbRectCpt_", "sCpt_", "sRectCpt_"})
        SwitchOffAll(*RptChif_Aff, QLatin1String(prefix), PumpColumns);

    RptChif_Aff->BeforePrint = [this](rpt::Report &, bool &) { RptChif_AffBeforePrint(); };
    // The rows are days, not records, so the report asks this handler whether another one follows.
    RptChif_Aff->OnNeedData = [this](rpt::Report &, bool &more) { RptChif_AffNeedData(more); };
    bdDetail->BeforePrint = [this](rpt::Band &, bool &) { bdDetailBeforePrint(); };
    bdSummary->BeforePrint = [this](rpt::Band &, bool &) { bdSummaryBeforePrint(); };
}

TfrmRptChif_Aff::~TfrmRptChif_Aff() = default;

// Sets up the run: captions, the first day, the fuels and pumps in their NO_ORD order, and the
// position of each pump column. The later handlers rely on m_fuels and m_pumps keeping this order,
// where entry k - 1 belongs to column k.
void TfrmRptChif_Aff::RptChif_AffBeforePrint()
{
    const rpt::Report &r = *RptChif_Aff;
    FillProduct(lProduct);
    lblStatut->caption = CompanyName();
    lTitle->caption = QStringLiteral("CONSOMMATION : ") + PeriodCaption(DateD, DateF);
    lIndex->caption = QStringLiteral("COMPTEURS DU ") + DateToStr(DateD) + QStringLiteral(" AU ") + DateToStr(DateF);
    bdDetail->height = DayLine;
    m_day = DateD;
    // Undoes the wider margin that an earlier run may have set at the end of this method.
    RptChif_Aff->leftMargin = 8;

    m_fuels.clear();
    DataSet fuels = Query(DM->db(), QStringLiteral("SELECT * FROM T_CARB ORDER BY NO_ORD")).open();
    for (fuels.first(); !fuels.eof(); fuels.next())
        m_fuels.append({fuels.field(QStringLiteral("ID_CARB")).asInteger(), fuels.field(QStringLiteral("LIBELLE")).asString(),
                        fuels.field(QStringLiteral("P_VENTE")).asAmount()});
    // Columns are numbered from 1 and the list from 0, hence k - 1.
    for (int k = 1; k <= int(m_fuels.size()); ++k) {
        ShowText(r, QStringLiteral("lCarb_"), k, m_fuels[k - 1].label.trimmed());
        SwitchOn(r, QStringLiteral("eRect_"), k);
        SwitchOn(r, QStringLiteral("lNbL_"), k);
        SwitchOn(r, QStringLiteral("eRectNbL_"), k);
        // Centres the text in the row, cut to a whole unit: a label 15 high in a row of 18 would
        // start at 1, not 1.5.
        if (auto *d = ShowText(r, QStringLiteral("dbNbL_"), k, QStringLiteral("0")))
            d->rect.moveTop(int((DayLine - d->rect.height()) / 2));
        if (auto *frame = SwitchOn(r, QStringLiteral("dbRectNbL_"), k))
            frame->rect.setHeight(DayLine);
        // Shows the cell but leaves it empty; bdSummaryBeforePrint writes the figure.
        ShowText(r, QStringLiteral("sNbL_"), k, {});
        SwitchOn(r, QStringLiteral("sRectNbL_"), k);
    }
    const qreal fuelsWidth = qreal(m_fuels.size()) * FuelWidth;
    sRule1->rect.setWidth(fuelsWidth);
    sRule2->rect.setWidth(fuelsWidth);

    // Right edge of the fuel block, then a running position: the loop below adds the width of each
    // pump column as it is placed.
    qreal x = FuelWidth * qreal(m_fuels.size()) + 78;
    m_pumps.clear();
    DataSet pumps = Query(DM->db(), QStringLiteral("SELECT ID_CPT AS ID_POMPE, LIBELLE, NO_ORD FROM T_CPT ORDER BY NO_ORD")).open();
    // Filled alongside m_pumps so that both share an index. The names serve only the headings,
    // while the ids are needed again for each day and for the summary.
    QStringList pumpNames;
    for (pumps.first(); !pumps.eof(); pumps.next()) {
        m_pumps.append(pumps.field(QStringLiteral("ID_POMPE")).asInteger());
        pumpNames.append(pumps.field(QStringLiteral("LIBELLE")).asString().trimmed());
    }
    const qreal indexWidth = qreal(m_pumps.size()) * PumpWidth;
    // The header's and the summary's index headings cover the same span, one PumpWidth per pump.
    for (rpt::Element *e : std::initializer_list<rpt::Element *>{lIndex, eRectIndex, lIndexJ, sRectIndexJ}) {
        e->rect.moveLeft(x + 1);
        e->rect.setWidth(indexWidth);
    }
    lTotal->rect.moveLeft(x + 1);
    // Wide enough to be read even when no pump is laid out.
    lTotal->rect.setWidth(std::max(indexWidth - 2, 260.0));
    for (int k = 1; k <= int(m_pumps.size()); ++k) {
        // The summary frame stands for the whole column: a pump without one is skipped and takes
        // no room, and the width read at the end of the loop comes from that same frame.
        if (!RunColumn(r, QStringLiteral("sRectCpt_"), k))
            continue;
        ShowText(r, QStringLiteral("lCpt_"), k, pumpNames[k - 1]);
        // Moves the six parts of the column together, in header, detail and summary, so that the
        // readings stay under their pump's name.
        for (const char *prefix : {"lCpt_", "eRectCpt_", "dbCpt_", "dbRectCpt_", "sCpt_", "sRectCpt_"})
            if (rpt::Element *e = SwitchOn(r, QLatin1String(prefix), k))
                e->rect.moveLeft(x + 1);
        ShowText(r, QStringLiteral("dbCpt_"), k, QStringLiteral("0"));
        ShowText(r, QStringLiteral("sCpt_"), k, QStringLiteral("0"));
        x += RunColumn(r, QStringLiteral("sRectCpt_"), k)->rect.width();
    }
    // Here x is the right edge of the table. One ending at 900 gets the margin of 20; one reaching
    // 1060 keeps 8, as it needs the room.
    if (x < 1060)
        RptChif_Aff->leftMargin = 20;
}

void TfrmRptChif_Aff::RptChif_AffNeedData(bool &moreData)
{
    // The last day is included: from 1 to 3 March three rows print, and the next test, with m_day
    // at 4 March, ends the report. A start after the end gives no row.
    moreData = m_day <= DateF;
}

// Fills the row for m_day, then moves to the next day. That step is what ends the report, so a
// return added before it would repeat the same day without end.
void TfrmRptChif_Aff::bdDetailBeforePrint()
{
    const rpt::Report &r = *RptChif_Aff;
    dbDate->caption = DateToStr(m_day);
    // One lookup serves all the fuels of the day. A fuel that sold nothing may be absent from the
    // hash, and value() then gives 0.
    const QHash<qint64, qint64> litres = FuelLitresOfDay(DM->db(), m_day);
    for (int k = 1; k <= std::min<int>(int(m_fuels.size()), FuelColumns); ++k)
        if (RunColumn(r, QStringLiteral("dbNbL_"), k))
            ShowText(r, QStringLiteral("dbNbL_"), k, PlainInt(litres.value(m_fuels[k - 1].id)));
    // The pump's index at the end of the day: that of its last shift read.
    for (int k = 1; k <= int(m_pumps.size()); ++k)
        if (RunColumn(r, QStringLiteral("dbCpt_"), k))
            ShowText(r, QStringLiteral("dbCpt_"), k, PlainInt(MeterDayOf(DM->db(), m_pumps[k - 1], m_day).closing));
    // Last, because both the litres and the meter readings above are taken for m_day.
    m_day = m_day.addDays(1);
}

// Fills the totals for the whole period. These come from their own calls over DateD to DateF, not
// from adding up the printed rows.
void TfrmRptChif_Aff::bdSummaryBeforePrint()
{
    const rpt::Report &r = *RptChif_Aff;
    // The fuels that have their column, and only those, make the general total.
    QList<int> columns;
    QVector<FuelPrice> shown;
    for (int k = 1; k <= std::min<int>(int(m_fuels.size()), FuelColumns); ++k)
        if (RunColumn(r, QStringLiteral("sNbL_"), k)) {
            // Ties each position in the sales result to its column on the page. Were only columns
            // 1 and 3 present, the list would be 1, 3 and the second result would go to column 3.
            columns.append(k);
            shown.append({m_fuels[k - 1].id, m_fuels[k - 1].price});
        }
    const PeriodFuelSales sales = FuelSalesOf(DM->db(), shown, DateD, DateF);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        ShowText(r, QStringLiteral("sNbL_"), columns[i], PlainInt(sales.fuels[i].litres));
        // The price is the one read from T_CARB at the start of the run, and the same one is
        // handed to FuelSalesOf.
        ShowText(r, QStringLiteral("sPU_"), columns[i], MoneyText(shown[i].price));
        ShowText(r, QStringLiteral("sMt_"), columns[i], MoneyText(sales.fuels[i].amount));
    }
    lTotal->caption = QStringLiteral("TOTAL GENERAL : ") + MoneyText(sales.general);
    // The heading names the day following the period: one ending on 31 January shows 1 February.
    const QDate after = DateF.addDays(1);
    lIndexJ->caption = QStringLiteral("I N D E X   D U  : ") + DateToStr(after);
    // The day after opens on the last reading entered up to the period's end, which is
    // known before that day is entered.
    for (int k = 1; k <= int(m_pumps.size()); ++k)
        if (RunColumn(r, QStringLiteral("sCpt_"), k))
            ShowText(r, QStringLiteral("sCpt_"), k, PlainInt(LastReadingUpTo(DM->db(), m_pumps[k - 1], DateF)));
}

// The dates go in before Preview(), since the run reads them as soon as it starts. The window is a
// local object, gone once the preview is closed.
REGISTER_REPORT("mnPrintChifAff", [](QWidget *owner, const WindowRegistry::ReportRequest &request) {
    TfrmRptChif_Aff w(owner);
    w.DateD = request.from;
    w.DateF = request.to;
    w.RptChif_Aff->Preview();
});
