// The card of one attendant group: its number, proposed when the group is made and never
// typed, and its one or two attendants. No two groups hold the same attendants, in either
// order, and no group holds the same attendant twice.
#pragma once

#include "patterns/RecordWindow.h"

class TLookupCombo;
class TNimraNumEdit;

class TfrmGrpPPiste : public TRecordWindow {
    Q_OBJECT
public:
    explicit TfrmGrpPPiste(QWidget *owner = nullptr);

    static CardDescription Description();
    // What the card's save writes back, and a delete compares with what was read.
    static QStringList WrittenColumns();

    TNimraNumEdit *edNum;
    TLookupCombo *cmbPpiste_1;
    TLookupCombo *cmbPpiste_2;

    // Whether a group other than `groupId` (-1: none) holds both attendants, in either
    // order; a lone attendant (second -1) against another group of that attendant alone.
    static bool IsGroupPairTaken(qint64 first, qint64 second, qint64 groupId);

protected:
    void OpenLookups() override;
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    QWidget *FirstField() override;
};
