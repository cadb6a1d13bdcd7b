// The card of one user: name, first name, code, password (shown in clear), type and the
// blocked flag. The card reads its user from the database by identifier, so that after an
// insert it holds the row as stored and every later save or delete reaches that row.
#pragma once

#include "patterns/RecordWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;

class TfrmUsers : public TRecordWindow {
    Q_OBJECT
public:
    explicit TfrmUsers(QWidget *owner = nullptr);

    static CardDescription Description();

    QLineEdit *edNom;
    QLineEdit *edPrenom;
    QLineEdit *edUser;
    QLineEdit *edPW;
    QComboBox *cmbTypeUser;
    QCheckBox *chkBloqued;
    TStatusPanels *stBar;

    // Whether another user already has `code` (in insert state any user, in edit state a
    // user other than the one shown; never in browse state).
    bool IsUserCodeTaken(const QString &code);

    static constexpr int NameLength = 40;
    static constexpr int CodeLength = 15;
    static constexpr int PasswordLength = 10;

protected:
    void BeforeShow() override;
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    void AfterSave() override;
    QWidget *FirstField() override;

private:
    // Reads the user `id` (no row for -1 or a user that is gone).
    void OpenUser(qint64 id);
};
