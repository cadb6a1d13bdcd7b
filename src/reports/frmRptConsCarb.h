// The fuel consumption report by fuel type.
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
