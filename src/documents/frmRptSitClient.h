// The customer account statement's print: the rows the customer statement window built
// into the work table it names.
#pragma once

#include "reports/RptAccountStatement.h"

class TfrmRptSitClient : public TRptAccountStatement {
    Q_OBJECT
public:
    explicit TfrmRptSitClient(QObject *owner = nullptr);

    // The work table to print; empty prints an empty statement.
    QString WorkTable;
    rpt::Report *&rptSitClient = Report;
    rpt::Label *&lblClient = lPartner;

protected:
    void OpenRows() override;
};
