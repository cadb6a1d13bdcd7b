// The fuel deliveries of one supplier over a period: one line per fuel line of its fuel
// purchase invoices, with its litres in the column of its fuel, the invoice's number,
// total, cheque and notes; the litres of each fuel and the sum of the invoices at the end.
#pragma once

#include "reports/ReportWindow.h"
#include "rules/FuelInventory.h"

#include <QDate>

class TfrmRptSit_Livraison : public TReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptSit_Livraison(QObject *owner = nullptr);
    ~TfrmRptSit_Livraison() override;

    qint64 IdFour = -1;
    QString NomFour;
    QDate DateD, DateF;

    static constexpr int FuelColumns = 5;
    static constexpr int FuelWidth = 76;
    static constexpr int Line = 18;

    rpt::Report *RptSit_Livraison;
    rpt::Band *bdPageHeader;
    rpt::Band *bdDetail;
    rpt::Band *bdSummary;
    rpt::Label *lblStatut;
    rpt::Label *lTitle;
    rpt::Label *lPeriode;
    rpt::Label *dbDate, *dbNoFact, *dbMontant, *dbChq, *dbObs;
    rpt::Label *sMontant;
    rpt::Label *lProduct;

    void RptSit_LivraisonBeforePrint();
    void bdDetailBeforePrint();
    void bdSummaryBeforePrint();
    void RptSit_LivraisonAfterPrint();

private:
    QList<qint64> m_fuels;  // every fuel, in display order
    FuelDeliveries m_deliveries;
    qsizetype m_next = 0;   // the line the detail band prints next
};
