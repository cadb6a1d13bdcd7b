/*
 * Binds the inherited payment list to SupplierPayments and opens its rows in TfrmVFR.
 */
#include "purchases/frmListVFR.h"

#include "forms/WindowRegistry.h"
#include "purchases/frmVFR.h"

REGISTER_WINDOW("mnListVFR", TfrmListVFR);

TfrmListVFR::TfrmListVFR(QWidget *owner) : TPaymentList(owner, SupplierPayments) {}

qint64 TfrmListVFR::ShowPaymentCard(qint64 id)
{
    return ShowCard<TfrmVFR>(id);
}
