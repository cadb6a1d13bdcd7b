/*
 * Binds the shared payment list to customer payments and opens its rows in TfrmVCR.
 */
#include "sales/frmListVCR.h"

#include "forms/WindowRegistry.h"
#include "sales/frmVCR.h"

REGISTER_WINDOW("mnListVCR", TfrmListVCR);

TfrmListVCR::TfrmListVCR(QWidget *owner) : TPaymentList(owner, CustomerPayments) {}

qint64 TfrmListVCR::ShowPaymentCard(qint64 id)
{
    return ShowCard<TfrmVCR>(id);
}
