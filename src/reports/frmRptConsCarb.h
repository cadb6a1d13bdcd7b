// The fuel consumption report by fuel type, over the work table F_CONS_CARB.
#pragma once

#include "reports/ConsumptionReport.h"

class TfrmRptConsCarb : public TConsumptionReport {
    Q_OBJECT
public:
    explicit TfrmRptConsCarb(QObject *owner = nullptr);
    rpt::Report *RptConsCarb;

protected:
    QString groupLabel(rpt::DataSetSource &groups) override;
};
