// The fuel card: family, type, label, display order, purchase price, VAT rate, sale price
// before tax, and the stock, which only the database's triggers and the fuel recount
// change. A new fuel draws its key from the generator it shares with articles and taxes.
#pragma once

#include "patterns/RecordWindow.h"

class QLabel;
class TLookupCombo;
class TNimraNumEdit;

class TfrmCarb : public TRecordWindow {
    Q_OBJECT
public:
    explicit TfrmCarb(QWidget *owner = nullptr);

    static CardDescription Description();
    // What the card's save writes back, and a delete compares with what was read.
    static QStringList WrittenColumns();

    TLookupCombo *cmbFam;
    TLookupCombo *cmbTypeCarb;
    QPushButton *btnFam;
    QPushButton *btnTypeCarb;
    QLineEdit *edLib;
    TNimraNumEdit *edNoOrd;
    TNimraNumEdit *edPHA;
    TNimraNumEdit *edTVA;
    TNimraNumEdit *edPVente;
    QLabel *lQteStk;

    // Longest label typed.
    static constexpr int LabelLength = 40;

    // The code tables behind the family and type boxes, opened to pick from; the boxes
    // list their rows again afterwards.
    void btnFamClick();
    void btnTypeCarbClick();

protected:
    void OpenLookups() override;
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    QWidget *FirstField() override;
    QWidget *EditField() override;
};
