// The expense card: family, date, nature and amount of one expense at a time; new
// expenses, changes and deletes. It shares its edit state with the other cards that do.
#pragma once

#include "patterns/RecordWindow.h"

class QLineEdit;
struct Expense;
class TLookupCombo;
class TNimraNumEdit;

class TfrmDep : public TRecordWindow {
    Q_OBJECT
public:
    explicit TfrmDep(QWidget *owner = nullptr);

    static CardDescription Description();
    // The delete of one expense, asked with `question` (the card and the list ask apart).
    static DeleteRule ExpenseDeleteRule(const QString &question);

    QPushButton *&btnModif = btnEdit;
    TLookupCombo *cmbFam;
    QPushButton *btnFam;
    QLineEdit *edDateDep;
    QPushButton *btnDateDep;
    QLineEdit *edNature;
    TNimraNumEdit *edMontant;

    static constexpr int NatureLength = 40;

    void btnFamClick();
    void btnDateDepClick();

protected:
    void OpenLookups() override;
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    QWidget *FirstField() override;
    QWidget *EditField() override;

private:
    Expense TypedExpense() const;
    // The row shown has no family at all (NULL): saving it asks for one until one is chosen.
    bool m_noFamily = false;
};
