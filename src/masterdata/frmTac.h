// The card of one fuel voucher kind: a number of litres of one fuel, valued at the fuel's
// sale price before tax when saved, or a fixed amount with no fuel.
#pragma once

#include "kernel/Amount.h"
#include "patterns/RecordWindow.h"

class QPushButton;
class TLookupCombo;
class TNimraNumEdit;

class TfrmTac : public TRecordWindow {
    Q_OBJECT
public:
    explicit TfrmTac(QWidget *owner = nullptr);

    static CardDescription Description();
    // What the card's save writes back, and a delete compares with what was read.
    static QStringList WrittenColumns();

    TNimraNumEdit *edNoOrd;
    TLookupCombo *cmbFamTac;
    QPushButton *btnFamTac;
    QLineEdit *edLib;
    TNimraNumEdit *edNbLitre;
    TLookupCombo *cmbCarb;
    TNimraNumEdit *edValue;

    // The longest label the table stores.
    static constexpr int LabelLength = 30;
    // The value of `litres` litres of a fuel sold `price` before tax.
    static Amount LitreVoucherValue(qint64 litres, Amount price) { return Amount(litres) * price; }

    void edNbLitreChange();
    void btnFamTacClick();

protected:
    void OpenLookups() override;
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    void AfterDelete(bool deleted) override;
    QWidget *FirstField() override;
    QWidget *EditField() override;
};
