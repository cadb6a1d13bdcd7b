#include "purchases/frmSitFour.h"

#include "ui/Modal.h"
#include "purchases/frmHA.h"
#include "purchases/frmListVFR.h"

// The supplier's payments, listed from the statement (see the customer side), and the
// purchase of a statement row, in the purchase window.
StatementSideState TfrmSitFour::SupplierState = {
    {},
    [](QWidget *owner, int partnerId, const QString &partnerName) {
        OpenPartnerPayments<TfrmListVFR>(owner, partnerId, partnerName);
    },
    [](QWidget *owner, int invoiceId, int invoiceSign) {
        TfrmHA w(owner);
        w.InvoiceId = invoiceId;
        w.InvoiceSign = invoiceSign;
        Modal::exec(&w);
    },
};

static const bool registeredStatement = RegisterStatementWindow<TfrmSitFour>(QStringLiteral("mnSitFour"));

TfrmSitFour::TfrmSitFour(QWidget *owner) : TAccountStatement(owner, PartnerSide::Supplier, SupplierState) {}
