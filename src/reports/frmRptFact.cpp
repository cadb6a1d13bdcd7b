/*
 * Lays out and fills a printable sales invoice or credit note for the header row whose ID_FACT
 * equals InvoiceId. The constructor builds the bands and binds the callbacks, so InvoiceId has to
 * be set before the report runs. At the start of a run the report callback loads the header into
 * qEnt and the lines into qDet, and the band callbacks then turn those rows into captions. m_lines
 * carries state from one detail line to the next and is therefore restarted before the first line.
 */
#include "reports/frmRptFact.h"

#include "session/DataModule.h"
#include "rules/Documents.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/db/Query.h"
#include "reports/ReportParts.h"
#include "reports/StationReport.h"

using namespace station_report;
using namespace document_print;

namespace {
// The detail band is created at this height, and ShapeLineBand receives it together with
// SubtotalHeight for each row, so both may be changed here without touching the layout code.
constexpr qreal LineHeight = 21;
constexpr qreal SubtotalHeight = 28;
}

TfrmRptFact::TfrmRptFact(QObject *owner) : TDocumentPrint(owner)
{
    setObjectName(QStringLiteral("frmRptFact"));
    rptFact = createReport(QStringLiteral("rptFact"), QStringLiteral("Facture de vente"), 5, 5, 15, 12);
    // Positions on the right are derived from this width, so it is read once the report exists
    // with its margins.
    const qreal width = rptFact->printableWidth();

    bdTitle = rptFact->addBand(rpt::BandKind::Title, QStringLiteral("bdTitle"), 358);
    imgLogo = AddCompanyBlock(bdTitle, width);

    lAvoir = AddText(bdTitle, QStringLiteral("lAvoir"), {0, 138, width, 30}, {}, Arial(18, true), Qt::AlignHCenter);
    AddRoundBox(bdTitle, QStringLiteral("rrDoc"), {0, 180, 300, 128}, Qt::white);
    lFact = AddText(bdTitle, QStringLiteral("lFact"), {10, 190, 90, 18}, {}, Arial(10, true));
    lblNoFact = AddText(bdTitle, QStringLiteral("lblNoFact"), {100, 190, 190, 18}, {}, Arial(10, true));
    AddText(bdTitle, QStringLiteral("lDateCap"), {10, 214, 90, 18}, QStringLiteral("Date :"), Arial(10, true));
    lDate = AddText(bdTitle, QStringLiteral("lDate"), {100, 214, 190, 18}, {}, Arial(10));
    AddText(bdTitle, QStringLiteral("lMPCap"), {10, 238, 90, 18}, QStringLiteral("Règlement"), Arial(10, true));
    lblMP = AddText(bdTitle, QStringLiteral("lblMP"), {100, 238, 190, 18}, {}, Arial(10));
    lRefPmt = AddText(bdTitle, QStringLiteral("lRefPmt"), {10, 262, 285, 18}, {}, Arial(9));

    AddRoundBox(bdTitle, QStringLiteral("rrClient"), {320, 180, width - 320, 144}, Qt::white);
    const qreal cx = 330, cw = width - 340;
    // AddIdentityRows returns a whole block, so it must be assigned before code, name and address
    // are set; assigning it afterwards would overwrite those three label pointers. The texts sit
    // 10 inside the box on both sides: they start at 330 and end at 330 + width - 340, which is
    // width - 10.
    Customer = AddIdentityRows(bdTitle, cx, cw, 268, 18, 50);
    Customer.code = AddText(bdTitle, QStringLiteral("lDoit"), {cx, 186, cw, 17}, {}, Arial(9, true));
    Customer.name = AddText(bdTitle, QStringLiteral("lNom"), {cx, 205, cw, 40}, {}, Arial(11, true));
    // The name may wrap because its box is 40 high, ending at 245, just above the address at 248.
    Customer.name->wordWrap = true;
    Customer.address = AddText(bdTitle, QStringLiteral("lAdr"), {cx, 248, cw, 17}, {}, Arial(9));

    DetailBand = rptFact->addBand(rpt::BandKind::Detail, QStringLiteral("DetailBand"), LineHeight);
    // Headings go into the title band at 334, which leaves 24 of its 358 for them, and the value
    // labels go into the detail band. A column starts where the one before it ends (0 + 40 = 40,
    // 40 + 330 = 370, 370 + 90 = 460, 460 + 110 = 570) and the last takes the remaining width.
    m_grid = AddLineGrid(bdTitle, 334, DetailBand,
                         {{0, 40, QStringLiteral("No"), QStringLiteral("lNum"), Qt::AlignHCenter},
                          {40, 330, QStringLiteral("Désignation"), QStringLiteral("lDesig"), Qt::AlignLeft},
                          {370, 90, QStringLiteral("Quantité"), QStringLiteral("lQte"), Qt::AlignRight},
                          {460, 110, QStringLiteral("Px Unitaire "), QStringLiteral("lPU"), Qt::AlignRight},
                          {570, width - 570, QStringLiteral("Montant "), QStringLiteral("lMontant"), Qt::AlignRight}});
    // The indexes follow the order of the column list above, so inserting a column there shifts
    // them.
    lNum = m_grid.values[0];
    lDesig = m_grid.values[1];
    lQte = m_grid.values[2];
    lPU = m_grid.values[3];
    lMontant = m_grid.values[4];

    bdSummary = rptFact->addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), 110);
    const InvoiceSummary summary = AddInvoiceSummary(bdSummary, width);
    lblMtLettre = summary.words;
    lblAPayer = summary.total;
    lNb = AddText(bdSummary, QStringLiteral("lNb"), {0, 90, width, 16}, {}, Arial(9));

    bdPageFooter = rptFact->addBand(rpt::BandKind::PageFooter, QStringLiteral("bdPageFooter"), 20);
    AddRule(bdPageFooter, QStringLiteral("FooterRule"), {0, 1, width, 0});
    QFont small = Arial(7);
    small.setItalic(true);
    lProduct = AddText(bdPageFooter, QStringLiteral("lProduct"), {0, 4, 400, 13}, {}, small);
    auto *page = bdPageFooter->addSysData(QStringLiteral("SysPgNumber"), {width - 100, 4, 100, 13});
    page->font = Arial(7);
    page->alignment = Qt::AlignRight;
    page->text = QStringLiteral("Page ");

    // The report keeps the address of qDet, whose rows are loaded later by rptFactBeforePrint.
    rptFact->dataSource = &qDet;
    rptFact->BeforePrint = [this](rpt::Report &, bool &) { rptFactBeforePrint(); };
    bdTitle->BeforePrint = [this](rpt::Band &, bool &) { bdTitleBeforePrint(); };
    DetailBand->BeforePrint = [this](rpt::Band &, bool &) { DetailBandBeforePrint(); };
    bdSummary->BeforePrint = [this](rpt::Band &, bool &) { bdSummaryBeforePrint(); };
}

TfrmRptFact::~TfrmRptFact() = default;

// Queries afresh on each run, so a second print shows the data as stored at that moment. The
// header must be open before ReadDocumentCustomer is called, because the customer is read from
// that row.
void TfrmRptFact::rptFactBeforePrint()
{
    m_lines.restart();
    LoadLogo(imgLogo);
    Query ent(DM->db(), QStringLiteral("SELECT ID_FACT, NOFACT, DFACT, HFACT, ID_CLIENT, MP, BNQ, CHQ, REMISE, MTHT, MTTVA, "
                                       "MTREMISE, MT_VERSE, AVOIR, MTTMB, NB FROM FENT WHERE ID_FACT=:ID_FACT"));
    ent.setParam(QStringLiteral("ID_FACT"), InvoiceId);
    // An InvoiceId that matches no row leaves qEnt empty, which the title and summary code test
    // before using its values.
    qEnt = ent.open();
    m_customer = ReadDocumentCustomer(qEnt);
    FillCustomer(Customer, m_customer, QStringLiteral("DOIT : "));
    // NUM gives the printing order, and the same number is handed to SubtotalAbove to tell it
    // where the subtotal line stands.
    Query det(DM->db(), QStringLiteral("SELECT ID_FACT, ID_ART, NUM, QTE, P_UNIT, TVA, CTL, DESIG FROM FDET "
                                       "WHERE ID_FACT=:ID_FACT ORDER BY NUM"));
    det.setParam(QStringLiteral("ID_FACT"), InvoiceId);
    qDet.open(det.open());
}

void TfrmRptFact::bdTitleBeforePrint()
{
    m_lines.restart();
    FillCompanyBlock(*rptFact);
    const bool found = !qEnt.isEmpty();
    // A value of -1 in AVOIR marks a credit note; any other value prints as an ordinary invoice.
    const bool credit = found && qEnt.field(QStringLiteral("AVOIR")).asInteger() == -1;
    lAvoir->caption = credit ? QStringLiteral("FACTURE D'AVOIR") : QStringLiteral("F A C T U R E");
    lFact->caption = credit ? QStringLiteral("Avoir N° :") : QStringLiteral("N°");
    lblNoFact->caption = HeaderNumber(qEnt);
    lDate->caption = HeaderDate(qEnt);

    const Field mp = qEnt.field(QStringLiteral("MP"));
    const bool hasMode = found && !mp.isNull();
    // A null mode becomes -1 and so falls outside 0 to 4. MP 2 prints PaymentModeNames.at(2), MP 7
    // or null prints TERME, and a missing header prints nothing. The upper bound is fixed here, so
    // a longer name list needs it raised too.
    const qint64 mode = hasMode ? mp.asInteger() : -1;
    lblMP->caption = found ? (mode >= 0 && mode <= 4 ? PaymentModeNames.at(int(mode)) : QStringLiteral("TERME")) : QString();
    lRefPmt->caption = PaymentReference(qEnt);
    lRefPmt->enabled = !lRefPmt->caption.isEmpty();
    const QString remark = found ? qEnt.field(QStringLiteral("NB")).asString() : QString();
    // The label belongs to the summary band, which prints after the title, so it can be prepared
    // here. Trimming decides whether it shows; the caption keeps the remark as stored.
    lNb->enabled = !remark.trimmed().isEmpty();
    lNb->caption = remark;
}

void TfrmRptFact::DetailBandBeforePrint()
{
    const DataSet &row = qDet.dataSet();
    // The subtotal is passed as a callable, so the rows above need not be added up for a line that
    // does not ask for it.
    const auto p = m_lines.line(row.field(QStringLiteral("CTL")).asString(), row.field(QStringLiteral("DESIG")).asString(),
                                row.field(QStringLiteral("QTE")).asAmount(), row.field(QStringLiteral("P_UNIT")).asAmount(), [&] { return SubtotalAbove(row, int(row.field(QStringLiteral("NUM")).asInteger())); });
    const bool subtotal = p.kind == DocumentLines::Subtotal;
    // The same labels serve all rows, so the height, fonts, alignment and captions are set again
    // for each one; anything set for one kind of line only would linger on the next.
    ShapeLineBand(DetailBand, m_grid, subtotal, LineHeight, SubtotalHeight, {lDesig, lMontant});
    lNum->caption = p.number;
    lDesig->caption = p.designation;
    lDesig->font = Arial(9, p.kind == DocumentLines::Priced, p.kind == DocumentLines::Text);
    lDesig->alignment = subtotal ? Qt::AlignRight : Qt::AlignLeft;
    // What was sold, decimals included (1.5 is not 1), without trailing zeros.
    lQte->caption = p.kind == DocumentLines::Priced ? p.quantity.toString() : QString();
    lPU->caption = p.unitPrice;
    lMontant->caption = p.amount;
    lMontant->font = Arial(9, subtotal);
}

// Works the total out from the stored header amounts and not from the printed lines. MTHT 1000,
// MTTVA 190, MTTMB 10 and MTREMISE 50 give 1150. Without a header the total stays a default
// Amount. Words and figures come from the same value, so they agree.
void TfrmRptFact::bdSummaryBeforePrint()
{
    Amount total;
    if (!qEnt.isEmpty())
        total = qEnt.field(QStringLiteral("MTHT")).asAmount() + qEnt.field(QStringLiteral("MTTVA")).asAmount() +
                qEnt.field(QStringLiteral("MTTMB")).asAmount() - qEnt.field(QStringLiteral("MTREMISE")).asAmount();
    lblMtLettre->caption = TotalInWords(total);
    lblAPayer->caption = MoneyText(total);
    lProduct->caption = AppTitle;
}
