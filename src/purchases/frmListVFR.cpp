#include "purchases/frmListVFR.h"

#include "core/Modal.h"
#include "core/WindowRegistry.h"
#include "purchases/frmVFR.h"

#include <QLabel>

REGISTER_WINDOW("mnListVFR", TfrmListVFR);

TfrmListVFR::TfrmListVFR(QWidget *owner) : TPaymentList(owner, SupplierPayments) {}

qint64 TfrmListVFR::ShowPaymentCard(qint64 id)
{
    TfrmVFR card(this);
    card.IdVfr = id;
    card.IdFour = IdFour;
    card.lNom->setText(lNom->text());
    Modal::exec(&card);
    return card.IdVfr;
}
