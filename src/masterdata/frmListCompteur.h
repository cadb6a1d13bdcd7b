// The meters' list: display order, label and tank of every meter, a meter without a tank
// included. It opens the meter card; a meter with a reading is not deleted.
#pragma once

#include "patterns/ListWindow.h"

class TfrmListCompteur : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListCompteur(QWidget *owner = nullptr);

    static ListDescription Description();
    // Shared with the card.
    static DeleteRule MeterDeleteRule();

    QTableView *grdCompteur;

protected:
    qint64 OpenCard(qint64 id) override;
    void AfterShow() override;
};
