// What the fuel and the article stock adjustment cards share: the date box with its
// calendar button (a double-click offers today), the signed quantity, the unit price and
// the motive in capitals, their checks in order, and the values every adjustment row
// stores (sense from the sign, the database login, today as change date).
#pragma once

#include "patterns/RecordWindow.h"
#include "rules/Stock.h"

class QLineEdit;
class QPushButton;
class TNimraNumEdit;

class TStockMovementCard : public TRecordWindow {
    Q_OBJECT
public:
    TStockMovementCard(QWidget *owner, CardDescription description);

    QLineEdit *edDate;
    QPushButton *btnDate;
    TNimraNumEdit *edQte;
    TNimraNumEdit *edPu;
    QLineEdit *edLibelle;

    // Longest motive the tables keep.
    static constexpr int MotiveLength = 40;

    void btnModifClick() { btnEditClick(); }
    void edDateDblClick();
    void btnDateClick();

protected:
    // Adds the date, quantity, price and motive rows under the card's first field.
    void AddMovementFields(const QString &priceCaption);
    // The shown row's date, quantity, price and motive (empty and 0 with no row).
    void ShowMovementFields(bool hasRow);
    // New: today, quantity and price 0, the motive given.
    void ClearMovementFields(const QString &motive = {});
    // The checks after the card's own first one: date, year, quantity, price, motive.
    bool CheckMovementFields();
    // The adjustment as typed: date, quantity, price and motive.
    StockAdjustment Movement() const;
    bool eventFilter(QObject *o, QEvent *e) override;
};
