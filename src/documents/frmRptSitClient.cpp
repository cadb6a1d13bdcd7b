#include "documents/frmRptSitClient.h"

#include "kernel/DataModule.h"
#include "kernel/db/Query.h"
#include "documents/AccountStatement.h"

namespace {

const StatementPrintSide CustomerPrint = {
    "frmRptSitClient", "rptSitClient", "SITUATION PAR CLIENT", "lblClient", "FDET",
    /*linesHaveDesignation*/ true, /*fuelInHectolitres*/ false, /*labelBoldWithDetail*/ false,
    /*stripOnInvoiceRowsOnly*/ true, /*plainRowHeight*/ 25,
};

} // namespace

TfrmRptSitClient::TfrmRptSitClient(QObject *owner) : TRptAccountStatement(owner, CustomerPrint) {}

void TfrmRptSitClient::OpenRows()
{
    Rows = std::make_unique<rpt::DataSetSource>();
    if (WorkTable.isEmpty())
        return;
    CheckIdentifier(WorkTable);
    Rows->open(Query(DM->db(), QStringLiteral("SELECT * FROM ") + WorkTable + TAccountStatement::RowOrder).open());
}
