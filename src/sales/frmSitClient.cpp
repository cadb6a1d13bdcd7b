#include "sales/frmSitClient.h"

#include "core/Modal.h"
#include "core/WindowRegistry.h"
#include "masterdata/frmListClient.h"
#include "reports/frmRptSitClient.h"

#include <QLabel>
#include <QLineEdit>

namespace {

const StatementSide CustomerSide = {
    "frmSitClient", "Situation Client", "mnSitClient", "SITCLIENT", "CODECLIENT", "CLIENT",
    /*trimIniDates*/ true, "edCd_client", "lClient", "Client", "btnFindClient", "mnFindClient",
    "Sélectionner un client", "Details de la facture", "FENT",
    "mnPrintSitClt", "mnPrintSit1", "mnPrintSitClt_D", "mnPrintSit_D1", "Client : ",
    &TDM::ClientBalanceAt,
    "SELECT * FROM FENT  WHERE (ID_CLIENT=:ID_CLIENT) AND        (DFACT BETWEEN :DATED AND :DATEF)",
    "SELECT * FROM FVCR WHERE (ID_CLIENT=:ID_CLIENT) AND       (DATE_VCR BETWEEN :DATED AND :DATEF)",
    "ID_CLIENT", "DATE_VCR", "TIME_VCR", /*shiftPayments*/ true,
    /*printNeedsWriteRight*/ false, /*printChecksExercise*/ true,
};

} // namespace

StatementTotals TfrmSitClient::CustomerTotals;
PaymentsOpener TfrmSitClient::OpenPayments;
InvoiceOpener TfrmSitClient::OpenInvoice;

REGISTER_OPENER("mnSitClient", &OpenStatementWithoutPartner<TfrmSitClient>);

TfrmSitClient::TfrmSitClient(QWidget *owner) : TAccountStatement(owner, CustomerSide, CustomerTotals) {}

std::unique_ptr<TPartnerList> TfrmSitClient::newPicker()
{
    return std::make_unique<TfrmListClient>(this);
}

void TfrmSitClient::showPrint(bool withDetail, const QDate &from, const QDate &to)
{
    TfrmRptSitClient report(qApp);
    // Only a statement built here: the work table may hold another window's statement.
    report.WorkTable = Built() ? WorkTable : QString();
    PreviewPrint(report, withDetail, from, to);
}
