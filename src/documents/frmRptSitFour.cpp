#include "documents/frmRptSitFour.h"

namespace {

const StatementPrintSide SupplierPrint = {
    "frmRptSitFour", "RptSitFour", "SITUATION FOURNISSEUR", "lFour", "FDET_H",
    /*linesHaveDesignation*/ false, /*fuelInHectolitres*/ true, /*labelBoldWithDetail*/ true,
    /*stripOnInvoiceRowsOnly*/ false, /*plainRowHeight*/ 20,
};

} // namespace

TfrmRptSitFour::TfrmRptSitFour(QObject *owner) : TRptAccountStatement(owner, SupplierPrint) {}

void TfrmRptSitFour::OpenRows()
{
    Rows = StatementRows ? std::make_unique<rpt::DataSetSource>(StatementRows) : std::make_unique<rpt::DataSetSource>();
}
