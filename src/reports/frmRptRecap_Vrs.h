// What each attendant group handed in over a period, by kind of payment (cash, card
// terminal, vouchers, deferred accounts, cheques) with the group's total; for every group,
// a general line of the column totals.
#pragma once

#include "kernel/Amount.h"
#include "platform/report/DataSetSource.h"
#include "reports/ReportWindow.h"
#include "reports/StationReport.h"
#include "rules/PaymentsRegister.h"

class TfrmRptRecap_Vrs : public TReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptRecap_Vrs(QObject *owner = nullptr);

    QDate DateD;
    QDate DateF;
    int IdGrp = -1;  // below 1: every group

    rpt::Report *RptRecap_Vrs;
    rpt::Band *pgHeader;
    rpt::Band *bdDetail;
    rpt::Band *bdSummary;
    station_report::Heading heading;
    rpt::Label *lblPompiste1, *lblPompiste2;
    // By payment kind (TYPE_VCR 0 to 4): cash, vouchers, deferred accounts, cheques, card terminal.
    rpt::Label *lblKind[5];
    rpt::Label *lblMontant;
    rpt::Label *lblTotKind[5];
    rpt::Label *lblTotMontant;

private:
    void RptRecap_VrsBeforePrint();
    void bdDetailBeforePrint(bool &print);
    void bdSummaryBeforePrint(bool &print);

    rpt::DataSetSource qGrp;
    QVector<GroupHandIn> m_handIns;  // of the groups' lines made so far
};
