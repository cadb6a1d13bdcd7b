// The fuel stock card as its window built it: one numbered line per ledger row (date,
// piece, label, entry, exit), adjustments shaded, and the final stock.
#pragma once

#include "kernel/db/DataSet.h"
#include "rules/FuelInventory.h"
#include "platform/report/DataSetSource.h"
#include "reports/ReportParts.h"
#include "reports/ReportWindow.h"

class TQRRoundRect;

class TFrmrptInventDet_Carb : public TReportWindow {
    Q_OBJECT
public:
    explicit TFrmrptInventDet_Carb(QObject *owner = nullptr);
    ~TFrmrptInventDet_Carb() override;

    // The caller's ledger rows (DATE_INV, NO_PIECE, LIBELLE, QT_DB, QT_CR) in its order,
    // read while the report runs; not owned.
    const DataSet *Ledger = nullptr;

    rpt::Report *rptInventDet;
    rpt::Band *bdTitle, *DetBand, *bdSummary, *pgFooter;
    ReportHeading Heading;
    rpt::Label *&lPeriode = Heading.subtitle;  // set by the caller
    rpt::Label *lProduit;                      // set by the caller
    TQRRoundRect *rrHeadings;
    rpt::Label *lNo, *lEntree, *lSortie;
    rpt::DBText *qrDate, *qrPiece, *qrLibelle;
    rpt::Label *lStockFinal;

    void rptInventDetBeforePrint();
    void DetBandBeforePrint(rpt::Band &band);
    void bdSummaryBeforePrint();

    // A quantity as the card prints it: whole litres cut toward zero.
    static QString QuantityText(Amount litres);
    // Nothing to print ("0" or "0.00") prints "-".
    static void DashForNothing(rpt::TextElement &, QString &text);

private:
    rpt::DataSetSource qInvent;
    int m_line = 0;
    StockTotals m_totals;
};
