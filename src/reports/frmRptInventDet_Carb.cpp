/*
 * Prints a detailed stock ledger with numbered entries and exits and a final stock. The rows come
 * from the data set that Ledger points to, opened into qInvent at the start of a run. Date, piece
 * and label are bound to their fields, while the detail callback computes the number and
 * quantities and adds them to m_totals. The summary prints the closing figure from those totals,
 * so it depends on the detail callback having run for all rows.
 */
#include "reports/frmRptInventDet_Carb.h"

#include "controls/QRRoundRect.h"
#include "kernel/Format.h"

TFrmrptInventDet_Carb::TFrmrptInventDet_Carb(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("FrmrptInventDet_Carb"));
    rptInventDet = createReport(QStringLiteral("rptInventDet"), QStringLiteral("Inventaire détaillé"), 10, 10, 10, 10);
    const qreal width = rptInventDet->printableWidth();

    bdTitle = rptInventDet->addBand(rpt::BandKind::Title, QStringLiteral("bdTitle"), 130);
    Heading = AddHeading(bdTitle, width, QStringLiteral("lblStatut"), QStringLiteral("Inventaire détaillé"),
                         QStringLiteral("lPeriode"));
    lProduit = bdTitle->addLabel(QStringLiteral("lProduit"), {0, 76, width, 18});
    lProduit->font = ReportFont(10, true);
    rrHeadings = AddRoundBox(bdTitle, QStringLiteral("rrHeadings"), {0, 100, width, 26}, QColor(235, 235, 235));

    // No, date, piece, label, then entry and exit right-aligned.
    const qreal lefts[] = {0, 40, 130, 220, width - 200, width - 100, width};
    // The titles contain accented letters in UTF-8, hence fromUtf8 below. Six titles go with seven
    // edges, the last edge being the page width, so that lefts[c + 1] is valid for the final
    // column.
    const char *titles[] = {"No", "Date ", "No Pièce", "Libellé", "Entrées", "Sorties"};
    for (int c = 0; c < 6; ++c)
        AddCell(bdTitle, QStringLiteral("lHead%1").arg(c + 1), {lefts[c], 103, lefts[c + 1] - lefts[c], 20},
                QString::fromUtf8(titles[c]), c >= 4 ? Qt::AlignRight : Qt::AlignLeft, ReportFont(9, true));

    DetBand = rptInventDet->addBand(rpt::BandKind::Detail, QStringLiteral("DetBand"), 18);
    // Data texts keep the cells' margins.
    auto column = [&](int c) { return QRectF(lefts[c] + 5, 1, lefts[c + 1] - lefts[c] - 10, 16); };
    // Widening by 5 on both sides undoes the inset made by column(): for the first column 5 to 35
    // becomes 0 to 40, the full cell.
    lNo = AddCell(DetBand, QStringLiteral("lNo"), column(0).adjusted(-5, 0, 5, 0));
    qrDate = DetBand->addDBText(QStringLiteral("qrDate"), column(1), QStringLiteral("DATE_INV"), QStringLiteral("dd/mm/yyyy"));
    qrPiece = DetBand->addDBText(QStringLiteral("qrPiece"), column(2), QStringLiteral("NO_PIECE"));
    qrLibelle = DetBand->addDBText(QStringLiteral("qrLibelle"), column(3), QStringLiteral("LIBELLE"));
    for (rpt::DBText *t : {qrDate, qrPiece, qrLibelle}) {
        t->font = ReportFont(9);
        t->alignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    lEntree = AddCell(DetBand, QStringLiteral("lEntree"), column(4).adjusted(-5, 0, 5, 0), {}, Qt::AlignRight);
    lSortie = AddCell(DetBand, QStringLiteral("lSortie"), column(5).adjusted(-5, 0, 5, 0), {}, Qt::AlignRight);
    // Both quantities share this hook, which changes the text as it is printed and leaves the
    // captions as computed.
    lEntree->OnPrint = lSortie->OnPrint = &DashForNothing;
    DetBand->BeforePrint = [this](rpt::Band &b, bool &) { DetBandBeforePrint(b); };

    bdSummary = rptInventDet->addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), 36);
    bdSummary->addShape(QStringLiteral("shStockFinal"), {width - 300, 6, 300, 26});
    lStockFinal = AddCell(bdSummary, QStringLiteral("lStockFinal"), {width - 300, 6, 300, 26}, {}, Qt::AlignRight,
                          ReportFont(10, true));
    bdSummary->BeforePrint = [this](rpt::Band &, bool &) { bdSummaryBeforePrint(); };

    pgFooter = AddPageNumberFooter(rptInventDet, QStringLiteral("pgFooter"), width);

    rptInventDet->dataSource = &qInvent;
    rptInventDet->BeforePrint = [this](rpt::Report &, bool &) { rptInventDetBeforePrint(); };
}

TFrmrptInventDet_Carb::~TFrmrptInventDet_Carb() = default;

// Drops the fraction without rounding: 12.75 prints as 12, and 0.4 becomes "0" and so prints as a
// dash.
QString TFrmrptInventDet_Carb::QuantityText(Amount litres)
{
    return QString::number(litres.integerPart());
}

// Compares the exact text, so another spelling of zero, such as "0,00", would print unchanged.
void TFrmrptInventDet_Carb::DashForNothing(rpt::TextElement &, QString &text)
{
    if (text == QLatin1String("0") || text == QLatin1String("0.00"))
        text = QStringLiteral("-");
}

// Resets the counter and totals first, otherwise a second run would continue the numbering and add
// to the previous stock. A null Ledger is treated as an empty data set.
void TFrmrptInventDet_Carb::rptInventDetBeforePrint()
{
    m_line = 0;
    m_totals = StockTotals();
    Heading.company->caption = CompanyName();
    qInvent.open(Ledger ? *Ledger : DataSet());
    // Without a ledger row the page still shows one numbered line, "-" for its quantities,
    // and the final stock 0.00: a report without a data source prints its detail once.
    rptInventDet->dataSource = qInvent.recordCount() > 0 ? &qInvent : nullptr;
}

void TFrmrptInventDet_Carb::DetBandBeforePrint(rpt::Band &band)
{
    lNo->caption = QString::number(++m_line);
    // At the end of the data, as on the single line of an empty ledger, default amounts stand in
    // for the fields, which have no current row to read from.
    const Amount in = qInvent.eof() ? Amount() : qInvent.amount(QStringLiteral("QT_DB"));
    const Amount out = qInvent.eof() ? Amount() : qInvent.amount(QStringLiteral("QT_CR"));
    // The full amounts are added, not the shortened texts, so the final stock keeps fractions that
    // the lines do not show.
    m_totals.add(in, out);
    lEntree->caption = QuantityText(in);
    lSortie->caption = QuantityText(out);
    const bool adjustment = !qInvent.eof() && qInvent.text(QStringLiteral("NO_PIECE")).trimmed().startsWith(u'S');
    // The colour is set on both branches because one band object serves all rows. A piece number
    // starting with a capital S, spaces ignored, gets the light grey.
    band.color = adjustment ? QColor(245, 245, 245) : QColor(Qt::white);
}

void TFrmrptInventDet_Carb::bdSummaryBeforePrint()
{
    lStockFinal->caption = QStringLiteral("Stock final :   ") + FormatAmount(m_totals.closing());
}
