/*
 * Sets up the shared account statement print for customers by handing the base class one constant
 * set of names and layout choices.
 */
#include "documents/frmRptSitClient.h"

namespace {

const StatementPrintSide CustomerPrint = {
    "frmRptSitClient", "rptSitClient", "SITUATION PAR CLIENT", "lblClient", "FDET", "FENT", "ID_CLIENT",
    /*linesHaveDesignation*/ true, /*fuelInHectolitres*/ false, /*labelBoldWithDetail*/ false,
    /*stripOnInvoiceRowsOnly*/ true, /*plainRowHeight*/ 25,
};

} // namespace

TfrmRptSitClient::TfrmRptSitClient(QObject *owner) : TRptAccountStatement(owner, CustomerPrint) {}

