// The meter card: display order, label and the tank it draws from (its fuel is the
// tank's). The card walks the meters in the order of their labels.
#pragma once

#include "patterns/RecordWindow.h"

class TLookupCombo;
class TNimraNumEdit;

class TfrmCompteur : public TRecordWindow {
    Q_OBJECT
public:
    explicit TfrmCompteur(QWidget *owner = nullptr);

    static CardDescription Description();
    // What the card's save writes back, and a delete compares with what was read.
    static QStringList WrittenColumns();

    TNimraNumEdit *edNoOrd;
    QLineEdit *edLib;
    TLookupCombo *cmbCuve;

    static constexpr int LabelLength = 40;

protected:
    void OpenLookups() override;
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    QWidget *FirstField() override;
};
