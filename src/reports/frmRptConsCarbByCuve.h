// The fuel consumption report by tank.
#pragma once

#include "reports/ConsumptionReport.h"

// Supplies the shared consumption report with its tank grouping and takes each group's heading
// from the tank's row.
class TfrmRptConsCarbByCuve : public TConsumptionReport {
    Q_OBJECT
public:
    explicit TfrmRptConsCarbByCuve(QObject *owner = nullptr);
    rpt::Report *RptConsCarbByCuve;

protected:
    QString groupLabel(rpt::DataSetSource &groups) override;
};
