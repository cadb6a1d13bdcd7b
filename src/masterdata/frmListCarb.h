// The fuels' list: label, prices, VAT rate and stock of every fuel in display order. It
// opens the fuel card and, as a picker, hands back the chosen fuel with its purchase price.
#pragma once

#include "kernel/Amount.h"
#include "patterns/ListWindow.h"

class TfrmListCarb : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListCarb(QWidget *owner = nullptr);

    static ListDescription Description();
    // Shared with the card: a fuel held by a tank stays.
    static DeleteRule FuelDeleteRule();

    // Picker result beside SelectedId and SelectedLabel: the fuel's purchase price per
    // litre, 0 when nothing was chosen.
    Amount SelectedPurchasePrice;

    QTableView *grdCarb;
    QPushButton *btnSelect;

protected:
    qint64 OpenCard(qint64 id) override;
    void TakeResults(bool ok) override;
};
