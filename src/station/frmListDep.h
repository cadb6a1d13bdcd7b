// The expenses of a period, of every family or of one, newest first, with their total;
// opens the expense card and deletes an expense.
#pragma once

#include "patterns/ListWindow.h"

class QDateEdit;
class TLookupCombo;

class TfrmListDep : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListDep(QWidget *owner = nullptr);

    static ListDescription Description();

    QTableView *grdRD;
    QPushButton *&btnModif = btnEdit;
    TLookupCombo *cmbFam;
    QDateEdit *edDateD;
    QDateEdit *edDateF;
    QLabel *lTot;

    // The family chosen, -1 for every family.
    qint64 FamilyId() const;
    void LoadExpenses();
    void ShowExpenseTotal();
    void btnOkClick() override;
    void UpdateListButtons() override;
    // The expenses of the period by family, for the family chosen.
    void btnPrintClick();
    void mnPrintListClick() override { btnPrintClick(); }

protected:
    void BeforeShow() override;
    void AfterShow() override;
    qint64 OpenCard(qint64 id) override;
    void DeleteRow(qint64 id) override;
    void GridEnter() override;

private:
    // Binds the family and the period to a statement's parameters.
    QVariantHash PeriodParams() const;
    QString ExpensesCondition() const;
};
