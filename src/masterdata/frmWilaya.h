// The card of a region, on the region list's rows: its code (unique) and its name in
// capitals. A new region becomes the card's row, so an edit that follows changes it alone.
#pragma once

#include "patterns/RecordWindow.h"

class QLineEdit;

class TfrmWilaya : public TRecordWindow {
    Q_OBJECT
public:
    // `rows`: the region list's rows, which the card shows and moves through.
    TfrmWilaya(QWidget *owner, DataSetModel *rows);
    static CardDescription Description();
    // What the card's save writes back, and a delete compares with what was read.
    static QStringList WrittenColumns();

    QLineEdit *edCode;
    QLineEdit *edLib;

    // The message refusing the code typed when another region has it; empty when free.
    // `exceptId`: the region being edited (-1 while adding).
    static QString WilayaCodeTakenMessage(const QString &code, qint64 exceptId);

protected:
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    QWidget *FirstField() override;
    QWidget *EditField() override;
};
