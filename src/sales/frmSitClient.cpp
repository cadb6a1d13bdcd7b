#include "sales/frmSitClient.h"

#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "masterdata/frmListClient.h"
#include "sales/frmListVCR.h"
#include "documents/frmRptSitClient.h"

#include <QLabel>
#include <QLineEdit>

namespace {

const StatementSide CustomerSide = {
    "frmSitClient", "Situation Client", "mnSitClient", "SITCLIENT", "CODECLIENT", "CLIENT",
    /*trimIniDates*/ true, "edCd_client", "lClient", "Client", "btnFindClient", "mnFindClient",
    "Sélectionner un client", "Details de la facture", "FENT",
    "mnPrintSitClt", "mnPrintSit1", "mnPrintSitClt_D", "mnPrintSit_D1", "Client : ",
    PartnerSide::Client,
    /*printNeedsWriteRight*/ false, /*printChecksExercise*/ true,
};

} // namespace

StatementTotals TfrmSitClient::CustomerTotals;
// The customer's payments, listed from the statement: that list's own statement item stays
// off, so the two windows never open each other in a loop.
PaymentsOpener TfrmSitClient::OpenPayments = [](QWidget *owner, int partnerId, const QString &partnerName) {
    OpenPartnerPayments<TfrmListVCR>(owner, partnerId, partnerName);
};
InvoiceOpener TfrmSitClient::OpenInvoice;

REGISTER_OPENER("mnSitClient", &OpenStatementWithoutPartner<TfrmSitClient>);
static const bool registeredStatement = RegisterStatement(
    QStringLiteral("mnSitClient"), [](QWidget *owner) -> std::unique_ptr<TAccountStatement> { return std::make_unique<TfrmSitClient>(owner); });

TfrmSitClient::TfrmSitClient(QWidget *owner) : TAccountStatement(owner, CustomerSide, CustomerTotals) {}

std::unique_ptr<TPartnerList> TfrmSitClient::newPicker()
{
    return std::make_unique<TfrmListClient>(this);
}

void TfrmSitClient::showPrint(bool withDetail, const QDate &from, const QDate &to)
{
    TfrmRptSitClient report(qApp);
    PreviewPrint(report, withDetail, from, to);
}
