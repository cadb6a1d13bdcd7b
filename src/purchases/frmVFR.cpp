/*
 * Binds the inherited payment card to SupplierPayments and adds nothing else.
 */
#include "purchases/frmVFR.h"

TfrmVFR::TfrmVFR(QWidget *owner) : TPaymentCard(owner, SupplierPayments) {}
