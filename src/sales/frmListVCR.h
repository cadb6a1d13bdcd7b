// The payments of one customer over a period, newest first, with their count and total;
// opens them in the payment window, deletes manual ones, tells the customer's balance and
// turnover at today.
#pragma once

#include "documents/Payments.h"

class TfrmListVCR : public TPaymentList {
    Q_OBJECT
public:
    explicit TfrmListVCR(QWidget *owner = nullptr);

    qint64 &IdClient = PartnerId;

protected:
    qint64 ShowPaymentCard(qint64 id) override;
};
