// The payments made to one supplier, one at a time: new manual payments in cash or by
// cheque, changes and deletes of manual ones; those of purchase invoices are shown, never
// changed.
#pragma once

#include "documents/Payments.h"

class TfrmVFR : public TPaymentCard {
    Q_OBJECT
public:
    explicit TfrmVFR(QWidget *owner = nullptr);

    qint64 &IdFour = PartnerId;
    qint64 &IdVfr = CurrentId;

    void DisplayPayment() { ShowCurrentRecord(); }
};
