/*
 * Lays out and fills a sales invoice or credit note with a framed company heading and a company
 * footer, for the header row whose ID_FACT equals InvoiceId. InvoiceId must be set before the run,
 * because the report callback binds it when loading qEnt and qDet. That callback also fills the
 * company and customer blocks; the title, detail and summary callbacks then write the rest from
 * the loaded rows. Detail rows pass through m_lines, which classifies and formats them and is
 * restarted before the first.
 */
#include "reports/frmRptFact_M2.h"

#include "session/DataModule.h"
#include "rules/Documents.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/db/Query.h"
#include "reports/StationReport.h"

using namespace station_report;
using namespace document_print;

namespace {
// Starting height of the detail band, also given to ShapeLineBand with SubtotalHeight so that it
// can size the band for the row at hand.
constexpr qreal LineHeight = 21;
constexpr qreal SubtotalHeight = 28;
}

TfrmRptFact_M2::TfrmRptFact_M2(QObject *owner) : TDocumentPrint(owner)
{
    setObjectName(QStringLiteral("frmRptFact_M2"));
    RptFact = createReport(QStringLiteral("RptFact"), QStringLiteral("Facture de vente"), 10, 5, 15, 12);
    const qreal width = RptFact->printableWidth();

    bdTitle = RptFact->addBand(rpt::BandKind::Title, QStringLiteral("bdTitle"), 322);
    AddFrame(bdTitle, QStringLiteral("shCompany"), {0, 0, width, 112}, 2);
    // No member keeps this label and no code here sets its caption: FillCompanyBlock receives the
    // whole report and does the filling. The element name is the link between the two, so it must
    // not be changed on one side only.
    AddText(bdTitle, QStringLiteral("lEnt"), {8, 6, width - 16, 24}, {}, Arial(15, true), Qt::AlignHCenter);
    AddText(bdTitle, QStringLiteral("lblActivite"), {8, 32, width - 16, 16}, {}, Arial(9, true), Qt::AlignHCenter);
    AddText(bdTitle, QStringLiteral("lblAdresse"), {8, 50, width - 16, 16}, {}, Arial(9), Qt::AlignHCenter);
    lblAdrSiege = AddText(bdTitle, QStringLiteral("lblAdrSiege"), {8, 68, width - 16, 16}, {}, Arial(9), Qt::AlignHCenter);
    // Three equal cells between margins of 8. With a width of 736, third is 240, the cells start
    // at 8, 248 and 488, and the last ends at 728.
    const qreal third = (width - 16) / 3;
    AddText(bdTitle, QStringLiteral("lblTel"), {8, 88, third, 16}, {}, Arial(9), Qt::AlignHCenter);
    lblMob = AddText(bdTitle, QStringLiteral("lblMob"), {8 + third, 88, third, 16}, {}, Arial(9), Qt::AlignHCenter);
    AddText(bdTitle, QStringLiteral("lblFax"), {8 + 2 * third, 88, third, 16}, {}, Arial(9), Qt::AlignHCenter);

    AddText(bdTitle, QStringLiteral("lDateCap"), {width - 200, 122, 50, 18}, QStringLiteral("Date : "), Arial(10, true));
    lDate = AddText(bdTitle, QStringLiteral("lDate"), {width - 150, 122, 150, 18}, {}, Arial(10));
    lAvoir = AddText(bdTitle, QStringLiteral("lAvoir"), {0, 146, 190, 26}, {}, Arial(14, true));
    lblNoFact = AddText(bdTitle, QStringLiteral("lblNoFact"), {190, 146, 200, 26}, {}, Arial(14, true));

    // The customer frame runs from 300 to the right edge. Inside it, captions start 8 in and
    // values 78 in; a value width of cw - 86 ends 8 before the frame.
    const qreal cx = 300, cw = width - cx;
    AddFrame(bdTitle, QStringLiteral("shClient"), {cx, 180, cw, 110});
    AddText(bdTitle, QStringLiteral("lClientCap"), {cx + 8, 184, 100, 16}, QStringLiteral("CLIENT :"), Arial(9, true, true));
    // This assignment replaces the whole block, so it has to come before name and address are set
    // below, or their labels would be lost.
    Customer = AddIdentityRows(bdTitle, cx + 8, cw - 16, 240, 16, 70);
    AddText(bdTitle, QStringLiteral("lNomCap"), {cx + 8, 204, 70, 16}, QStringLiteral("NOM :"), Arial(9, true));
    Customer.name = AddText(bdTitle, QStringLiteral("lNom"), {cx + 78, 204, cw - 86, 16}, {}, Arial(10, true));
    AddText(bdTitle, QStringLiteral("lAdrCap"), {cx + 8, 222, 70, 16}, QStringLiteral("Adresse : "), Arial(9, true));
    Customer.address = AddText(bdTitle, QStringLiteral("lAdr"), {cx + 78, 222, cw - 86, 16}, {}, Arial(9));

    DetailBand = RptFact->addBand(rpt::BandKind::Detail, QStringLiteral("DetailBand"), LineHeight);
    // The headings start at 300, below the customer frame that ends at 180 + 110 = 290, and have
    // the last 22 of the title band's 322. Column edges meet without gaps, and the last column
    // absorbs whatever width remains.
    m_grid = AddLineGrid(bdTitle, 300, DetailBand,
                         {{0, 50, QStringLiteral("Réf."), QStringLiteral("lRef"), Qt::AlignLeft},
                          {50, 320, QStringLiteral("Désignation"), QStringLiteral("lDesig"), Qt::AlignLeft},
                          {370, 90, QStringLiteral("Quantité"), QStringLiteral("lQte"), Qt::AlignRight},
                          {460, 110, QStringLiteral("Px Unit. "), QStringLiteral("lPU"), Qt::AlignRight},
                          {570, width - 570, QStringLiteral("Montant "), QStringLiteral("lMontant"), Qt::AlignRight}});
    // Taken by position from the column list above; reordering that list means reordering these
    // assignments.
    lRef = m_grid.values[0];
    lDesig = m_grid.values[1];
    lQte = m_grid.values[2];
    lPU = m_grid.values[3];
    lMontant = m_grid.values[4];

    bdSummary = RptFact->addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), 110);
    const InvoiceSummary summary = AddInvoiceSummary(bdSummary, width);
    lblMtLettre = summary.words;
    lblAPayer = summary.total;
    AddText(bdSummary, QStringLiteral("lPaiement"), {0, 88, 80, 16}, QStringLiteral("Paiement : "), Arial(9, true));
    lRefPmt = AddText(bdSummary, QStringLiteral("lRefPmt"), {80, 88, 400, 16}, {}, Arial(9));

    bdPageFooter = RptFact->addBand(rpt::BandKind::PageFooter, QStringLiteral("bdPageFooter"), 24);
    AddRule(bdPageFooter, QStringLiteral("FooterRule"), {0, 1, width, 0}, 2);
    // Four equal cells across the footer: a width of 740 gives 185, with cells at 0, 185, 370 and
    // 555. Like the heading labels, they are reached by name.
    const qreal quarter = width / 4;
    AddText(bdPageFooter, QStringLiteral("lblRC"), {0, 6, quarter, 14}, {}, Arial(7), Qt::AlignHCenter);
    AddText(bdPageFooter, QStringLiteral("lblMF"), {quarter, 6, quarter, 14}, {}, Arial(7), Qt::AlignHCenter);
    AddText(bdPageFooter, QStringLiteral("lblAI"), {2 * quarter, 6, quarter, 14}, {}, Arial(7), Qt::AlignHCenter);
    AddText(bdPageFooter, QStringLiteral("lblCapital"), {3 * quarter, 6, quarter, 14}, {}, Arial(7), Qt::AlignHCenter);

    // Bound by address now and filled in RptFactBeforePrint, so the report has no lines to walk
    // before that callback has run.
    RptFact->dataSource = &qDet;
    RptFact->BeforePrint = [this](rpt::Report &, bool &) { RptFactBeforePrint(); };
    bdTitle->BeforePrint = [this](rpt::Band &, bool &) { bdTitleBeforePrint(); };
    DetailBand->BeforePrint = [this](rpt::Band &, bool &) { DetailBandBeforePrint(); };
    bdSummary->BeforePrint = [this](rpt::Band &, bool &) { bdSummaryBeforePrint(); };
}

TfrmRptFact_M2::~TfrmRptFact_M2() = default;

// Runs before the bands and repeats all loading for each print. The header comes first because the
// customer is read from it, and the customer must be known before the identity captions are
// chosen.
void TfrmRptFact_M2::RptFactBeforePrint()
{
    m_lines.restart();
    // The footer's identity is on every page, the title's block on the first.
    FillCompanyBlock(*RptFact);
    Query ent(DM->db(), QStringLiteral("SELECT ID_FACT, NOFACT, DFACT, ID_CLIENT, MP, BNQ, CHQ, MTHT, MTTVA, MT_VERSE, AVOIR "
                                       "FROM FENT WHERE ID_FACT=:ID_FACT"));
    ent.setParam(QStringLiteral("ID_FACT"), InvoiceId);
    qEnt = ent.open();
    m_customer = ReadDocumentCustomer(qEnt);
    // An article of taxation stored as "TIN" and digits prints under its own caption.
    TCustomerBlock shown = m_customer;
    // The test is case-sensitive and works on a copy, so m_customer keeps the stored text.
    // "TIN12345" prints as "12345" beside "TIN :", with at most 50 characters after the prefix.
    // The caption is set in both cases, so one left by an earlier run does not remain.
    const bool tin = shown.ai.startsWith(QLatin1String("TIN"));
    Customer.aiCaption->caption = tin ? QStringLiteral("TIN :") : QStringLiteral("A.I :");
    if (tin)
        shown.ai = shown.ai.mid(3, 50);
    FillCustomer(Customer, shown, {});
    // The left join keeps lines whose ID_ART has no match in FART, which an inner join would drop
    // from the invoice; DESIG_ART is null for them. ID_ART settles the order of lines that share a
    // NUM.
    Query det(DM->db(), QStringLiteral("SELECT A.ID_FACT, A.ID_ART, A.NUM, A.DESIG, A.QTE, A.P_UNIT, A.TVA, A.CTL, "
                                       "B.DESIG AS DESIG_ART FROM FDET A LEFT JOIN FART B ON A.ID_ART=B.ID_ART "
                                       "WHERE A.ID_FACT=:ID_FACT ORDER BY A.NUM, A.ID_ART"));
    det.setParam(QStringLiteral("ID_FACT"), InvoiceId);
    qDet.open(det.open());
}

// Runs after FillCompanyBlock, so the head office and mobile captions written here, with their own
// prefixes, are the ones that print.
void TfrmRptFact_M2::bdTitleBeforePrint()
{
    m_lines.restart();
    const TCompanyHeader &c = CompanyHeader;
    lblAdrSiege->caption = QStringLiteral("Siège social : ") + c.ADR_SIEGE;
    lblMob->caption = QStringLiteral("Tél. : ") + c.MOB;
    const bool found = !qEnt.isEmpty();
    // AVOIR equal to -1 selects the credit note title. The found test keeps the field from being
    // consulted when no header was loaded.
    const bool credit = found && qEnt.field(QStringLiteral("AVOIR")).asInteger() == -1;
    lAvoir->caption = credit ? QStringLiteral("FACTURE D'AVOIR") : QStringLiteral("FACTURE N° : ");
    lblNoFact->caption = HeaderNumber(qEnt);
    lDate->caption = HeaderDate(qEnt);
}

void TfrmRptFact_M2::DetailBandBeforePrint()
{
    const DataSet &row = qDet.dataSet();
    QString text = row.field(QStringLiteral("DESIG")).asString().trimmed();
    // The kind is needed before the line is formatted, because the fallback below applies to
    // priced lines alone. A priced line whose DESIG is blank takes the article's name from
    // DESIG_ART; a blank text or subtotal line stays blank.
    const DocumentLines::Kind kind = DocumentLines::kindOf(row.field(QStringLiteral("CTL")).asString());
    if (kind == DocumentLines::Priced && text.isEmpty())
        text = row.field(QStringLiteral("DESIG_ART")).asString().trimmed();
    const auto p = m_lines.line(row.field(QStringLiteral("CTL")).asString(), text, row.field(QStringLiteral("QTE")).asAmount(),
                                row.field(QStringLiteral("P_UNIT")).asAmount(), [&] { return SubtotalAbove(row, int(row.field(QStringLiteral("NUM")).asInteger())); });
    const bool subtotal = p.kind == DocumentLines::Subtotal;
    ShapeLineBand(DetailBand, m_grid, subtotal, LineHeight, SubtotalHeight, {lDesig, lMontant});
    // The Réf. column keeps its heading and its place in the grid but shows no value on any row.
    lRef->caption.clear();
    // FitDesignation is given the label itself, not just the text. The other branch sets font and
    // caption explicitly, so a row does not inherit the look of the priced line printed before it.
    if (p.kind == DocumentLines::Priced)
        FitDesignation(lDesig, p.designation);
    else {
        lDesig->font = Arial(9, p.kind != DocumentLines::Other, subtotal);
        lDesig->caption = p.designation;
    }
    lDesig->alignment = subtotal ? Qt::AlignRight : Qt::AlignLeft;
    // Quantities go through the money formatting here, and stay empty on lines that are not
    // priced.
    lQte->caption = p.kind == DocumentLines::Priced ? MoneyText(p.quantity) : QString();
    lPU->caption = p.unitPrice;
    lMontant->caption = p.amount;
    lMontant->font = Arial(9, subtotal, subtotal);
}

// Adds the two stored amounts: MTHT 1000 and MTTVA 190 give 1190. MTREMISE and MTTMB are not in
// this report's header query, so using them here would first mean selecting them. Without a header
// the total is a default Amount.
void TfrmRptFact_M2::bdSummaryBeforePrint()
{
    Amount total;
    if (!qEnt.isEmpty())
        total = qEnt.field(QStringLiteral("MTHT")).asAmount() + qEnt.field(QStringLiteral("MTTVA")).asAmount();
    lblMtLettre->caption = TotalInWords(total);
    lblAPayer->caption = MoneyText(total);
    lRefPmt->caption = PaymentReference(qEnt);
    // An empty reference disables the label, and the flag is set both ways so that a later run can
    // show it again.
    lRefPmt->enabled = !lRefPmt->caption.isEmpty();
}
