/*
 * Prints a table with one row per day of a period and a group of three columns per fuel. There is
 * no data source: RptFicheStockNeedData says whether another day remains, and DetBandBeforePrint
 * prints m_day and moves it forward. The constructor creates the column groups for MaxFuels fuels
 * under numbered names. At the start of a run the fuels are read, the FuelStockSheet is built, the
 * page is oriented to suit and the groups in use are shown. DateFrom and DateTo must be set before
 * that.
 */
#include "reports/frmRptFicheStock.h"
#include "rules/Stock.h"

#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"

// The dates are assigned before Preview because the report's callback reads them at the start of
// the run. The report is a local object and is destroyed when this handler returns.
REGISTER_REPORT("mnPrintFicheStock", [](QWidget *owner, const WindowRegistry::ReportRequest &r) {
    TfrmRptFicheStock report(owner);
    report.DateFrom = r.from;
    report.DateTo = r.to;
    report.RptFicheStock->Preview();
});

namespace {

const qreal DateWidth = 90;
const qreal GroupWidth = 190;
// The three widths add up to GroupWidth (63 + 63 + 64 = 190); if they did not, the sub-columns
// would drift away from the fuel heading above them.
const qreal SubWidths[] = {63, 63, 64};
const char *const SubHeadings[] = {"STK INIT ", "APPROV.", "TOTAL "};
// Element names of a group's three columns: header, detail and summary.
const char *const HeadNames[] = {"lStkInitH", "lApproH", "lTotalH"};
const char *const DetailNames[] = {"lStk", "lAppro", "lTot"};
const char *const SumNames[] = {"lSumStk", "lSumAppro", "lSumTot"};

// Builds the names by which the callbacks find elements again: "lStk" and 2 give "lStk_2".
// ShowColumnGroups reads the digit after the first underscore, so a prefix must not contain one.
QString numbered(const char *prefix, int n)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(n);
}

// Here n counts from 1 and column from 0. subLeft(2, 1) is 90 + 190 + 63 = 343.
qreal subLeft(int n, int column)
{
    qreal x = DateWidth + (n - 1) * GroupWidth;
    for (int c = 0; c < column; ++c)
        x += SubWidths[c];
    return x;
}

} // namespace

TfrmRptFicheStock::TfrmRptFicheStock(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("frmRptFicheStock"));
    RptFicheStock = createReport(QStringLiteral("RptFicheStock"), QStringLiteral("Etat des stocks"), 10, 10, 10, 10);
    // Set before the width is read, since the heading is laid out to the landscape width; each run
    // adjusts both again.
    RptFicheStock->orientation = QPageLayout::Landscape;
    const qreal width = RptFicheStock->printableWidth();

    pgHeader = RptFicheStock->addBand(rpt::BandKind::PageHeader, QStringLiteral("pgHeader"), 118);
    Heading = AddHeading(pgHeader, width, QStringLiteral("lblStatut"), QStringLiteral("FICHE DE STOCKS"),
                         QStringLiteral("lPeriode"));
    const QBrush grey(QColor(230, 230, 230));
    AddBoxedCell(pgHeader, QStringLiteral("shDateH"), QStringLiteral("lDateH"), {0, 78, DateWidth, 40},
                 QStringLiteral("Date"), Qt::AlignHCenter, ReportFont(9, true), grey);
    DetBand = RptFicheStock->addBand(rpt::BandKind::Detail, QStringLiteral("DetBand"), 18);
    lDate = AddBoxedCell(DetBand, QStringLiteral("shDate"), QStringLiteral("lDate"), {0, 0, DateWidth, 18}, {},
                         Qt::AlignHCenter);
    // AddBoxedCell hands back the label, so the box drawn with it has to be looked up by name.
    shDate = RptFicheStock->find<rpt::Shape>(QStringLiteral("shDate"));
    bdSummary = RptFicheStock->addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), 22);
    AddBoxedCell(bdSummary, QStringLiteral("shTotaux"), QStringLiteral("lTotaux"), {0, 0, DateWidth, 22},
                 QStringLiteral("TOTAUX"), Qt::AlignHCenter, ReportFont(9, true), grey);

    // Five column groups, hidden until a fuel fills them.
    for (int n = 1; n <= MaxFuels; ++n) {
        const qreal left = subLeft(n, 0);
        AddBoxedCell(pgHeader, numbered("shCarb", n), numbered("lCarb", n), {left, 78, GroupWidth, 20}, {},
                     Qt::AlignHCenter, ReportFont(9, true), grey);
        for (int c = 0; c < 3; ++c) {
            const qreal x = subLeft(n, c);
            // "Box" follows the number, as in "lStkInitH_2Box", so that the box is shown or hidden
            // along with its label.
            AddBoxedCell(pgHeader, numbered(HeadNames[c], n) + QStringLiteral("Box"), numbered(HeadNames[c], n),
                         {x, 98, SubWidths[c], 20}, QString::fromLatin1(SubHeadings[c]), Qt::AlignHCenter, ReportFont(8, true));
            AddBoxedCell(DetBand, numbered(DetailNames[c], n) + QStringLiteral("Box"), numbered(DetailNames[c], n),
                         {x, 0, SubWidths[c], 18}, {}, Qt::AlignRight, ReportFont(9, c == 2));
            AddBoxedCell(bdSummary, numbered(SumNames[c], n) + QStringLiteral("Box"), numbered(SumNames[c], n),
                         {x, 0, SubWidths[c], 22}, {}, Qt::AlignRight, ReportFont(9, true));
        }
    }
    // Hides all groups, which works only after the loop has created them.
    ShowColumnGroups(0);
    DetBand->BeforePrint = [this](rpt::Band &, bool &) { DetBandBeforePrint(); };
    bdSummary->BeforePrint = [this](rpt::Band &, bool &) { bdSummaryBeforePrint(); };

    pgFooter = RptFicheStock->addBand(rpt::BandKind::PageFooter, QStringLiteral("pgFooter"), 18);
    lProduct = pgFooter->addLabel(QStringLiteral("lProduct"), {0, 3, 400, 14});
    lProduct->font = ReportFont(7);
    lProduct->font.setItalic(true);

    RptFicheStock->BeforePrint = [this](rpt::Report &, bool &) { RptFicheStockBeforePrint(); };
    RptFicheStock->OnNeedData = [this](rpt::Report &, bool &more) { RptFicheStockNeedData(more); };
}

TfrmRptFicheStock::~TfrmRptFicheStock() = default;

void TfrmRptFicheStock::RptFicheStockBeforePrint()
{
    Heading.company->caption = CompanyName();
    lPeriode->caption = PeriodCaption(DateFrom, DateTo);
    lProduct->caption = AppTitle;
    // Starting again at the first day lets the same object be printed more than once.
    m_day = DateFrom;

    m_fuels.clear();
    QVector<qint64> ids;
    DataSet fuels = Query(DM->db(), QStringLiteral("SELECT * FROM T_CARB ORDER BY NO_ORD")).open();
    // Stops at MaxFuels, so a sixth fuel in NO_ORD order is left out. Ids and names are appended
    // together, which keeps fuel n at index n - 1 in both m_fuels and the sheet.
    for (fuels.first(); !fuels.eof() && m_fuels.size() < MaxFuels; fuels.next()) {
        ids.append(fuels.field(QStringLiteral("ID_CARB")).asInteger());
        m_fuels.append(fuels.field(QStringLiteral("LIBELLE")).asString());
    }
    m_sheet = std::make_unique<FuelStockSheet>(DM->db(), ids, DateFrom, DateTo);

    // Three groups need 90 + 3 * 190 = 660 in width and four need 850, hence landscape from four
    // fuels on. Rows are taller in portrait.
    const bool portrait = m_fuels.size() <= 3;
    RptFicheStock->orientation = portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    DetBand->height = portrait ? 26 : 18;
    // The printable width depends on the orientation just chosen, so the heading and footer are
    // refitted after it.
    CentreHeading(Heading, RptFicheStock->printableWidth());
    pgFooter->element(QStringLiteral("lProduct"))->rect.setWidth(RptFicheStock->printableWidth());

    for (const auto &e : DetBand->elements())
        e->rect.setHeight(DetBand->height);
    ShowColumnGroups(int(m_fuels.size()));
    for (int n = 1; n <= m_fuels.size(); ++n) {
        RptFicheStock->find<rpt::Label>(numbered("lCarb", n))->caption = m_fuels[n - 1];
        for (int c = 0; c < 3; ++c) {
            RptFicheStock->find<rpt::Label>(numbered(DetailNames[c], n))->caption = QStringLiteral("0");
            // Only deliveries have a period total; adding up daily stocks would count the same
            // fuel repeatedly, so those two cells stay blank.
            RptFicheStock->find<rpt::Label>(numbered(SumNames[c], n))->caption = c == 1 ? QStringLiteral("0") : QString();
        }
    }
}

void TfrmRptFicheStock::ShowColumnGroups(int count)
{
    for (rpt::Band *b : {pgHeader, DetBand, bdSummary})
        for (const auto &e : b->elements()) {
            const qsizetype mark = e->name().indexOf(u'_');
            // "lStk_3Box" yields 3 and is shown when count is at least 3; names without an
            // underscore, such as "lDateH", are left alone. A single character is read, so group
            // 10 would be taken for group 1.
            if (mark >= 0)
                e->enabled = e->name().mid(mark + 1, 1).toInt() <= count;
        }
}

// Both ends of the period are included: the 1st to the 3rd gives three rows. An invalid date, or a
// start after the end, gives none.
void TfrmRptFicheStock::RptFicheStockNeedData(bool &moreData)
{
    moreData = m_day.isValid() && DateTo.isValid() && m_day <= DateTo;
}

void TfrmRptFicheStock::DetBandBeforePrint()
{
    lDate->caption = DateToStr(m_day);
    for (int n = 1; n <= m_fuels.size(); ++n) {
        const FuelSheetDay day = m_sheet->at(n - 1, m_day);
        RptFicheStock->find<rpt::Label>(numbered("lStk", n))->caption = QString::number(day.before);
        RptFicheStock->find<rpt::Label>(numbered("lAppro", n))->caption = QString::number(day.in);
        RptFicheStock->find<rpt::Label>(numbered("lTot", n))->caption = QString::number(day.total());
    }
    // This step is what ends the report: without it RptFicheStockNeedData would keep answering
    // yes. It comes last because the captions above use the current day.
    m_day = m_day.addDays(1);
}

void TfrmRptFicheStock::bdSummaryBeforePrint()
{
    for (int n = 1; n <= m_fuels.size(); ++n)
        RptFicheStock->find<rpt::Label>(numbered("lSumAppro", n))->caption = QString::number(m_sheet->periodIn(n - 1));
}
