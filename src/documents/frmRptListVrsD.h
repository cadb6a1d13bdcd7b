// The payments of one customer or one supplier over a period, one line per payment in
// date order, numbered, with their total.
#pragma once

#include "platform/report/DataSetSource.h"
#include "reports/ReportWindow.h"

class TfrmRptListVrsD : public TReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptListVrsD(QObject *owner = nullptr);
    ~TfrmRptListVrsD() override;

    QString PartnerKind = QStringLiteral("C");  // "C" a customer, anything else a supplier
    int PartnerId = -1;                          // -1: none chosen
    QString PartnerName;
    QDate FirstDay, LastDay;                     // both included
    bool ManualOnly = false;                     // only the payments typed by hand

    rpt::Report *RptListVrsD;
    rpt::Band *pgHeader, *DetBand, *bdSummary, *pgFooter;
    rpt::Label *lblStatut, *lTitre, *lPeriode, *lClFr;
    rpt::Label *lNo;
    rpt::DBText *qrDate, *qrLibelle, *qrMontant;
    rpt::Expr *qrTotal;

    void RptListVrsDBeforePrint();
    void DetBandBeforePrint(bool &printBand);
    void RptListVrsDAfterPrint();

private:
    bool customer() const { return PartnerKind == QLatin1String("C"); }
    // Whether the current payment prints.
    bool printsRow();
    rpt::DataSetSource qVrs;
    int m_count = 0;
};
