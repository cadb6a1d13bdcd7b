// The remittance slip window: one slip of fuel vouchers handed to a supplier for a period,
// its voucher lines built from the attendants' payments of the period, whether and on
// which supplier invoice it was deducted. Slips are created, changed, deleted, found by
// number and paged through in number order; a line's count and value can be corrected.
#pragma once

#include "kernel/Amount.h"
#include "forms/BaseForm.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/ListStatement.h"
#include "rules/RemittanceSlips.h"

#include <QDate>
#include <QString>

class DataSetModel;
struct RowKey;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TStatusPanels;

class TfrmBord : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmBord(QWidget *owner = nullptr);
    ~TfrmBord() override;

    // Set by the opener: the slip to show first. Afterwards the slip shown (-1 none).
    qint64 CurrentId = -1;
    QString EditMode = QStringLiteral("B");
    Amount Total;
    int LineCount = 0;
    bool WriteAllowed = true;
    // Set by every save and delete of a slip; the list reads it once the window closed.
    bool Changed = false;

    QWidget *pnlTools;
    QPushButton *btnPrior;
    QPushButton *btnNext;
    QPushButton *btnNew;
    QPushButton *btnEdit;
    QPushButton *btnDelFact;
    QPushButton *btnSave;
    QPushButton *btnCancel;
    QPushButton *btnFind;
    QPushButton *btnMenu;
    QPushButton *btnClose;

    QWidget *pnlSlip;
    QLineEdit *edNoFact;
    QLineEdit *edDate;
    QPushButton *btnCalDate;
    QLineEdit *edCodeFour;
    QPushButton *btnFindFour;
    QLabel *lFour;
    QLineEdit *edDateD;
    QPushButton *btnCalDateD;
    QLineEdit *edDateF;
    QPushButton *btnCalDateF;
    QComboBox *cmbStatut;
    QLineEdit *edNoFactFour;
    QLineEdit *edDateDed;
    QPushButton *btnCalDateDed;
    QLineEdit *edNB;
    QWidget *pnlTotal;
    QLabel *lTotal;

    QPushButton *btnModifLine;
    QPushButton *btnDelLine;
    QTableView *grdLines;
    DataSetModel *Lines;

    QMenu *PopMenu;
    QAction *mnEdit;
    QAction *mnDelete;
    QAction *mnCancel;
    QAction *mnModifLine;
    QAction *mnDelLine;
    QAction *mnClose;
    TStatusPanels *StatusBar;

    void FormShow();
    // Reads the slip `id` into the header data set (none for an unknown id).
    void LoadSlip(qint64 id);
    void ShowCurrentSlip();
    void UpdateSlipCommands();
    void EnableSlipPanel(bool on);
    void cmbStatutChange();

    void btnPriorClick();
    void btnNextClick();
    void btnNewClick();
    void btnEditClick();
    void btnDelFactClick();
    // True when the slip was stored and the window is back in browse.
    bool btnSaveClick();
    void btnCancelClick();
    void btnFindClick();
    void btnFindFourClick();
    void btnModifLineClick();
    void btnDelLineClick();
    void btnMenuClick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool HasSlip() const;
    // What the window read of the slip it shows, for its rewrite or its delete.
    RowAsRead ShownSlip() const;
    bool Editing() const;
    // The write right, then the option flags of the commands that change a slip.
    void CheckSlipChange();
    void CheckLineChange();
    void ShowTotal();
    // Reads the slip's lines and stands on the line it stood on (on `standOn`), or on the
    // first when that line is gone; ReadLines keeps the order of the title clicked last.
    void OpenLines();
    void OpenLines(const RowKey &standOn);
    void ReadLines(const RowKey &standOn);
    void PickDate(QLineEdit *box);
    bool Refuse(const QString &message, QWidget *field);
    bool KeyPressed(QKeyEvent *e);

    DataSet m_slip;
    ListStatement m_lines;   // the lines' statement as last sorted
    // The number New proposed; left alone, the save draws it again instead of refusing it.
    QString m_proposedNumber;
};
