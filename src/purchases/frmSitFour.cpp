#include "purchases/frmSitFour.h"

#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "ui/DataSetModel.h"
#include "masterdata/frmListFour.h"
#include "purchases/frmHA.h"
#include "purchases/frmListVFR.h"
#include "documents/frmRptSitFour.h"

#include <QLabel>
#include <QLineEdit>

namespace {

const StatementSide SupplierSide = {
    "frmSitFour", "Situation Fournisseur", "mnSitFour", "SITFOUR", "CODEFOUR", "FOUR",
    /*trimIniDates*/ false, "edCd_Four", "lFour", "Fournisseur", "btnFindFour", "mnFindFour",
    "Sélectionner un fournisseur", "Détaill de la facture", "FENT_H",
    "mnPrintSitFour", "mnPrintSit1", "mnPrintSitFour_D", "mnPrintSir_D1", "Four.: ",
    PartnerSide::Supplier,
    /*printNeedsWriteRight*/ true, /*printChecksExercise*/ false,
};

} // namespace

StatementTotals TfrmSitFour::SupplierTotals;
// The supplier's payments, listed from the statement (see the customer side).
PaymentsOpener TfrmSitFour::OpenPayments = [](QWidget *owner, int partnerId, const QString &partnerName) {
    OpenPartnerPayments<TfrmListVFR>(owner, partnerId, partnerName);
};
// The purchase of a statement row, in the purchase window.
InvoiceOpener TfrmSitFour::OpenInvoice = [](QWidget *owner, int invoiceId, int invoiceSign) {
    TfrmHA w(owner);
    w.InvoiceId = invoiceId;
    w.InvoiceSign = invoiceSign;
    Modal::exec(&w);
};

REGISTER_OPENER("mnSitFour", &OpenStatementWithoutPartner<TfrmSitFour>);
static const bool registeredStatement = RegisterStatement(
    QStringLiteral("mnSitFour"), [](QWidget *owner) -> std::unique_ptr<TAccountStatement> { return std::make_unique<TfrmSitFour>(owner); });

TfrmSitFour::TfrmSitFour(QWidget *owner) : TAccountStatement(owner, SupplierSide, SupplierTotals) {}

std::unique_ptr<TPartnerList> TfrmSitFour::newPicker()
{
    return std::make_unique<TfrmListFour>(this);
}

void TfrmSitFour::showPrint(bool withDetail, const QDate &from, const QDate &to)
{
    TfrmRptSitFour report(qApp);
    PreviewPrint(report, withDetail, from, to);
}
