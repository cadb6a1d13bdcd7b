// The supplier list: the partner search list over the suppliers' names and addresses; its
// search panel shows what the type-ahead holds.
#pragma once

#include "masterdata/Partners.h"

class TfrmListFour : public TPartnerList {
    Q_OBJECT
public:
    explicit TfrmListFour(QWidget *owner = nullptr);

    static ListDescription Description();

    TListGrid *grdFour;

protected:
    qint64 OpenCard(qint64 id) override;
};
