/*
 * Lays out and fills a partner statement: numbered rows taken from the calling window's record
 * set, a closing balance, and with detail the invoice lines under their rows. The constructor
 * builds the bands once and composes two SQL texts from the side's table and column names; the
 * report's events supply the data later. Before printing starts, the rows are wrapped, the invoice
 * lines are read into a hash keyed by invoice number, and fonts and heights are set. Before a row
 * prints, its lines move from that hash into the source of the sub-detail band. StatementRows,
 * WithDetail, ClosingBalance, partner and period must therefore be set before the report runs.
 */
#include "reports/RptAccountStatement.h"
#include "rules/Hectolitres.h"

#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/db/Query.h"

#include <QSet>

namespace {

const QString AmountMask = QStringLiteral("### ### ### ##0.00");

QFont arial(qreal points, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Column positions of the rows, in report pixels from the left margin.
struct Column {
    qreal left, width;
};
// A column starts 3 or 4 pixels after the one before it ends: LabelCol runs from 116 to 386 and
// DebitCol starts at 390. Widening one means shifting those to its right.
constexpr Column NumCol{0, 32}, DateCol{36, 76}, LabelCol{116, 270}, DebitCol{390, 112}, CreditCol{505, 112},
    BalanceCol{620, 112};
// The invoice lines' columns, indented under the row's label.
constexpr Column IdentCol{60, 50}, DesigCol{114, 230}, QteCol{348, 80}, PUnitCol{432, 100}, TotalCol{536, 110};

// The invoices whose lines one statement reads; a shorter block repeats its last invoice,
// so that every block runs the one prepared statement.
constexpr int InvoicesPerRead = 200;

QRectF at(const Column &c, qreal top, qreal height)
{
    return {c.left, top, c.width, height};
}

} // namespace

// Side is kept as a reference, so the StatementPrintSide passed in must outlive this object. The
// handlers set below capture `this` and read Side, WithDetail and the rows when the report runs,
// not at construction.
TRptAccountStatement::TRptAccountStatement(QObject *owner, const StatementPrintSide &side)
    : TReportWindow(owner), Side(side)
{
    setObjectName(QString::fromLatin1(side.windowName));
    Report = createReport(QString::fromLatin1(side.reportName), QStringLiteral("Situation par client"), 10, 10, 10, 5);
    const qreal width = Report->printableWidth();

    TitleBand = Report->addBand(rpt::BandKind::Title, QStringLiteral("TitleBand"), 150);
    lblStatut = TitleBand->addLabel(QStringLiteral("lblStatut"), {0, 0, 420, 18});
    lblStatut->font = arial(10, true);
    lblTitre = TitleBand->addLabel(QStringLiteral("lblTitre"), {(width - 420) / 2, 30, 420, 26},
                                   QString::fromUtf8(side.heading));
    lblTitre->font = arial(14, true);
    lblTitre->font.setUnderline(true);
    lblTitre->alignment = Qt::AlignHCenter;
    lblMois = TitleBand->addLabel(QStringLiteral("lblMois"), {(width - 420) / 2, 62, 420, 18});
    lblMois->font = arial(10);
    lblMois->alignment = Qt::AlignHCenter;
    lPartner = TitleBand->addLabel(QString::fromLatin1(side.partnerLabel), {0, 92, width, 18});
    lPartner->font = arial(10, true);
    auto *strip = TitleBand->addShape(QStringLiteral("HeadingStrip"), {0, 122, width, 22});
    strip->brush = QColor(0xE0, 0xE0, 0xE0);
    strip->pen = QPen(QColor(0xC0, 0xC0, 0xC0), 1);
    const struct {
        const char *name, *text;
        Column col;
        Qt::Alignment alignment;
    } headings[] = {{"lhNum", "No", NumCol, Qt::AlignRight},          {"lhDate", "Date", DateCol, Qt::AlignHCenter},
                    {"lhLibelle", "Libellé", LabelCol, Qt::AlignLeft}, {"lhDebit", "Débit ", DebitCol, Qt::AlignRight},
                    {"lhCredit", "Crédit ", CreditCol, Qt::AlignRight}, {"lhSolde", "Solde ", BalanceCol, Qt::AlignRight}};
    for (const auto &h : headings) {
        rpt::Label *l = TitleBand->addLabel(QString::fromLatin1(h.name), at(h.col, 126, 16), QString::fromUtf8(h.text));
        l->font = arial(9, true);
        l->alignment = h.alignment;
    }

    DetailBand = Report->addBand(rpt::BandKind::Detail, QStringLiteral("DetailBand"), side.plainRowHeight);
    lNum = DetailBand->addLabel(QStringLiteral("lNum"), at(NumCol, 3, 16));
    lNum->alignment = Qt::AlignRight;
    dbDate = DetailBand->addDBText(QStringLiteral("dbDate"), at(DateCol, 3, 16), QStringLiteral("DATE_SIT"),
                                   QStringLiteral("dd/mm/yyyy"));
    dbDate->alignment = Qt::AlignHCenter;
    dbLibelle = DetailBand->addDBText(QStringLiteral("dbLibelle"), at(LabelCol, 3, 16), QStringLiteral("LIBELLE"));
    dbDebit = DetailBand->addDBText(QStringLiteral("dbDebit"), at(DebitCol, 3, 16), QStringLiteral("MT_DB"), AmountMask);
    dbCredit = DetailBand->addDBText(QStringLiteral("dbCredit"), at(CreditCol, 3, 16), QStringLiteral("MT_CR"), AmountMask);
    dbSolde = DetailBand->addDBText(QStringLiteral("dbSolde"), at(BalanceCol, 3, 16), QStringLiteral("MT_SLD"), AmountMask);
    for (rpt::DBText *amount : {dbDebit, dbCredit, dbSolde})
        amount->alignment = Qt::AlignRight;
    // A debit or credit of nothing leaves its cell empty.
    for (rpt::DBText *amount : {dbDebit, dbCredit})
        amount->OnPrint = [](rpt::TextElement &, QString &text) {
            // The test is on the text already formatted, so it depends on the two decimals of
            // AmountMask: with three decimals a zero would read 0.000 and print again. The balance
            // has no such handler and shows its zeros.
            if (text.trimmed() == QLatin1String("0.00"))
                text.clear();
        };
    // The strip overhangs the line columns by 4 pixels on both sides: it starts at 56 and is 594
    // wide, ending at 650, where TotalCol ends at 646. The closing rule of the group footer uses
    // the same extent.
    LinesStrip = DetailBand->addShape(QStringLiteral("LinesStrip"), {IdentCol.left - 4, 20, TotalCol.left + TotalCol.width - IdentCol.left + 8, 16});
    LinesStrip->brush = QColor(0xF0, 0xF0, 0xF0);
    LinesStrip->pen = QPen(QColor(0xF0, 0xF0, 0xF0), 1);
    const struct {
        const char *name, *text;
        Column col;
        bool right;
    } lineHeadings[] = {{"lhIdent", "Ident.", IdentCol, false},       {"lhDesig", "Désignation", DesigCol, false},
                        {"lhQte", "Quantité", QteCol, true},          {"lhPUnit", "Px Unitaire", PUnitCol, true},
                        {"lhTotal", "T o t a l ", TotalCol, true}};
    for (const auto &h : lineHeadings) {
        rpt::Label *l = DetailBand->addLabel(QString::fromLatin1(h.name), at(h.col, 21, 14), QString::fromUtf8(h.text));
        l->font = arial(8, true);
        l->font.setItalic(true);
        // The side that gets no grey strip has its line headings underlined instead;
        // DetailBeforePrint enables the strip under the same flag.
        l->font.setUnderline(!side.stripOnInvoiceRowsOnly);
        if (h.right)
            l->alignment = Qt::AlignRight;
        LinesHeadings << l;
    }
    DetailBand->BeforePrint = [this](rpt::Band &, bool &) { DetailBeforePrint(); };

    // The band is given the address of m_lines, so it is tied to this member for good.
    // DetailBeforePrint changes the data set inside it for the row being printed and does not
    // replace the source itself.
    SubDetail = Report->addSubDetail(QStringLiteral("SubDetail"), 16, &m_lines, DetailBand);
    lIdent = SubDetail->addLabel(QStringLiteral("lIdent"), at(IdentCol, 1, 14));
    lDesig = SubDetail->addLabel(QStringLiteral("lDesig"), at(DesigCol, 1, 14));
    lQte = SubDetail->addLabel(QStringLiteral("lQte"), at(QteCol, 1, 14));
    lPUnit = SubDetail->addLabel(QStringLiteral("lPUnit"), at(PUnitCol, 1, 14));
    lTotal = SubDetail->addLabel(QStringLiteral("lTotal"), at(TotalCol, 1, 14));
    for (rpt::Label *l : {lIdent, lDesig, lQte, lPUnit, lTotal})
        l->font = arial(8);
    for (rpt::Label *l : {lQte, lPUnit, lTotal})
        l->alignment = Qt::AlignRight;
    SubDetail->BeforePrint = [this](rpt::Band &, bool &) { SubDetailBeforePrint(); };
    GroupFooter1 = SubDetail->addFooter(QStringLiteral("GroupFooter1"), 8);
    auto *closing = GroupFooter1->addShape(QStringLiteral("LinesRule"), {IdentCol.left - 4, 3, TotalCol.left + TotalCol.width - IdentCol.left + 8, 2},
                                           rpt::Shape::HorLine);
    closing->pen = QPen(Qt::black, 2);

    SummaryBand = Report->addBand(rpt::BandKind::Summary, QStringLiteral("SummaryBand"), 40);
    SummaryBand->frame = {Qt::TopEdge, QPen(Qt::black, 1)};
    auto *box = SummaryBand->addShape(QStringLiteral("SoldeBox"), {BalanceCol.left - 160, 8, BalanceCol.width + 160, 24});
    box->brush = QColor(0xE0, 0xE0, 0xE0);
    rpt::Label *caption = SummaryBand->addLabel(QStringLiteral("lblSolde"), {BalanceCol.left - 150, 12, 100, 18},
                                                QStringLiteral("Solde : "));
    caption->font = arial(10, true);
    // The caption area ends at 728, 4 pixels inside the grey box, whose right edge at 732 is that
    // of the balance column.
    lSolde = SummaryBand->addLabel(QStringLiteral("lSolde"), {BalanceCol.left - 40, 12, BalanceCol.width + 36, 18});
    lSolde->font = arial(10, true);
    lSolde->alignment = Qt::AlignRight;

    PageFooter = Report->addBand(rpt::BandKind::PageFooter, QStringLiteral("PageFooter"), 22);
    PageFooter->frame = {Qt::TopEdge, QPen(Qt::black, 1)};
    auto *page = PageFooter->addSysData(QStringLiteral("SysPage"), {(width - 80) / 2, 4, 80, 14});
    page->alignment = Qt::AlignHCenter;
    page->font = arial(8);

    Report->BeforePrint = [this](rpt::Report &, bool &) { ReportBeforePrint(); };
    // Frees the line data once the report has run. The next run reads it again in
    // ReportBeforePrint, so nothing read for one statement is carried into another.
    Report->AfterPrint = [this](rpt::Report &) {
        m_lines.dataSet().close();
        m_linesOf.clear();
    };

    // Where the line's article is a fuel its label, otherwise the article's designation.
    const QString designation = QStringLiteral("CASE WHEN A.TYPE_ART=0 THEN C.LIBELLE ELSE F.DESIG END");
    // Both statements share this select list, which lets ReadAllLines treat their results alike.
    // With linesHaveDesignation, a line's own DESIG wins unless it is NULL or blank: NULLIF turns
    // the trimmed empty text into NULL, and COALESCE then moves on to the article's name. The
    // result is called LIBELLE in both cases.
    const QString lines = QStringLiteral("SELECT A.ID_FACT, A.ID_ART, A.TYPE_ART, A.QTE, A.P_UNIT, A.CTL, ")
                          + (side.linesHaveDesignation ? QStringLiteral("COALESCE(NULLIF(TRIM(A.DESIG), ''), ") + designation + u')'
                                                       : designation)
                          + QStringLiteral(" AS LIBELLE FROM ") + QString::fromLatin1(side.linesTable) + QStringLiteral(" A ");
    // C and F are both joined on ID_ART, and TYPE_ART decides in the CASE which of the two names
    // counts. The joins are LEFT so that a line whose article is in neither table still prints,
    // with its figures and no name.
    const QString names = QStringLiteral("LEFT JOIN T_CARB C ON A.ID_ART=C.ID_CARB LEFT JOIN FART F ON A.ID_ART=F.ID_ART ");
    QStringList markers;
    for (int i = 0; i < InvoicesPerRead; ++i)
        markers << QStringLiteral(":ID%1").arg(i);
    // Sorting by NUM alone mixes the lines of different invoices in the result. That does no harm,
    // because ReadAllLines files them by ID_FACT and keeps the order within an invoice.
    m_linesSql = lines + names + QStringLiteral("WHERE A.ID_FACT IN (%1) ORDER BY A.NUM").arg(markers.join(QStringLiteral(", ")));
    // Takes the lines through their documents, by partner and date, so that one statement covers
    // the whole period. BETWEEN includes both FIRST_DAY and LAST_DAY.
    m_periodLinesSql = lines + QStringLiteral("JOIN %1 B ON B.ID_FACT=A.ID_FACT ").arg(QLatin1String(side.documentsTable)) + names
                       + QStringLiteral("WHERE (B.%1=:PARTNER) AND (B.DFACT BETWEEN :FIRST_DAY AND :LAST_DAY) ORDER BY A.NUM")
                             .arg(QLatin1String(side.partnerColumn));
}

TRptAccountStatement::~TRptAccountStatement() = default;

// Prepares one run from the public fields as they stand now. The row counter restarts at 0, so
// that a second run of the same object numbers its rows from 1 again.
void TRptAccountStatement::ReportBeforePrint()
{
    m_count = 0;
    lblStatut->caption = CompanyName();
    GroupFooter1->enabled = WithDetail;
    SubDetail->enabled = WithDetail;
    m_lines.dataSet().close();
    // The wrapper is rebuilt for the current StatementRows, or left empty when there are none.
    // Assigning it destroys the previous wrapper, so the report's dataSource has to be pointed at
    // the new one straight after.
    Rows = StatementRows ? std::make_unique<rpt::DataSetSource>(StatementRows) : std::make_unique<rpt::DataSetSource>();
    Report->dataSource = Rows.get();

    m_linesOf.clear();
    // Must be done before the first row prints, since DetailBeforePrint looks the lines up in
    // m_linesOf and runs no query itself.
    if (WithDetail)
        ReadAllLines();

    // With detail the row must hold the line headings too: the strip covers 20 to 36, hence 37.
    // Without detail they are disabled and the side's own height is enough.
    DetailBand->height = WithDetail ? 37 : Side.plainRowHeight;
    for (rpt::TextElement *e : std::initializer_list<rpt::TextElement *>{lNum, dbDate, dbDebit, dbCredit, dbSolde})
        e->font = arial(9, WithDetail);
    // For a side without labelBoldWithDetail this gives a plain font, and DetailBeforePrint then
    // sets the bold row by row.
    dbLibelle->font = arial(9, WithDetail && Side.labelBoldWithDetail);
    lSolde->caption = MoneyText(ClosingBalance);
}

void TRptAccountStatement::DetailBeforePrint()
{
    lNum->caption = QString::number(++m_count);
    // A row belongs to an invoice when its ID_FACT is above zero; ReadAllLines applies the same
    // test when it collects the numbers, and the two must agree.
    const bool invoice = Rows->amount(QStringLiteral("ID_FACT")) > Amount();
    if (!Side.labelBoldWithDetail)
        dbLibelle->font.setBold(Rows->isNull(QStringLiteral("DATE_SIT")));
    // Example: on a side with stripOnInvoiceRowsOnly, a row with ID_FACT 0 gets no headings and no
    // strip, while on the other side it still gets the headings. Without detail no row has them.
    const bool headings = WithDetail && (invoice || !Side.stripOnInvoiceRowsOnly);
    LinesStrip->enabled = headings && Side.stripOnInvoiceRowsOnly;
    for (rpt::Label *l : LinesHeadings)
        l->enabled = headings;

    // Stays empty for a row that is no invoice, and opening m_lines with it is still needed:
    // otherwise the lines of the invoice printed before would appear again under this row. An
    // invoice without lines likewise finds an empty list in the hash.
    DataSet lines;
    if (WithDetail && invoice)
        lines = DataSet(m_lineFields, m_linesOf.value(qint64(Rows->amount(QStringLiteral("ID_FACT")).integerPart())));
    m_lines.open(std::move(lines));
}

// Reads in two passes: first the period's invoices through m_periodLinesSql, then whatever listed
// invoice that pass did not bring, in blocks through m_linesSql. Expects m_linesOf to be cleared
// beforehand, as it appends to the lists found there.
void TRptAccountStatement::ReadAllLines()
{
    QVector<qint64> invoices;
    QSet<qint64> listed;
    if (StatementRows)
        for (int r = 0; r < StatementRows->recordCount(); ++r) {
            const Amount id = StatementRows->fieldAt(r, QStringLiteral("ID_FACT")).asAmount();
            // Keeps an invoice once however many rows name it: rows with ID_FACT 12, 0, 12, 15
            // give the list 12, 15.
            if (id > Amount() && !listed.contains(qint64(id.integerPart()))) {
                listed.insert(qint64(id.integerPart()));
                invoices << qint64(id.integerPart());
            }
        }
    // The lines read of the invoices listed; an invoice is read whole by one statement.
    QSet<qint64> read;
    const auto take = [&](const DataSet &block) {
        // The field definitions are taken anew from the latest result. This fits the lines stored
        // earlier because both statements select the same columns in the same order.
        m_lineFields.clear();
        for (int c = 0; c < block.fieldCount(); ++c)
            m_lineFields << block.fieldDef(c);
        const int idColumn = block.fieldIndex(QStringLiteral("ID_FACT"));
        for (int r = 0; r < block.rowCount(); ++r) {
            const qint64 id = block.rowValues(r).at(idColumn).toLongLong();
            // The period can hold invoices that the statement does not list; their lines are
            // dropped here.
            if (listed.contains(id)) {
                m_linesOf[id] << block.rowValues(r);
                read.insert(id);
            }
        }
    };
    // Without a partner (PartnerId left at -1) or a complete period this pass is skipped, and the
    // blocks below read the invoices on their own.
    if (!invoices.isEmpty() && PartnerId >= 0 && FirstDay.isValid() && LastDay.isValid()) {
        Query q(DM->db(), m_periodLinesSql);
        q.setParam(QStringLiteral("PARTNER"), PartnerId);
        q.setParam(QStringLiteral("FIRST_DAY"), FirstDay);
        q.setParam(QStringLiteral("LAST_DAY"), LastDay);
        take(q.open());
    }
    // Invoices of no line, or moved to another partner or day since the rows were built.
    invoices.removeIf([&](qint64 id) { return read.contains(id); });
    // Example: 450 invoices left give blocks starting at 0, 200 and 400.
    for (qsizetype from = 0; from < invoices.size(); from += InvoicesPerRead) {
        Query q(DM->db(), m_linesSql);
        // Gives a value to all 200 markers. In the last of those three blocks ID0 to ID49 take
        // invoices 400 to 449, and ID50 to ID199 repeat number 449. Repeats inside IN do not
        // return a line twice.
        for (int i = 0; i < InvoicesPerRead; ++i)
            q.setParam(QStringLiteral("ID%1").arg(i), invoices[std::min(from + i, invoices.size() - 1)]);
        take(q.open());
    }
}

// Article kind 0 is a fuel. Where the side counts fuel in hectolitres the quantity becomes litres
// first, and the unit price applies to a litre: 12.5 hl at 150 prints as 1250 litres and a total
// of 187 500. Other articles keep their quantity.
TRptAccountStatement::PrintedLine TRptAccountStatement::LineFigures(int articleKind, Amount quantity, Amount unitPrice) const
{
    const Amount units = Side.fuelInHectolitres && articleKind == 0 ? LitresOfHectolitres(quantity) : quantity;
    // The quantity as sold, decimals included; the amount kept to four decimals and printed
    // to the nearest centime.
    return {units.toString(), MoneyText(units * unitPrice)};
}

// Fills the labels from the current row of m_lines. The price is printed as stored; the conversion
// in LineFigures touches the quantity, and through it the total.
void TRptAccountStatement::SubDetailBeforePrint()
{
    const DataSet &l = m_lines.dataSet();
    lIdent->caption = l.field(QStringLiteral("ID_ART")).asString();
    lDesig->caption = l.field(QStringLiteral("LIBELLE")).asString().trimmed();
    const Amount price = l.field(QStringLiteral("P_UNIT")).asAmount();
    const PrintedLine figures = LineFigures(int(l.field(QStringLiteral("TYPE_ART")).asInteger()),
                                            l.field(QStringLiteral("QTE")).asAmount(), price);
    lQte->caption = figures.quantity;
    lPUnit->caption = MoneyText(price);
    lTotal->caption = figures.total;
}
