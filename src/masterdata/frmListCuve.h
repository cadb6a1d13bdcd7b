// The tanks' list: display order, label, capacity and stock of every tank. It opens the
// tank card; a tank from which a meter draws is not deleted.
#pragma once

#include "patterns/ListWindow.h"

class TfrmListCuve : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListCuve(QWidget *owner = nullptr);

    static ListDescription Description();
    // Shared with the card.
    static DeleteRule TankDeleteRule();

    QTableView *grdCuve;

protected:
    qint64 OpenCard(qint64 id) override;
};
