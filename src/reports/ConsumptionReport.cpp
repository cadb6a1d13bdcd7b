/*
 * Lays out and fills the fuel consumption report: groups, the meters of each group with three
 * shifts across, a footer per group and a general total. The design passed in supplies the SQL and
 * the group column, so one class serves several groupings. While printing, the report start opens
 * the groups, each group opens its meters, and each meter adds its figures to two lists from which
 * the footers are summed. Rows are kept by query text and parameters, so a print after a preview
 * shows the same figures.
 */
#include "reports/ConsumptionReport.h"
#include "rules/Lookups.h"

#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/db/Query.h"

using namespace station_report;

namespace {

// Columns of the table, in report pixels from the left margin.
constexpr qreal kLabelW = 160, kShiftW = 100, kTotalX = 460, kTotalW = 85, kPriceX = 545, kPriceW = 75,
                kAmountX = 620, kAmountW = 124, kRight = kAmountX + kAmountW;
// Left edge of shift k, counted from 0: 160, 260 and 360. The third column ends at 460, which is
// kTotalX, so a change of either width moves that constant too.
constexpr qreal shiftX(int k) { return kLabelW + k * kShiftW; }

// Used for the shift totals of a group, where a dash stands for no consumption.
QString dashWhenZero(qint64 litres)
{
    return litres == 0 ? QStringLiteral("-") : FormatIntAmount(litres);
}

} // namespace

TConsumptionReport::TConsumptionReport(QObject *owner, const Design &design) : TReportWindow(owner), m_design(design)
{
    m_report = createReport(design.reportName, QStringLiteral("Consommation carburant"), 5, 5, 8, 5);
    rpt::Report &r = *m_report;

    pgHeader = r.addBand(rpt::BandKind::PageHeader, QStringLiteral("pgHeader"), 142);
    heading = AddHeading(pgHeader, design.title, 44);
    lblGrp = Cell(pgHeader, QStringLiteral("lblGrp"), {0, 92, kRight, 16}, Qt::AlignHCenter, {}, 10, true);
    AddHeadings(pgHeader, 114, 26,
                {{"lblCol1", QString(), 0, kLabelW},
                 {"lblBrig1", QStringLiteral("Brigade 1"), shiftX(0), kShiftW},
                 {"lblBrig2", QStringLiteral("Brigade 2"), shiftX(1), kShiftW},
                 {"lblBrig3", QStringLiteral("Brigade 3"), shiftX(2), kShiftW},
                 {"lblTotal", QStringLiteral("Total "), kTotalX, kTotalW},
                 {"lblPUnit", QStringLiteral("P. Unit. "), kPriceX, kPriceW},
                 {"lblMontantCol", QStringLiteral("Montant "), kAmountX, kAmountW}});
    lblCol1 = r.find<rpt::Label>(QStringLiteral("lblCol1"));

    // An empty set for now: the report gets its data source here and its rows in
    // ReportBeforePrint.
    qGroupes.open(DataSet());
    r.dataSource = &qGroupes;
    bdGroupe = r.addBand(rpt::BandKind::Detail, QStringLiteral("bdGroupe"), 32);
    // Spans the three shift columns: from 160, 2 * 100 + 100 = 300 wide, to 460.
    shpGroupe = bdGroupe->addShape(QStringLiteral("shpGroupe"), {kLabelW, 4, 2 * kShiftW + 100, 25});
    lblGroupe = Cell(bdGroupe, QStringLiteral("lblGroupe"), {kLabelW, 4, 2 * kShiftW + 100, 25}, Qt::AlignHCenter, {}, 13, true);

    // Linked to bdGroupe and fed by qCpt, which GroupeBeforePrint fills again for each group.
    bdCpt = r.addSubDetail(QStringLiteral("bdCpt"), 36, &qCpt, bdGroupe);
    bdCpt->frame.sides = Qt::BottomEdge;
    lblCpt = Cell(bdCpt, QStringLiteral("lblCpt"), {3, 0, kLabelW - 6, 36}, Qt::AlignLeft, {}, 9, true);
    lblCpt->wordWrap = true;
    // Old index above new in one 36 high row: the first takes 2 to 18, the second 18 to 34.
    for (int k = 0; k < 3; ++k) {
        lblOld[k] = Cell(bdCpt, QStringLiteral("lblOld%1").arg(k + 1), {shiftX(k) + 4, 2, kShiftW - 8, 16}, Qt::AlignRight);
        lblNew[k] = Cell(bdCpt, QStringLiteral("lblNew%1").arg(k + 1), {shiftX(k) + 4, 18, kShiftW - 8, 16}, Qt::AlignRight, {}, 9, true);
    }
    lblQte = Cell(bdCpt, QStringLiteral("lblQte"), {kTotalX + 2, 0, kTotalW - 6, 36}, Qt::AlignRight);
    lblPU = Cell(bdCpt, QStringLiteral("lblPU"), {kPriceX + 2, 0, kPriceW - 6, 36}, Qt::AlignRight);
    lblMontant = Cell(bdCpt, QStringLiteral("lblMontant"), {kAmountX + 2, 0, kAmountW - 6, 36}, Qt::AlignRight);
    // One vertical rule at each column edge, the outer two included.
    AddRules(bdCpt, QStringLiteral("shpCptRule"), {0, shiftX(0), shiftX(1), shiftX(2), kTotalX, kPriceX, kAmountX, kRight});

    bdTotGroupe = bdCpt->addFooter(QStringLiteral("bdTotGroupe"), 38);
    shpTotGroupe = bdTotGroupe->addShape(QStringLiteral("shpTotGroupe"), {0, 0, kRight, 38});
    lblTotGroupe = Cell(bdTotGroupe, QStringLiteral("lblTotGroupe"), {3, 0, kLabelW - 6, 38}, Qt::AlignLeft, {}, 9, true);
    lblTotGroupe->wordWrap = true;
    for (int k = 0; k < 3; ++k)
        lblQteBrig[k] = Cell(bdTotGroupe, QStringLiteral("lblQteBrig%1").arg(k + 1), {shiftX(k) + 4, 0, kShiftW - 8, 38},
                             Qt::AlignRight, {}, 9, true);
    lblQteTot = Cell(bdTotGroupe, QStringLiteral("lblQteTot"), {kTotalX + 2, 0, kTotalW - 6, 38}, Qt::AlignRight, {}, 9, true);
    lblPUTot = Cell(bdTotGroupe, QStringLiteral("lblPUTot"), {kPriceX + 2, 0, kPriceW - 6, 38}, Qt::AlignRight, {}, 9, true);
    lblMontantTot = Cell(bdTotGroupe, QStringLiteral("lblMontantTot"), {kAmountX + 2, 0, kAmountW - 6, 38}, Qt::AlignRight, {}, 9, true);

    bdSummary = r.addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), 34);
    lblTotGenTitre = Cell(bdSummary, QStringLiteral("lblTotGenTitre"), {kTotalX, 6, kAmountX - kTotalX - 8, 24}, Qt::AlignRight,
                          QStringLiteral("Totale général "), 11, true);
    bdSummary->addShape(QStringLiteral("shpTotGen"), {kAmountX, 6, kAmountW, 24});
    lblTotGen = Cell(bdSummary, QStringLiteral("lblTotGen"), {kAmountX + 2, 6, kAmountW - 6, 24}, Qt::AlignRight, {}, 11, true);

    r.BeforePrint = [this](rpt::Report &, bool &) { ReportBeforePrint(); };
    bdGroupe->BeforePrint = [this](rpt::Band &, bool &) { GroupeBeforePrint(); };
    // CptBeforePrint runs even when the row is not printed, because it gathers the figures of the
    // group and general totals. Leaving it out of the summary form would empty both.
    bdCpt->BeforePrint = [this](rpt::Band &, bool &print) {
        CptBeforePrint();
        print = IsDetailed;
    };
    bdTotGroupe->BeforePrint = [this](rpt::Band &, bool &) { TotGroupeBeforePrint(); };
    // Summed here and not at the start, since m_allMeters is complete only after the last meter.
    bdSummary->BeforePrint = [this](rpt::Band &, bool &) {
        lblTotGen->caption = MoneyText(ConsumptionTotalOf(m_allMeters).amount);
    };
    r.AfterPrint = [this](rpt::Report &) { CloseQueries(); };
    r.AfterPreview = [this](rpt::Report &) { CloseQueries(); };
}

// Runs at the start of each pass, preview or print. It sets the detailed or the summary look and
// empties m_allMeters; without that, a print after a preview would count every meter twice.
void TConsumptionReport::ReportBeforePrint()
{
    FillHeading(heading, DateD, DateF);
    lblGrp->caption = IdGrp > 0 ? QStringLiteral("Pompistes : ") + Lookups(DM->db()).AttendantGroupLabel(IdGrp) : QString();

    const qreal footer = IsDetailed ? 38 : 27;
    shpTotGroupe->brush = IsDetailed ? HeadingGrey : QColor(Qt::white);
    bdGroupe->height = IsDetailed ? 32 : -1;
    bdTotGroupe->height = footer;
    // The footer's elements were laid out 38 high and do not follow the band by themselves, so
    // each gets the new height.
    for (const auto &e : bdTotGroupe->elements())
        e->rect.setHeight(footer);
    lblCol1->caption = IsDetailed ? QStringLiteral("Compteurs ") : QStringLiteral("Carburants");

    m_allMeters.clear();
    qGroupes.open(ReadRows(m_design.groupsSql, {}));
}

// Runs a query once and then answers from m_read. The key is the unexpanded SQL and its
// parameters, ending for example in "|ID_CPT=7|NO_TEAM=2". DateD, DateF and IdGrp are not part of
// it, so they must be set before the first read and stay unchanged afterwards.
DataSet TConsumptionReport::ReadRows(const QString &sql, const QList<std::pair<QString, qint64>> &params)
{
    // What the window read first it keeps: printing from the preview prints what was seen.
    QString key = sql;
    for (const auto &[name, value] : params)
        key += QLatin1Char('|') + name + QLatin1Char('=') + QString::number(value);
    const auto kept = m_read.constFind(key);
    // An empty result is kept like any other, so a shift without readings is not queried again.
    if (kept != m_read.constEnd())
        return *kept;
    Query q(DM->db(), RowsSql(sql));
    q.setParam(QStringLiteral("DATE_D"), DateD);
    q.setParam(QStringLiteral("DATE_F"), DateF);
    // Same condition as in RowsSql: the :ID_GRP placeholder exists only when IdGrp is not
    // negative.
    if (IdGrp >= 0)
        q.setParam(QStringLiteral("ID_GRP"), IdGrp);
    for (const auto &[name, value] : params)
        q.setParam(name, value);
    DataSet rows = q.open();
    m_read.insert(key, rows);
    return rows;
}

// Replaces %1 in the given SQL with a derived table named A. Its column list names the values by
// position, so the design's ownValues and ownColumns must agree in number and order. The left
// joins keep a reading whose meter, tank or fuel row is gone.
QString TConsumptionReport::RowsSql(const QString &sql) const
{
    // The readings are read where they are: nothing is written for a print, so no station
    // ever sees another's rows and no transaction holds pending rows while a preview shows.
    // The day of each reading goes along, so that a period of several days adds them up in
    // their order.
    QString rows = QStringLiteral(
        "(SELECT I.ID_GRP_POMPISTE, %1, I.ID_CPT, I.OLD_INDEX, I.NEW_INDEX, I.P_UNIT, I.DATE_IDX, I.NO_TEAM "
        "FROM F_INDEX I LEFT JOIN T_CPT M ON M.ID_CPT=I.ID_CPT LEFT JOIN T_CUVE T ON T.ID_CUVE=M.ID_CUVE "
        "LEFT JOIN T_CARB C ON C.ID_CARB=T.ID_CARB "
        "WHERE I.DATE_IDX BETWEEN :DATE_D AND :DATE_F")
                       .arg(m_design.ownValues);
    // A negative IdGrp takes the readings of all attendant groups; 0 is a filter like any other
    // number.
    if (IdGrp >= 0)
        rows += QStringLiteral(" AND I.ID_GRP_POMPISTE=:ID_GRP");
    rows += QStringLiteral(") A (ID_GRP, %1, ID_CPT, OLD_INDEX, NEW_INDEX, P_UNIT, DATE_IDX, NO_TEAM)").arg(m_design.ownColumns);
    return sql.arg(rows);
}

// Starts a group: its meter list is emptied so that the footer sums this group alone, the label is
// kept for that footer, and qCpt is opened before the meter band walks through it.
void TConsumptionReport::GroupeBeforePrint()
{
    m_groupMeters.clear();
    m_groupLabel = groupLabel(qGroupes);
    lblGroupe->caption = m_groupLabel;
    qCpt.open(ReadRows(m_design.metersSql,
                       {{QStringLiteral("GROUP"), qGroupes.dataSet().field(m_design.groupColumn).asInteger()}}));
}

// Fills one meter row from up to three queries, one per shift. If shift 1 went from 1000 to 1200
// on the first day and from 1200 to 1500 on the second, the row shows 1000 and 1500, and both
// readings go into the calculation.
void TConsumptionReport::CptBeforePrint()
{
    const qint64 meter = qCpt.dataSet().field(QStringLiteral("ID_CPT")).asInteger();
    lblCpt->caption = Lookups(DM->db()).MeterLabel(int(meter));
    static const QString shiftSql = QStringLiteral("SELECT A.OLD_INDEX, A.NEW_INDEX, A.P_UNIT FROM %1 WHERE (A.ID_CPT=:ID_CPT) AND "
                                                   "      (A.NO_TEAM=:NO_TEAM) ORDER BY A.DATE_IDX");
    std::array<QVector<ShiftRead>, 3> shifts;
    for (int k = 0; k < 3; ++k) {
        // The dashes stay for a shift without readings, whose list then enters the calculation
        // empty.
        lblOld[k]->caption = lblNew[k]->caption = QStringLiteral("-");
        // Array places count from 0 and NO_TEAM from 1, hence k + 1.
        DataSet ds = ReadRows(shiftSql, {{QStringLiteral("ID_CPT"), meter}, {QStringLiteral("NO_TEAM"), k + 1}});
        if (ds.isEmpty())
            continue;
        // The shift's first old index and last new index; every day of the period counts.
        lblOld[k]->caption = FormatIntAmount(ds.field(QStringLiteral("OLD_INDEX")).asInteger());
        // In date order, as the query sorts them, so the caption left at the end is that of the
        // latest day.
        for (ds.first(); !ds.eof(); ds.next()) {
            shifts[k].append({ds.field(QStringLiteral("OLD_INDEX")).asInteger(), ds.field(QStringLiteral("NEW_INDEX")).asInteger(),
                              ds.field(QStringLiteral("P_UNIT")).asAmount()});
            lblNew[k]->caption = FormatIntAmount(ds.field(QStringLiteral("NEW_INDEX")).asInteger());
        }
    }
    const MeterConsumption m = MeterConsumptionOf(shifts);
    // The same result feeds the row, the group footer and the general total, so the three cannot
    // drift apart.
    m_groupMeters.append(m);
    m_allMeters.append(m);
    lblQte->caption = FormatIntAmount(m.total);
    lblPU->caption = MoneyText(m.price);
    lblMontant->caption = MoneyText(m.amount);
}

// Runs after the group's last meter, when m_groupMeters is complete. Total, price and amount come
// from one ConsumptionTotalOf call over those meters.
void TConsumptionReport::TotGroupeBeforePrint()
{
    lblTotGroupe->caption = QStringLiteral("TOTAL ") + m_groupLabel;
    const MeterConsumption total = ConsumptionTotalOf(m_groupMeters);
    for (int k = 0; k < 3; ++k)
        lblQteBrig[k]->caption = dashWhenZero(total.litres[k]);
    lblQteTot->caption = FormatIntAmount(total.total);
    lblPUTot->caption = MoneyText(total.price);
    lblMontantTot->caption = MoneyText(total.amount);
}

// Lets go of the rows on display after a print or a preview. Those in m_read remain, and the next
// ReportBeforePrint opens the groups from there again.
void TConsumptionReport::CloseQueries()
{
    qCpt.open(DataSet());
    qGroupes.open(DataSet());
}
