// One bank deposit at a time: receipt number, date, account, depositor, note and amount.
// Deposits are created, changed, deleted, found by receipt number and paged through in
// receipt-number order (a text order: numbers are kept as 6 characters padded with "0").
#pragma once

#include "forms/BaseForm.h"
#include "kernel/db/DataSet.h"
#include "rules/BankDeposits.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class TLookupCombo;
class TNimraNumEdit;
class TStatusPanels;

class TfrmDepotBnq : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmDepotBnq(QWidget *owner = nullptr);

    // The deposit shown, -1 when none; set by the opener (0 or below: the last by number).
    qint64 CurrentId = -1;
    QString EditMode = QStringLiteral("B");
    bool WriteAllowed = true;
    // Set by every save and delete; the list reads it once the window is closed.
    bool DepositsChanged = false;

    QWidget *pnlBtns;
    QPushButton *btnNew;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnSave;
    QPushButton *btnCancel;
    QPushButton *btnFind;
    QPushButton *btnPrior;
    QPushButton *btnNext;
    QPushButton *btnMenu;
    QPushButton *btnClose;
    QWidget *pnlMain;
    QLineEdit *edNoRecu;
    QLineEdit *edDateDepot;
    QPushButton *btnCalend;
    TLookupCombo *cmbCpt;
    QPushButton *btnBnq;
    QLineEdit *edNom;
    QLineEdit *edNB;
    TNimraNumEdit *edMontant;
    QMenu *PopMenu;
    QAction *mnNew;
    QAction *mnEdit;
    QAction *mnDelete;
    QAction *mnSave;
    QAction *mnCancel;
    QAction *mnFind;
    QAction *mnClose;
    TStatusPanels *StatusBar;

    static constexpr int ReceiptLength = BankDeposits::ReceiptLength;
    static constexpr int TextLength = 40;

    void FormShow();
    void ShowCurrentDeposit();
    void UpdateCommands();
    void btnNewClick();
    void btnEditClick();
    void btnCancelClick();
    // True when the deposit was written.
    bool btnSaveClick();
    void btnDeleteClick();
    void btnFindClick();
    void btnPriorClick();
    void btnNextClick();
    void btnMenuClick();
    void btnCalendClick();
    void btnBnqClick();

    bool HasDeposit() const { return !m_deposit.isEmpty(); }
    // What the window read of the deposit it shows, for its rewrite or its delete.
    RowAsRead ShownDeposit() const;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Reads the deposit `id` (none for -1).
    void OpenDeposit(qint64 id);
    // The deposit just before (previous) or after the receipt number in the box; shown when
    // there is one.
    void NeighbourDeposit(bool next);
    // The deposit `id` read as stored; when there is none, the one shown before.
    void OpenStoredDeposit(qint64 id);
    BankDeposit TypedDeposit() const;
    bool Refuse(const QString &message, QWidget *field);

    DataSet m_deposit;
    bool m_shown = false;
};
