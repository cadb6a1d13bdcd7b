#include "sales/frmSitClient.h"

#include "sales/frmListVCR.h"

// The customer's payments, listed from the statement: that list's own statement item stays
// off, so the two windows never open each other in a loop.
StatementSideState TfrmSitClient::CustomerState = {
    {},
    [](QWidget *owner, int partnerId, const QString &partnerName) {
        OpenPartnerPayments<TfrmListVCR>(owner, partnerId, partnerName);
    },
    {},
};

static const bool registeredStatement = RegisterStatementWindow<TfrmSitClient>(QStringLiteral("mnSitClient"));

TfrmSitClient::TfrmSitClient(QWidget *owner) : TAccountStatement(owner, PartnerSide::Client, CustomerState) {}
