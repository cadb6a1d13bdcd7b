// The note and coin denominations the attendants hand their cash in: a list filtered by
// kind (notes, coins or all, notes first and the largest first), the card opened on the
// current row, the delete refused while a money count holds the denomination.
#pragma once

#include "patterns/ListWindow.h"

class QComboBox;

// TYPE_MONEY: 0 a banknote, 1 a coin.
enum MoneyKind { MoneyKindNote = 0, MoneyKindCoin = 1 };

class TfrmListType_Money : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListType_Money(QWidget *owner = nullptr);
    static ListDescription Description();
    // Shared with the card.
    static DeleteRule MoneyDeleteRule();

    QComboBox *cmbTypeMoney;   // "<Tous>", "Billets", "Pièces"; nothing chosen at first
    TListGrid *grdTypeMoney;

    // Reads the rows of the kind chosen; the first row becomes current.
    void cmbTypeMoneyCloseUp();

protected:
    void BeforeShow() override;
    void AfterShow() override;
    qint64 OpenCard(qint64 id) override;
};
