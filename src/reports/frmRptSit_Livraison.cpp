/*
 * Lays out and prints a landscape list of one supplier's fuel deliveries, with a block of numbered
 * fuel columns followed by fixed invoice columns. The constructor builds room for the largest
 * number of fuels and ties the report's events to the methods. When printing starts, the fuels and
 * the deliveries are read, the fuel columns in use are switched on and the invoice columns are
 * moved left over the unused ones. The report then asks for lines until m_next reaches the end of
 * m_deliveries, which the detail and summary bands share. The supplier and the period must be set
 * before the preview starts, since they are read at that point.
 */
#include "reports/frmRptSit_Livraison.h"
#include "rules/FuelInventory.h"

#include "session/DataModule.h"
#include "kernel/Format.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"
#include "reports/StationReport.h"

using namespace station_report;

namespace {

// Columns after the fuels: left, width, heading.
struct InvoiceColumn { qreal left, width; const char *heading; };
// The first invoice column starts where the fuel columns end: 80 for the date plus 5 fuels of 76
// makes 460. A change to FuelColumns or FuelWidth has to be carried into these four positions,
// each of which is the previous left plus the previous width.
constexpr InvoiceColumn kNoFact{460, 100, "N° Facture"};
constexpr InvoiceColumn kMontant{560, 120, "Montant"};
constexpr InvoiceColumn kChq{680, 120, "N° Chèque"};
constexpr InvoiceColumn kObs{800, 269, "Observations"};

} // namespace

TfrmRptSit_Livraison::TfrmRptSit_Livraison(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("frmRptSit_Livraison"));
    RptSit_Livraison = createReport(QStringLiteral("RptSit_Livraison"), QStringLiteral("Situation des Livraisons"), 8, 3, 8, 6);
    // Set before printableWidth is read, so that the headings are centred over the landscape page.
    RptSit_Livraison->orientation = QPageLayout::Landscape;
    const qreal width = RptSit_Livraison->printableWidth();

    bdPageHeader = RptSit_Livraison->addBand(rpt::BandKind::PageHeader, QStringLiteral("bdPageHeader"), 100);
    const TitleHeading heading = AddTitleHeading(bdPageHeader, width, 13);
    lblStatut = heading.statut;
    lTitle = heading.title;
    lPeriode = AddText(bdPageHeader, QStringLiteral("lPeriode"), {0, 50, width, 18}, {}, Arial(10, true), Qt::AlignHCenter);
    // Draws one framed heading and names its parts after the given name, "eRect" for the frame and
    // "l" for the text. Without an underscore these names stay apart from the numbered fuel cells.
    auto headed = [&](const QString &name, qreal left, qreal w, const QString &text) {
        AddFrame(bdPageHeader, QStringLiteral("eRect") + name, {left, 74, w, 25});
        return AddText(bdPageHeader, QStringLiteral("l") + name, {left + 2, 79, w - 4, 16}, text, Arial(9, true), Qt::AlignHCenter);
    };
    headed(QStringLiteral("Date"), 0, 80, QStringLiteral("Date"));
    for (int n = 1; n <= FuelColumns; ++n) {
        const qreal x = 80 + (n - 1) * FuelWidth;
        AddFrame(bdPageHeader, QStringLiteral("eRect_%1").arg(n), {x, 74, FuelWidth, 25});
        AddText(bdPageHeader, QStringLiteral("lCarb_%1").arg(n), {x + 2, 79, FuelWidth - 4, 16}, {}, Arial(9, true), Qt::AlignHCenter);
    }
    // The spaces and degree signs are dropped to make element names, so "N° Facture" gives
    // eRectNFacture and lNFacture. "Observations" keeps its "Obs", by which the widening in
    // RptSit_LivraisonBeforePrint finds the notes.
    for (const InvoiceColumn &c : {kNoFact, kMontant, kChq, kObs})
        headed(QString::fromUtf8(c.heading).remove(u' ').remove(u'°'), c.left, c.width, QString::fromUtf8(c.heading));

    bdDetail = RptSit_Livraison->addBand(rpt::BandKind::Detail, QStringLiteral("bdDetail"), Line);
    // The frame takes the text's name without its "db": dbObs gets dbRectObs, which still contains
    // "Obs" and so is widened together with its text.
    auto cell = [&](const QString &name, qreal left, qreal w, Qt::Alignment a) {
        AddFrame(bdDetail, QStringLiteral("dbRect") + name.mid(2), {left, 0, w, Line});
        return AddText(bdDetail, name, {left + 3, 1, w - 6, 15}, {}, Arial(8), a);
    };
    dbDate = cell(QStringLiteral("dbDate"), 0, 80, Qt::AlignHCenter);
    for (int n = 1; n <= FuelColumns; ++n) {
        const qreal x = 80 + (n - 1) * FuelWidth;
        AddFrame(bdDetail, QStringLiteral("dbRectNbL_%1").arg(n), {x, 0, FuelWidth, Line});
        AddText(bdDetail, QStringLiteral("dbNbL_%1").arg(n), {x + 3, 0, FuelWidth - 6, 15}, {}, Arial(8), Qt::AlignRight);
    }
    dbNoFact = cell(QStringLiteral("dbNoFact"), kNoFact.left, kNoFact.width, Qt::AlignHCenter);
    dbMontant = cell(QStringLiteral("dbMontant"), kMontant.left, kMontant.width, Qt::AlignRight);
    dbChq = cell(QStringLiteral("dbChq"), kChq.left, kChq.width, Qt::AlignLeft);
    dbObs = cell(QStringLiteral("dbObs"), kObs.left, kObs.width, Qt::AlignLeft);

    bdSummary = RptSit_Livraison->addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), 30);
    AddFrame(bdSummary, QStringLiteral("sRectTot"), {0, 0, 80, 22});
    AddText(bdSummary, QStringLiteral("lTotLitres"), {2, 4, 76, 16}, QStringLiteral("TOT. LITRES"), Arial(8, true), Qt::AlignHCenter);
    for (int n = 1; n <= FuelColumns; ++n) {
        const qreal x = 80 + (n - 1) * FuelWidth;
        AddFrame(bdSummary, QStringLiteral("sRectNbL_%1").arg(n), {x, 0, FuelWidth, 22});
        AddText(bdSummary, QStringLiteral("sNbL_%1").arg(n), {x + 3, 4, FuelWidth - 6, 15}, {}, Arial(8, true), Qt::AlignRight);
    }
    AddFrame(bdSummary, QStringLiteral("sRectMontant"), {kMontant.left, 0, kMontant.width, 22});
    sMontant = AddText(bdSummary, QStringLiteral("sMontant"), {kMontant.left + 3, 4, kMontant.width - 6, 15}, {}, Arial(8, true),
                       Qt::AlignRight);
    lProduct = AddProductFooter(RptSit_Livraison);

    // The numbered fuel cells all start switched off; RptSit_LivraisonBeforePrint switches on one
    // set per fuel found. The prefixes must match the names given above.
    for (const char *prefix : {"lCarb_", "eRect_", "dbNbL_", "dbRectNbL_", "sNbL_", "sRectNbL_"})
        SwitchOffAll(*RptSit_Livraison, QLatin1String(prefix), FuelColumns);

    // Only bdDetailBeforePrint moves m_next on, so each printed line uses up one delivery. With no
    // deliveries the first request already answers false and no detail line is printed.
    RptSit_Livraison->OnNeedData = [this](rpt::Report &, bool &more) { more = m_next < m_deliveries.lines.size(); };
    RptSit_Livraison->BeforePrint = [this](rpt::Report &, bool &) { RptSit_LivraisonBeforePrint(); };
    bdDetail->BeforePrint = [this](rpt::Band &, bool &) { bdDetailBeforePrint(); };
    bdSummary->BeforePrint = [this](rpt::Band &, bool &) { bdSummaryBeforePrint(); };
    RptSit_Livraison->AfterPrint = [this](rpt::Report &) { RptSit_LivraisonAfterPrint(); };
    RptSit_Livraison->AfterPreview = [this](rpt::Report &) { RptSit_LivraisonAfterPrint(); };
}

TfrmRptSit_Livraison::~TfrmRptSit_Livraison() = default;

// Prepares a run: captions first, then the fuels and their columns, then the shift of the invoice
// columns, which needs the number of fuels, and last the deliveries with m_next back at the first
// one.
void TfrmRptSit_Livraison::RptSit_LivraisonBeforePrint()
{
    const rpt::Report &r = *RptSit_Livraison;
    FillProduct(lProduct);
    lblStatut->caption = CompanyName();
    lTitle->caption = QStringLiteral("SITUATION DES LIVRAISONS DES PRODUITS ") + NomFour;
    lPeriode->caption = PeriodCaption(DateD, DateF);
    bdDetail->height = Line;

    m_fuels.clear();
    DataSet fuels = Query(DM->db(), QStringLiteral("SELECT * FROM T_CARB ORDER BY NO_ORD")).open();
    for (fuels.first(); !fuels.eof(); fuels.next()) {
        // Columns count from 1 in NO_ORD order while the list counts from 0, so column k belongs
        // to m_fuels[k - 1]. The detail and the summary rely on this pairing.
        const int k = int(m_fuels.size()) + 1;
        m_fuels.append(fuels.field(QStringLiteral("ID_CARB")).asInteger());
        ShowText(r, QStringLiteral("lCarb_"), k, fuels.field(QStringLiteral("LIBELLE")).asString().trimmed());
        SwitchOn(r, QStringLiteral("eRect_"), k);
        // Centres the litres in the line: a text 15 high in a line of 18 leaves 1.5, cut to 1, the
        // same top as the other cells' text.
        if (auto *d = ShowText(r, QStringLiteral("dbNbL_"), k, QStringLiteral("0")))
            d->rect.moveTop(int((Line - d->rect.height()) / 2));
        if (auto *frame = SwitchOn(r, QStringLiteral("dbRectNbL_"), k))
            frame->rect.setHeight(Line);
        ShowText(r, QStringLiteral("sNbL_"), k, {});
        SwitchOn(r, QStringLiteral("sRectNbL_"), k);
    }

    // The invoice columns follow the fuels laid out; the notes take the room left.
    const qreal shift = (FuelColumns - std::min<int>(int(m_fuels.size()), FuelColumns)) * FuelWidth;
    // With 3 fuels the shift is (5 - 3) * 76 = 152: the invoice number goes from 460 to 308 and
    // the notes grow from 269 to 421, keeping their right edge. The cap on the fuel count keeps
    // the shift from going negative.
    for (rpt::Band *band : {bdPageHeader, bdDetail, bdSummary})
        for (const auto &e : band->elements()) {
            // The date and fuel cells stay in place: the last fuel column starts at 384, while the
            // invoice frames and their texts start at 460 or more.
            if (e->rect.left() < kNoFact.left)
                continue;
            e->rect.moveLeft(e->rect.left() - shift);
            if (e->name().contains(QLatin1String("Obs")))
                e->rect.setWidth(e->rect.width() + shift);
        }

    m_deliveries = FuelDeliveriesOf(DM->db(), IdFour, DateD, DateF);
    m_next = 0;
}

// Prints the delivery at m_next and moves on. It counts on OnNeedData having just answered true,
// as the index is not checked again here.
void TfrmRptSit_Livraison::bdDetailBeforePrint()
{
    const rpt::Report &r = *RptSit_Livraison;
    const FuelDeliveryLine &line = m_deliveries.lines.at(m_next++);
    // Each fuel column is rewritten on each line, with 0 where the fuel is another one, because
    // the labels are reused and would otherwise keep the litres of the line before.
    for (int k = 1; k <= std::min<int>(int(m_fuels.size()), FuelColumns); ++k)
        ShowText(r, QStringLiteral("dbNbL_"), k, PlainInt(line.fuelId == m_fuels[k - 1] ? line.litres : 0));
    // An invoice's total shows on its first line only, so that the column adds up to the
    // sum under it.
    dbMontant->caption = line.firstOfInvoice ? MoneyText(line.invoiceTotal) : QString();
    dbDate->caption = DateToStr(line.date);
    dbNoFact->caption = line.number;
    dbChq->caption = line.cheque;
    dbObs->caption = line.notes;
}

// The totals come from m_deliveries itself and not from the printed captions, so the deliveries
// must still be held when this band prints.
void TfrmRptSit_Livraison::bdSummaryBeforePrint()
{
    for (int k = 1; k <= std::min<int>(int(m_fuels.size()), FuelColumns); ++k)
        ShowText(*RptSit_Livraison, QStringLiteral("sNbL_"), k, PlainInt(m_deliveries.litresOf(m_fuels[k - 1])));
    sMontant->caption = MoneyText(m_deliveries.invoices);
}

// Releases the deliveries after a print or a preview. A second call does no harm, and with the
// list empty OnNeedData answers false whatever m_next holds.
void TfrmRptSit_Livraison::RptSit_LivraisonAfterPrint()
{
    m_deliveries = {};
}

// The window lives only until this function returns, so the report cannot be used after Preview
// comes back. The supplier and the dates are filled in first because the run reads them as it
// starts.
REGISTER_REPORT("mnPrintSit_Livraison", [](QWidget *owner, const WindowRegistry::ReportRequest &request) {
    TfrmRptSit_Livraison w(owner);
    w.IdFour = request.supplierId;
    w.NomFour = request.supplierName;
    w.DateD = request.from;
    w.DateF = request.to;
    w.RptSit_Livraison->Preview();
});
