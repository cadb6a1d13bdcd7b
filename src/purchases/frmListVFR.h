// The payments made to one supplier over a period, newest first, with their count and
// total; opens them in the payment window, deletes manual ones, tells the supplier's
// balance and turnover at today.
#pragma once

#include "documents/Payments.h"

class TfrmListVFR : public TPaymentList {
    Q_OBJECT
public:
    explicit TfrmListVFR(QWidget *owner = nullptr);

    qint64 &IdFour = PartnerId;

    void LoadPayments() { ReloadPaymentList(); }

protected:
    qint64 ShowPaymentCard(qint64 id) override;
};
