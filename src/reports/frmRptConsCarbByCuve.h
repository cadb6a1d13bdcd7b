// The fuel consumption report by tank, over the work table F_CONS_CARB_CUVE.
#pragma once

#include "reports/ConsumptionReport.h"

class TfrmRptConsCarbByCuve : public TConsumptionReport {
    Q_OBJECT
public:
    explicit TfrmRptConsCarbByCuve(QObject *owner = nullptr);
    rpt::Report *RptConsCarbByCuve;

protected:
    QString groupLabel(rpt::DataSetSource &groups) override;
};
