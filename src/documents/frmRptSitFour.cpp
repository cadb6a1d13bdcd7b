/*
 * Sets up the same shared statement print for suppliers, with their own tables, fuel in
 * hectolitres and plain rows 20 high.
 */
#include "documents/frmRptSitFour.h"

namespace {

const StatementPrintSide SupplierPrint = {
    "frmRptSitFour", "RptSitFour", "SITUATION FOURNISSEUR", "lFour", "FDET_H", "FENT_H", "ID_FOUR",
    /*linesHaveDesignation*/ false, /*fuelInHectolitres*/ true, /*labelBoldWithDetail*/ true,
    /*stripOnInvoiceRowsOnly*/ false, /*plainRowHeight*/ 20,
};

} // namespace

TfrmRptSitFour::TfrmRptSitFour(QObject *owner) : TRptAccountStatement(owner, SupplierPrint) {}

