// The customer account statement's print: the rows of the customer statement window that
// prints it, in that window's order.
#pragma once

#include "reports/RptAccountStatement.h"

class TfrmRptSitClient : public TRptAccountStatement {
    Q_OBJECT
public:
    explicit TfrmRptSitClient(QObject *owner = nullptr);

    rpt::Report *&rptSitClient = Report;
    rpt::Label *&lblClient = lPartner;
};
