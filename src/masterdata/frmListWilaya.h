// The regions (wilayas) of the customers', suppliers' and company's addresses: a plain
// list by name, the card on the current row, the delete refused while a customer's or a
// supplier's address names the region. Never a picker.
#pragma once

#include "patterns/ListWindow.h"

class TfrmListWilaya : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListWilaya(QWidget *owner = nullptr);
    static ListDescription Description();
    // Shared with the card.
    static DeleteRule WilayaDeleteRule();

    TListGrid *grdWilaya;

protected:
    void BeforeShow() override;
    qint64 OpenCard(qint64 id) override;
    void TakeResults(bool ok) override;
};
