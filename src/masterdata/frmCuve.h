// The tank card: label, display order, the fuel it holds and its capacity. The stock is
// the triggers' and the fuel recount's; changing a tank's fuel moves no litres.
#pragma once

#include "patterns/RecordWindow.h"

class TLookupCombo;
class TNimraNumEdit;

class TfrmCuve : public TRecordWindow {
    Q_OBJECT
public:
    explicit TfrmCuve(QWidget *owner = nullptr);

    static CardDescription Description();
    // What the card's save writes back, and a delete compares with what was read.
    static QStringList WrittenColumns();

    QLineEdit *edLib;
    TNimraNumEdit *edNoOrd;
    TLookupCombo *cmbCarb;
    TNimraNumEdit *edVolume;

    static constexpr int LabelLength = 40;

protected:
    void OpenLookups() override;
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    QWidget *FirstField() override;
    QWidget *EditField() override;
};
