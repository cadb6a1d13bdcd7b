// The card of one pump attendant: his name, stored in capitals and trimmed, and free
// information. Opened from the attendants' list on its current attendant.
#pragma once

#include "patterns/RecordWindow.h"

class TfrmPompiste : public TRecordWindow {
    Q_OBJECT
public:
    explicit TfrmPompiste(QWidget *owner = nullptr);

    static CardDescription Description();
    // What the card's save writes back, and a delete compares with what was read.
    static QStringList WrittenColumns();

    QLineEdit *edNom;
    QLineEdit *edInfos;

    static constexpr int NameLength = 60;
    static constexpr int InfosLength = 100;

protected:
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    QWidget *FirstField() override;
};
