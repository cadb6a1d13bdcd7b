// The fuel voucher kinds (T_TAC) in their display order, with their value. A kind that a
// payment counted stays.
#pragma once

#include "patterns/ListWindow.h"

class TfrmListTac : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListTac(QWidget *owner = nullptr);

    static ListDescription Description();
    // Refused while a payment detail counts vouchers of the kind (list and card; the card
    // words its messages its own way).
    static DeleteRule VoucherDeleteRule();

    TListGrid *grdTac;

protected:
    qint64 OpenCard(qint64 id) override;
};
