// The fuel stock adjustment card: one signed correction of a tank's litres on a date, with
// a unit price and a motive. It writes the row alone; the database's triggers carry the
// litres into the stock of the tank and of its fuel.
#pragma once

#include "masterdata/RecordWindow.h"

class QAction;
class QLineEdit;
class QPushButton;
class TLookupCombo;
class TNimraNumEdit;

class TfrmMvtStk_Carb : public TRecordWindow {
    Q_OBJECT
public:
    explicit TfrmMvtStk_Carb(QWidget *owner = nullptr);

    static CardDescription Description();

    TLookupCombo *cmbCuve;
    QLineEdit *edDate;
    QPushButton *btnDate;
    TNimraNumEdit *edQte;
    TNimraNumEdit *edPu;
    QLineEdit *edLibelle;
    QAction *mnPrior;
    QAction *mnNext;

    // The motive proposed for a new adjustment.
    QString ProposedMotive;

    // Longest motive the table keeps.
    static constexpr int MotiveLength = 40;

    void btnModifClick() { btnEditClick(); }
    // A tank chosen from the list: its fuel's sale price before tax becomes the unit price.
    void cmbCuveCloseUp();
    void edDateDblClick();
    void btnDateClick();

protected:
    void OpenLookups() override;
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    QWidget *FirstField() override;
    bool eventFilter(QObject *o, QEvent *e) override;
};
