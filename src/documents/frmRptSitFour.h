// The supplier account statement's print: the rows of the supplier statement window that
// prints it, in that window's order.
#pragma once

#include "reports/RptAccountStatement.h"

class TfrmRptSitFour : public TRptAccountStatement {
    Q_OBJECT
public:
    explicit TfrmRptSitFour(QObject *owner = nullptr);

    // The statement window's rows (not owned, not closed); none prints an empty statement.
    DataSet *StatementRows = nullptr;
    rpt::Report *&RptSitFour = Report;
    rpt::Label *&lFour = lPartner;

protected:
    void OpenRows() override;
};
