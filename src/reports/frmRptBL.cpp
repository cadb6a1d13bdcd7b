/*
 * Lays out and prints a customer's delivery note, or a sales invoice in the same form, from one
 * document id. The constructor builds the bands and labels once, ties the print events to the
 * handlers and asks whether totals are wanted. When the report runs, RptBLBeforePrint reads the
 * header, the customer and the lines; the title, detail and summary handlers then turn that data
 * into captions, and RptBLAfterPrint lets it go. The labels are shared by all the rows, so
 * whatever one row changes the next must set again.
 */
#include "reports/frmRptBL.h"

#include "session/DataModule.h"
#include "rules/Documents.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "kernel/db/Query.h"
#include "reports/ReportParts.h"
#include "reports/StationReport.h"

#include <stdexcept>

using namespace station_report;
using namespace document_print;

namespace {
constexpr qreal LineHeight = 22;
constexpr qreal SubtotalHeight = 30;
constexpr qreal SummaryHeight = 190;
// The constructor places the name here and RptBLBeforePrint measures the address from it, so the
// two stay in step.
constexpr qreal NameTop = 200;
constexpr qreal SmallestNamePoints = 7;
// The rule before the amount column (heading and lines): the sixth of the grid.
constexpr int AmountRule = 5;

} // namespace

// The report lives on the stack: Preview() comes back once the user closes the window, so the
// object outlasts its pages and is freed on return. Kind keeps the value FormCreate gave it.
void TfrmRptBL::PreviewDeliveryNote(qint64 documentId)
{
    TfrmRptBL report;
    report.DocumentId = documentId;
    report.RptBL->Preview();
}

TfrmRptBL::TfrmRptBL(QObject *owner) : TDocumentPrint(owner)
{
    setObjectName(QStringLiteral("frmRptBL"));
    RptBL = createReport(QStringLiteral("RptBL"), QStringLiteral("Bon de Livraison"), 10, 5, 13, 10);
    // The page header spaces the following pages; the first opens on the title.
    RptBL->printFirstPageHeader = false;
    const qreal width = RptBL->printableWidth();

    // The column headings start at 350, which leaves 22 of the 372 for them, the height of an
    // ordinary line.
    bdTitle = RptBL->addBand(rpt::BandKind::Title, QStringLiteral("bdTitle"), 372);
    imgLogo = AddCompanyBlock(bdTitle, width);
    lTitle = AddText(bdTitle, QStringLiteral("lTitle"), {0, 138, width, 30}, QStringLiteral("BON  DE  LIVRAISON"), Arial(18, true),
                     Qt::AlignHCenter);
    AddRoundBox(bdTitle, QStringLiteral("rrDoc"), {0, 180, 300, 80}, Qt::white);
    AddText(bdTitle, QStringLiteral("lNoCap"), {10, 192, 80, 18}, QStringLiteral("N° :"), Arial(10, true));
    lblNoFact = AddText(bdTitle, QStringLiteral("lblNoFact"), {90, 192, 200, 18}, {}, Arial(10, true));
    AddText(bdTitle, QStringLiteral("lDateCap"), {10, 222, 80, 18}, QStringLiteral("Date :"), Arial(10, true));
    lDate = AddText(bdTitle, QStringLiteral("lDate"), {90, 222, 200, 18}, {}, Arial(10));

    AddRoundBox(bdTitle, QStringLiteral("rrClient"), {320, 180, width - 320, 168}, Qt::white);
    // Keeps a margin of 10 inside the customer box on both sides: it starts at 320 and the text at
    // 330, and 330 + (width - 340) ends at width - 10.
    const qreal cx = 330, cw = width - 340;
    // Replaces the whole Customer structure, so it has to come before code, name and address are
    // assigned; placed after them it would overwrite those pointers.
    Customer = AddIdentityRows(bdTitle, cx, cw, 264, 18, 50);
    Customer.code = AddText(bdTitle, QStringLiteral("lCode"), {cx, 184, cw, 15}, {}, Arial(9, true));
    Customer.name = AddText(bdTitle, QStringLiteral("lNom"), {cx, NameTop, cw, NameLimit}, {}, Arial(12, true));
    Customer.name->wordWrap = true;
    Customer.address = AddText(bdTitle, QStringLiteral("lAdr"), {cx, 245, cw, 16}, {}, Arial(9));

    bdPageHeader = RptBL->addBand(rpt::BandKind::PageHeader, QStringLiteral("bdPageHeader"), 40);
    AddRule(bdPageHeader, QStringLiteral("HeaderRule"), {0, 39, width, 0});

    DetailBand = RptBL->addBand(rpt::BandKind::Detail, QStringLiteral("DetailBand"), LineHeight);
    // The order of these columns is a contract: the values below are picked by index, and
    // RptBLBeforePrint hides headings 4 and 5 and rule 5. A column inserted before them shifts all
    // of these.
    m_grid = AddLineGrid(bdTitle, 350, DetailBand,
                         {{0, 40, QStringLiteral("No"), QStringLiteral("lNum"), Qt::AlignHCenter},
                          {40, 300, QStringLiteral("Désignation"), QStringLiteral("lDesig"), Qt::AlignLeft},
                          {340, 80, QStringLiteral("Quantité"), QStringLiteral("lQte"), Qt::AlignRight},
                          {420, 60, QStringLiteral("U.M"), QStringLiteral("lUM"), Qt::AlignHCenter},
                          {480, 100, QStringLiteral("Px Unit. H.T"), QStringLiteral("lPU"), Qt::AlignRight},
                          {580, width - 580, QStringLiteral("Total H.T "), QStringLiteral("lMontant"), Qt::AlignRight}});
    lNum = m_grid.values[0];
    lDesig = m_grid.values[1];
    lQte = m_grid.values[2];
    lUM = m_grid.values[3];
    lPU = m_grid.values[4];
    lMontant = m_grid.values[5];
    // Blanks around a right-aligned amount would push it away from the edge, so they are dropped
    // at print time and the caption itself is left alone.
    for (rpt::Label *l : {lPU, lMontant})
        l->OnPrint = [](rpt::TextElement &, QString &text) { text = text.trimmed(); };

    bdSummary = RptBL->addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), SummaryHeight);
    bdSummary->frame.sides = Qt::TopEdge;
    lNb = AddText(bdSummary, QStringLiteral("lNb"), {0, 12, 400, 16}, {}, Arial(9));
    // Creates one caption and value pair and stores both pointers in the members passed by
    // reference. The caption runs from width - 290 to width - 150, where the value starts; the
    // value ends at width - 6, inside the frame drawn for the amount to pay.
    auto total = [&](const QString &caption, const QString &name, qreal top, rpt::Label *&cap, rpt::Label *&value) {
        cap = AddText(bdSummary, name + QStringLiteral("Cap"), {width - 290, top, 140, 18}, caption, Arial(10, true));
        value = AddText(bdSummary, name, {width - 150, top, 144, 18}, {}, Arial(10, true), Qt::AlignRight);
        value->OnPrint = [](rpt::TextElement &, QString &text) { text = text.trimmed(); };
    };
    total(QStringLiteral("Total Hors Taxes :"), QStringLiteral("lblMtHt"), 12, lTotHT, lblMtHt);
    total(QStringLiteral("T.V.A :"), QStringLiteral("lblMtTVA"), 34, lTVA, lblMtTVA);
    // Spans 56 to 84, around the last total, whose text runs from 61 to 79.
    shTotal = AddFrame(bdSummary, QStringLiteral("shTotal"), {width - 296, 56, 296, 28}, 2);
    total(QStringLiteral("Total à payer :"), QStringLiteral("lblAPayer"), 61, lTotal, lblAPayer);

    bdPageFooter = RptBL->addBand(rpt::BandKind::PageFooter, QStringLiteral("bdPageFooter"), 20);
    AddRule(bdPageFooter, QStringLiteral("FooterRule"), {0, 1, width, 0});
    QFont small = Arial(7);
    small.setItalic(true);
    lProduct = AddText(bdPageFooter, QStringLiteral("lProduct"), {0, 4, 400, 13}, {}, small);

    // The report keeps the address of qDet, not its rows, so RptBLBeforePrint can open the lines
    // later and RptBLAfterPrint can empty them without setting the source again.
    RptBL->dataSource = &qDet;
    RptBL->BeforePrint = [this](rpt::Report &, bool &) { RptBLBeforePrint(); };
    bdTitle->BeforePrint = [this](rpt::Band &, bool &) { bdTitleBeforePrint(); };
    DetailBand->BeforePrint = [this](rpt::Band &, bool &) { DetailBandBeforePrint(); };
    bdSummary->BeforePrint = [this](rpt::Band &, bool &) { bdSummaryBeforePrint(); };
    RptBL->AfterPrint = [this](rpt::Report &) { RptBLAfterPrint(); };
    FormCreate();
}

TfrmRptBL::~TfrmRptBL() = default;

// Runs at the end of the constructor, so the question appears before any preview. Kind is set here
// too: a caller printing an invoice as a note has to assign Kind after construction and before
// Preview(). Any answer other than Yes leaves the totals out.
void TfrmRptBL::FormCreate()
{
    Kind = DocumentKind::DeliveryNote;
    PrintTotals = ShowMessageBox(QStringLiteral("Voulez-vous imprimer les totaux ?"), mtConfirmation, mbYes | mbNo) == mrYes;
}

// Prepares a whole run: checks the kind, restores what an earlier run changed, applies
// PrintTotals, then loads the data. The kind is checked before any query, as the table names it
// yields go straight into the SQL text.
void TfrmRptBL::RptBLBeforePrint()
{
    // Only a customer's documents print as a delivery note.
    const DocumentTables tables = TablesOf(Kind);
    if (!IsCustomerDocument(Kind))
        throw std::invalid_argument(
            QStringLiteral("Tables de document inconnues : %1, %2").arg(tables.header, tables.lines).toStdString());
    LoadLogo(imgLogo);
    // bdSummaryBeforePrint switches the footer off, so each run has to switch it on again.
    bdPageFooter->enabled = true;
    m_lines.restart();

    // Without totals, both heading strips and the line grid lose the unit price, the amount and
    // the rule between them. The other columns keep their places, so the right of the page stays
    // blank.
    for (const HeadingStrip *strip : {&m_grid.head, &m_grid.headAgain}) {
        strip->rules[AmountRule]->enabled = PrintTotals;
        strip->headings[4]->enabled = PrintTotals;
        strip->headings[5]->enabled = PrintTotals;
    }
    m_grid.lineRules[AmountRule]->enabled = PrintTotals;
    for (rpt::Element *e : std::initializer_list<rpt::Element *>{lPU, lMontant, lTotHT, lblMtHt, lTVA, lblMtTVA, lTotal,
                                                                 lblAPayer, shTotal})
        e->enabled = PrintTotals;
    // Rows and subtotals can leave the band at another height; the run starts from the ordinary
    // one.
    DetailBand->height = LineHeight;
    bdSummary->height = SummaryHeight;

    Query ent(DM->db(), QStringLiteral("SELECT ID_FACT, NOFACT, DFACT, HFACT, ID_CLIENT, MTHT, MTTVA, NB FROM ") + tables.header +
                            QStringLiteral(" WHERE ID_FACT=:ID_FACT"));
    ent.setParam(QStringLiteral("ID_FACT"), DocumentId);
    qEnt = ent.open();
    m_customer = ReadDocumentCustomer(qEnt);
    FillCustomer(Customer, m_customer, QStringLiteral("CODE : "));

    // The name gets less room when an identity value prints under the address; it
    // shrinks until it fits.
    const bool identity = !m_customer.mf.isEmpty() || !m_customer.rc.isEmpty() || !m_customer.ai.isEmpty();
    // The address follows the room given to the name: with an identity value it starts at 200 + 42
    // + 3 = 245, without one at 200 + 74 + 3 = 277.
    const qreal limit = identity ? NameLimitWithIdentity : NameLimit;
    Customer.name->rect.setHeight(limit);
    Customer.address->rect.moveTop(NameTop + limit + 3);
    // Back to full size first, or a long name in one run would leave the next one small.
    Customer.name->font.setPointSizeF(12);
    const QString name = m_customer.name.trimmed();
    // Goes down one point at a time, from 12 to 7 at the least. A name still too tall at 7 points
    // keeps that size.
    while (Customer.name->wrappedHeight(name) > limit && Customer.name->font.pointSizeF() > SmallestNamePoints)
        Customer.name->font.setPointSizeF(Customer.name->font.pointSizeF() - 1);
    Customer.name->caption = name;

    // The designation: an invoice line's own text, else the fuel's or the article's name.
    const QString text = Kind == DocumentKind::SalesInvoice ? QStringLiteral("A.DESIG") : QStringLiteral("CAST('' AS VARCHAR(100))");
    // An article and a fuel may share an id, so TYPE_ART decides which table a line is joined to:
    // 0 for T_CARB, otherwise FART. The left joins keep lines that match neither. DESIG is always
    // selected, blank when the kind isn't an invoice, so the detail handler reads the same fields
    // for both.
    Query det(DM->db(), QStringLiteral("SELECT A.ID_FACT, A.ID_ART, A.TYPE_ART, A.NUM, A.QTE, A.P_UNIT, A.TVA, A.CTL, ") + text +
                            QStringLiteral(" AS DESIG, C.LIBELLE AS LIB_CARB, B.DESIG AS DESIG_ART, B.UM FROM ") + tables.lines +
                            QStringLiteral(" A LEFT JOIN FART B ON A.ID_ART=B.ID_ART AND A.TYPE_ART<>0 "
                                           "LEFT JOIN T_CARB C ON A.ID_ART=C.ID_CARB AND A.TYPE_ART=0 "
                                           "WHERE A.ID_FACT=:ID_FACT ORDER BY A.NUM"));
    det.setParam(QStringLiteral("ID_FACT"), DocumentId);
    qDet.open(det.open());
}

void TfrmRptBL::bdTitleBeforePrint()
{
    m_lines.restart();
    FillCompanyBlock(*RptBL);
    // With no header row the remark is empty and its label stays off.
    const bool found = !qEnt.isEmpty();
    lblNoFact->caption = HeaderNumber(qEnt);
    lDate->caption = HeaderDate(qEnt);
    const QString remark = found ? qEnt.field(QStringLiteral("NB")).asString() : QString();
    lNb->enabled = !remark.trimmed().isEmpty();
    lNb->caption = remark;
}

// Turns the current row into captions. m_lines decides from CTL whether it is priced, a subtotal
// or something else, and that kind drives the height, fonts, alignment and which cells stay empty.
void TfrmRptBL::DetailBandBeforePrint()
{
    const DataSet &row = qDet.dataSet();
    const bool fuel = row.field(QStringLiteral("TYPE_ART")).asInteger() == 0;
    QString designation = row.field(QStringLiteral("DESIG")).asString().trimmed();
    const QString ctl = row.field(QStringLiteral("CTL")).asString();
    // Only a priced line borrows a name from the joined tables. A blank fuel line takes LIB_CARB,
    // a blank article line DESIG_ART.
    if (DocumentLines::kindOf(ctl) == DocumentLines::Priced && designation.isEmpty())
        designation = row.field(fuel ? QStringLiteral("LIB_CARB") : QStringLiteral("DESIG_ART")).asString().trimmed();
    if (DocumentLines::kindOf(ctl) == DocumentLines::Subtotal && designation.isEmpty())
        designation = QStringLiteral("Sous-total");
    // The sum above is handed over as a callable, so it is worked out only if line() asks for it.
    const auto p = m_lines.line(ctl, designation, row.field(QStringLiteral("QTE")).asAmount(),
                                row.field(QStringLiteral("P_UNIT")).asAmount(), [&] { return SubtotalAbove(row, int(row.field(QStringLiteral("NUM")).asInteger())); });
    const bool priced = p.kind == DocumentLines::Priced;
    const bool subtotal = p.kind == DocumentLines::Subtotal;
    ShapeLineBand(DetailBand, m_grid, subtotal, LineHeight, SubtotalHeight, {lDesig, lMontant});
    lNum->caption = p.number;
    if (priced)
        FitDesignation(lDesig, p.designation);
    else {
        // Set on each such row because FitDesignation works on the same label for priced ones.
        lDesig->font = Arial(9, true, subtotal);
        lDesig->caption = p.designation;
    }
    lDesig->alignment = subtotal ? Qt::AlignRight : Qt::AlignLeft;
    lQte->caption = priced ? QString::number(p.quantity.integerPart()) : QString();
    const QString unit = fuel ? QStringLiteral("Litre") : row.field(QStringLiteral("UM")).asString().trimmed();
    lUM->caption = priced ? unit : QString();
    lPU->caption = p.unitPrice;
    lMontant->caption = p.amount;
    lMontant->font = Arial(9, subtotal, subtotal);
}

void TfrmRptBL::bdSummaryBeforePrint()
{
    // A missing header prints default amounts instead of reading fields from an empty set. The
    // amount to pay is added up here, not read: 1000 and 190 give 1190.
    const Amount ht = qEnt.isEmpty() ? Amount() : qEnt.field(QStringLiteral("MTHT")).asAmount();
    const Amount tva = qEnt.isEmpty() ? Amount() : qEnt.field(QStringLiteral("MTTVA")).asAmount();
    lblMtHt->caption = MoneyText(ht);
    lblMtTVA->caption = MoneyText(tva);
    lblAPayer->caption = MoneyText(ht + tva);
    lProduct->caption = AppTitle;
    // The last page goes without the footer.
    bdPageFooter->enabled = false;
}

// Drops the header and the lines once printed; the next run reads them afresh.
void TfrmRptBL::RptBLAfterPrint()
{
    qEnt = DataSet();
    qDet.open(DataSet());
}
