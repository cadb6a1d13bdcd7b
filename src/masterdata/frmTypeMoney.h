// The card of a note or coin denomination: its kind, face value and label. No two
// denominations share a kind and a value. A new denomination becomes the card's row, so
// an edit or a delete that follows applies to it and to no other.
#pragma once

#include "patterns/RecordWindow.h"

class QComboBox;
class QLineEdit;
class TNimraNumEdit;

class TfrmTypeMoney : public TRecordWindow {
    Q_OBJECT
public:
    explicit TfrmTypeMoney(QWidget *owner = nullptr);
    static CardDescription Description();
    // What the card's save writes back, and a delete compares with what was read.
    static QStringList WrittenColumns();

    QComboBox *cmbTypeMoney;      // "Billet", "Pièce": the position is TYPE_MONEY
    TNimraNumEdit *edValMoney;
    QLineEdit *edLib;

    static constexpr int MaxValue = 32767;   // VAL_MONEY is a Smallint
    static constexpr int LabelLength = 40;

    // Whether another denomination has the kind and value typed (in insert state any).
    bool IsDenominationTaken();

protected:
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    QWidget *FirstField() override;
};
