// The fuel stock adjustment card: one signed correction of a tank's litres on a date, with
// a unit price and a motive. It writes the row alone; the database's triggers carry the
// litres into the stock of the tank and of its fuel.
#pragma once

#include "station/StockMovementCard.h"

class QAction;
class TLookupCombo;

class TfrmMvtStk_Carb : public TStockMovementCard {
    Q_OBJECT
public:
    explicit TfrmMvtStk_Carb(QWidget *owner = nullptr);

    static CardDescription Description();

    TLookupCombo *cmbCuve;
    QAction *mnPrior;
    QAction *mnNext;

    // The motive proposed for a new adjustment.
    QString ProposedMotive;

    // A tank chosen from the list: its fuel's sale price before tax becomes the unit price.
    void cmbCuveCloseUp();

protected:
    void OpenLookups() override;
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    QWidget *FirstField() override;
};
