// The payments of one customer, one at a time: new manual payments in cash or by cheque,
// changes and deletes of manual ones; those of invoices are shown, never changed.
#pragma once

#include "documents/Payments.h"

class TfrmVCR : public TPaymentCard {
    Q_OBJECT
public:
    explicit TfrmVCR(QWidget *owner = nullptr);

    qint64 &IdClient = PartnerId;
    qint64 &IdVcr = CurrentId;
    // The receipt of the payment last read, also during an entry.
    QAction *mnPrintRecu;
    void mnPrintRecuClick();

    void ShowCurrentPayment() { ShowCurrentRecord(); }
};
