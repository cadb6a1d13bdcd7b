// The fuel stock state at a date: each fuel with its stock at that date, and under it each
// of its tanks with the tank's current stock.
#pragma once

#include "platform/report/DataSetSource.h"
#include "reports/ReportParts.h"
#include "reports/ReportWindow.h"

#include <QDate>

class TfrmRptEtatStkByCarb : public TReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptEtatStkByCarb(QObject *owner = nullptr);
    ~TfrmRptEtatStkByCarb() override;

    QDate StockDate;

    rpt::Report *RptEtatStkByCarb;
    rpt::Band *pgHeader, *DetBand, *SubDetail, *GroupFooter;
    ReportHeading Heading;
    rpt::Label *&lDate = Heading.subtitle;
    rpt::Label *lCarb, *lQteCarb, *lCuve, *lQteCuve;

    void RptEtatStkByCarbBeforePrint();
    void DetBandAfterPrint();
    void SubDetailBeforePrint();
    void SubDetailAfterPrint();
    void RptEtatStkByCarbAfterPrint();

private:
    rpt::DataSetSource qCarb;
    rpt::MemoryDataSource qCuve;  // the tanks of the fuel printed; one empty row for none
};
