#include "sales/frmListVCR.h"

#include "core/Modal.h"
#include "core/WindowRegistry.h"
#include "sales/frmVCR.h"

#include <QLabel>

REGISTER_WINDOW("mnListVCR", TfrmListVCR);

TfrmListVCR::TfrmListVCR(QWidget *owner) : TPaymentList(owner, CustomerPayments) {}

qint64 TfrmListVCR::ShowPaymentCard(qint64 id)
{
    TfrmVCR card(this);
    card.IdVcr = id;
    card.IdClient = IdClient;
    card.lNom->setText(lNom->text());
    Modal::exec(&card);
    return card.IdVcr;
}
