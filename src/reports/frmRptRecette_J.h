// The takings of the attendant groups: for each group that sold fuel, the amount of its
// meter readings against the sum of what it handed in, and the difference, with general
// totals.
#pragma once

#include "platform/report/ReportData.h"
#include "reports/ReportWindow.h"
#include "reports/StationReport.h"
#include "rules/PaymentsRegister.h"

class TfrmRptRecette_J : public TReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptRecette_J(QObject *owner = nullptr);

    // The period; the index window gives its day at both ends.
    QDate DateD;
    QDate DateF;

    rpt::Report *RptRecette_J;
    rpt::Band *bdTitle;
    rpt::Band *bdDetail;
    rpt::Band *bdSummary;
    station_report::Heading heading;
    rpt::Label *lblGrp, *lblTheo, *lblReel, *lblEcart;
    rpt::Label *lblTotTheo, *lblTotReel, *lblTotEcart;

private:
    void RptRecette_JBeforePrint();
    void bdDetailBeforePrint();
    QDate lastDay() const { return DateF.isValid() ? DateF : DateD; }

    rpt::MemoryDataSource qGrp;
    PeriodTakings m_takings;
};
