/*
 * Prints the invoices of a dataset the caller keeps open, one line each, and closes with the
 * totals of the lines printed. One column table drives the headings, the detail cells and the
 * total cells. Each run first resets its state and loads the customer names, then every detail
 * line works out its amounts and adds them to a list, and the summary totals that list instead of
 * querying again. When the run ends, the caller's dataset is put back on the row it stood on.
 */
#include "reports/frmRptListFact.h"

#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/db/Query.h"
#include "reports/ReportParts.h"
#include "reports/StationReport.h"

using namespace station_report;

namespace {
constexpr qreal LineHeight = 21;

// One printed column. A null sum means that the column has no label in the summary band.
struct ListColumn {
    qreal left, width;
    const char *heading;
    const char *element;
    const char *sum;
    Qt::Alignment alignment;
};
// The columns adjoin: each left is the previous left plus its width, as in 330 + 88 = 418 for the
// discount. Changing a width means shifting all the columns after it.
constexpr ListColumn kColumns[] = {
    {0, 62, "No Fact.", "dbNoFact", nullptr, Qt::AlignLeft},
    {62, 72, "Date ", "dbDate", nullptr, Qt::AlignHCenter},
    {134, 196, "Client", "dbClient", nullptr, Qt::AlignLeft},
    {330, 88, "Total H.T", "dbHT", "sHT", Qt::AlignRight},
    {418, 70, "Remise", "dbRemise", "sRemise", Qt::AlignRight},
    {488, 80, "Taxes", "dbTVA", "sTVA", Qt::AlignRight},
    {568, 66, "Timbre", "dbTimbre", "sTimbre", Qt::AlignRight},
    {634, 100, "Total TTC", "dbTTC", "sTTC", Qt::AlignRight},
};

} // namespace

TfrmRptListFact::TfrmRptListFact(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("frmRptListFact"));
    RptListFact = createReport(QStringLiteral("RptListFact"), QStringLiteral("Listing des Factures"), 10, 10, 8, 5);
    const qreal width = RptListFact->printableWidth();

    bdPageHeader = RptListFact->addBand(rpt::BandKind::PageHeader, QStringLiteral("bdPageHeader"), 116);
    lStatut = AddText(bdPageHeader, QStringLiteral("lStatut"), {0, 0, 450, 18}, {}, Arial(10, true));
    lTitle = AddText(bdPageHeader, QStringLiteral("lTitle"), {0, 22, width, 24}, {}, Arial(14, true, true), Qt::AlignHCenter);
    lblMois = AddText(bdPageHeader, QStringLiteral("lblMois"), {0, 50, width, 18}, {}, Arial(10, true), Qt::AlignHCenter);
    lblTypeFact = AddText(bdPageHeader, QStringLiteral("lblTypeFact"), {0, 70, width, 16}, {}, Arial(9), Qt::AlignHCenter);
    rpt::Shape *strip = bdPageHeader->addShape(QStringLiteral("HeadStrip"), {0, 92, width, 22});
    strip->brush = QColor(230, 230, 230);
    strip->pen = Qt::NoPen;
    DetailBand = RptListFact->addBand(rpt::BandKind::Detail, QStringLiteral("DetailBand"), LineHeight);
    bdSummary = RptListFact->addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), 28);
    bdSummary->frame.sides = Qt::TopEdge;
    bdSummary->frame.pen = QPen(Qt::black, 2);
    AddText(bdSummary, QStringLiteral("lTotal"), {134, 6, 196, 16}, QStringLiteral("TOTAL : "), Arial(9, true), Qt::AlignRight);
    // Labels are collected by element name while the table is walked, then handed to the members
    // below. The names there must match the table exactly, because looking up a missing key in a
    // QHash with [] yields a null pointer without any error.
    QHash<QString, rpt::Label *> made;
    for (const ListColumn &c : kColumns) {
        // Cells keep 2 units free on either side of the column, hence the + 2 on the left and the
        // - 4 on the width.
        AddText(bdPageHeader, QStringLiteral("lHead_") + QLatin1String(c.element), {c.left + 2, 96, c.width - 4, 15},
                QString::fromUtf8(c.heading), Arial(9, true), Qt::AlignHCenter);
        made.insert(QLatin1String(c.element), AddText(DetailBand, QLatin1String(c.element), {c.left + 2, 3, c.width - 4, 15}, {},
                                                      Arial(8), c.alignment));
        if (c.sum)
            made.insert(QLatin1String(c.sum), AddText(bdSummary, QLatin1String(c.sum), {c.left + 2, 6, c.width - 4, 16}, {},
                                                      Arial(8, true), c.alignment));
    }
    lDateEch = AddText(bdPageHeader, QStringLiteral("lDateEch"), {0, 96, 10, 15}, QStringLiteral("Echéance"), Arial(9, true));
    dbNoFact = made[QStringLiteral("dbNoFact")];
    dbDate = made[QStringLiteral("dbDate")];
    dbClient = made[QStringLiteral("dbClient")];
    dbHT = made[QStringLiteral("dbHT")];
    dbRemise = made[QStringLiteral("dbRemise")];
    dbTVA = made[QStringLiteral("dbTVA")];
    dbTimbre = made[QStringLiteral("dbTimbre")];
    dbTTC = made[QStringLiteral("dbTTC")];
    sHT = made[QStringLiteral("sHT")];
    sRemise = made[QStringLiteral("sRemise")];
    sTVA = made[QStringLiteral("sTVA")];
    sTimbre = made[QStringLiteral("sTimbre")];
    sTTC = made[QStringLiteral("sTTC")];
    bdPageFooter = AddPageNumberFooter(RptListFact, QStringLiteral("bdPageFooter"), width);

    RptListFact->BeforePrint = [this](rpt::Report &, bool &) { RptListFactBeforePrint(); };
    bdPageHeader->BeforePrint = [this](rpt::Band &, bool &) { bdPageHeaderBeforePrint(); };
    DetailBand->BeforePrint = [this](rpt::Band &, bool &) { DetailBandBeforePrint(); };
    bdSummary->BeforePrint = [this](rpt::Band &, bool &) { bdSummaryBeforePrint(); };
    RptListFact->AfterPrint = [this](rpt::Report &) { RptListFactAfterPrint(); };
}

TfrmRptListFact::~TfrmRptListFact() = default;

void TfrmRptListFact::RptListFactBeforePrint()
{
    // The same window can run the report more than once; amounts left from an earlier run would be
    // counted in the totals again.
    m_printed.clear();
    lDateEch->enabled = false;
    lblTypeFact->caption = TypeText;
    m_customers.clear();
    // All names are read once into a map, which spares a query for each invoice line.
    DataSet names = Query(DM->db(), QStringLiteral("SELECT ID_CLIENT,  NOM FROM FCL")).open();
    for (names.first(); !names.eof(); names.next())
        m_customers.insert(names.field(QStringLiteral("ID_CLIENT")).asInteger(), names.field(QStringLiteral("NOM")).asString());
    // The row is noted before the report starts walking the dataset; -1 means there is no dataset
    // and nothing to put back.
    m_keptRow = InvoiceData ? InvoiceData->recNo() : -1;
    m_rows = std::make_unique<rpt::DataSetSource>(InvoiceData);
    RptListFact->dataSource = m_rows.get();
    DetailBand->height = LineHeight;
}

void TfrmRptListFact::bdPageHeaderBeforePrint()
{
    lStatut->caption = CompanyName();
    // A list without a period starts on the day zero of the dates (30/12/1899).
    lblMois->enabled = FirstDay.isValid() && FirstDay > QDate(1899, 12, 30);
    lblMois->caption = PeriodText;
}

void TfrmRptListFact::DetailBandBeforePrint()
{
    const DataSet &row = m_rows->dataSet();
    const ListedAmounts a = ListedAmountsOf(Kind, row);
    // The summary relies on this list, so each invoice line must pass here exactly once per run.
    m_printed.append(a);
    dbNoFact->caption = row.field(QStringLiteral("NOFACT")).asString().trimmed();
    dbDate->caption = DateToStr(row.field(QStringLiteral("DFACT")).asDate());
    // A purchase list names its supplier beside the invoice instead of a customer.
    QString partner = QStringLiteral("??????");
    // ID_CLIENT decides when the row has it, even if a NOM is there too. A customer number missing
    // from the map, or a supplier name that is null, leaves the question marks.
    if (row.hasField(QStringLiteral("ID_CLIENT")))
        partner = m_customers.value(row.field(QStringLiteral("ID_CLIENT")).asInteger(), partner);
    else if (row.hasField(QStringLiteral("NOM")) && !row.field(QStringLiteral("NOM")).isNull())
        partner = row.field(QStringLiteral("NOM")).asString();
    dbClient->caption = partner.trimmed();
    ShowAmounts(a, {dbHT, dbRemise, dbTVA, dbTimbre, dbTTC});
}

// Labels are matched to amounts by position, so the caller passes them as excluding tax, discount,
// tax, stamp, total, and never more than five.
void TfrmRptListFact::ShowAmounts(const ListedAmounts &a, std::initializer_list<rpt::Label *> columns)
{
    const Amount values[] = {a.ht, a.discount, a.tva, a.stamp, a.total()};
    int i = 0;
    for (rpt::Label *l : columns)
        l->caption = MoneyText(values[i++]);
}

void TfrmRptListFact::bdSummaryBeforePrint()
{
    // The totals come from the amounts kept by the detail lines, so they agree with the rows above
    // them.
    ShowAmounts(ListTotalsOf(m_printed), {sHT, sRemise, sTVA, sTimbre, sTTC});
}

// Frees the name map and restores the caller's position. The range check skips the restore when no
// row was noted or when the dataset has since become shorter than the noted row.
void TfrmRptListFact::RptListFactAfterPrint()
{
    m_customers.clear();
    // The caller's list stays on the row it was on.
    if (InvoiceData && m_keptRow >= 0 && m_keptRow < InvoiceData->recordCount())
        InvoiceData->setRecNo(m_keptRow);
}
