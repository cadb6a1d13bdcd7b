// The partner account statement, one design for customers and suppliers: an opening balance
// at the day before the period, then the partner's invoices, credit notes and payments of
// the period in time order with their running balance and the period's totals. It is
// built in memory, shown in a grid, opens the invoice
// behind a row and the partner's payments list, and prints with or without invoice lines.
// TfrmSitClient and TfrmSitFour are its two sides (StatementSideOf).
#pragma once

#include "kernel/Amount.h"
#include "rules/Statements.h"
#include "forms/BaseForm.h"
#include "session/DataModule.h"
#include "ui/DataSetModel.h"
#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/DataSet.h"

#include <QDate>
#include <QTime>
#include <QString>
#include <functional>
#include <memory>

class DataSetModel;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class RowDelegate;
class TPeriodDateBox;
class TPartnerList;
class TRptAccountStatement;
class TStatusPanels;

// What a statement window hands on elsewhere: the partner's payments list (id, name) and
// the invoice of a row (id, its AVOIR). Empty while the window behind it is not part of
// the program: the command is then off.
using PaymentsOpener = std::function<void(QWidget *owner, int partnerId, const QString &partnerName)>;
using InvoiceOpener = std::function<void(QWidget *owner, int invoiceId, int invoiceSign)>;

// The sums of the last statement built on one side, kept from one window to the next.
struct StatementTotals {
    Amount debit, credit;
    Amount balance;  // the closing balance handed to the print
};

// Everything the customer and supplier statements do apart.
struct StatementSide {
    const char *windowName, *caption;
    const char *rightsKey;              // the main-menu item whose write right counts
    const char *iniSection, *codeKey, *nameKey;
    bool trimIniDates;
    const char *codeBox, *nameLabel, *partnerCaption;
    const char *findButton, *findItem, *findCaption;
    const char *detailCaption;
    const char *invoiceTable;           // the header table whose AVOIR a row's invoice opens with
    const char *printItem, *printItem1, *printDetailItem, *printDetailItem1;
    const char *printPartnerPrefix;     // before the partner's code on the print
    PartnerSide partner;                // whose statement (AccountStatement) it shows
    bool printNeedsWriteRight, printChecksExercise;
    // The side's partner picker and print.
    std::unique_ptr<TPartnerList> (*newPicker)(QWidget *owner);
    std::unique_ptr<TRptAccountStatement> (*newPrint)();
};

// The customers' or the suppliers' side.
const StatementSide &StatementSideOf(PartnerSide partner);

class TAccountStatement;
// The main menu's opening of a statement window: no partner, whatever was remembered.
template <typename W>
void OpenStatementWithoutPartner(QWidget *owner)
{
    W w(owner);
    w.ForgetPartner();
    Modal::exec(&w);
}

// A statement opened on one partner (from its payments list or a document). Opened from the
// payments list, the supplier's keeps its own payments command off; the customer's payments
// list keeps its statement item off instead, once opened from a statement.
template <typename W, bool paymentsOff>
void OpenStatementOfPartner(QWidget *owner, int partnerId, const QString &partnerName)
{
    W w(owner);
    w.ShowPartner(partnerId, partnerName);
    w.FromPayments = paymentsOff;
    Modal::exec(&w);
}

// The statement windows stand on their subsystems' floors, above the payments lists and the
// documents of other subsystems that open them: each registers, from its own file, how it is
// made, under its main-menu command ("mnSitClient", "mnSitFour").
using StatementMaker = std::unique_ptr<TAccountStatement> (*)(QWidget *owner);
bool RegisterStatement(const QString &command, StatementMaker make);
// A new statement window of the command; null while none is registered.
std::unique_ptr<TAccountStatement> NewStatement(const QString &command, QWidget *owner);
// OpenStatementOfPartner, for the statement window registered under the command.
void OpenRegisteredStatementOfPartner(const QString &command, bool paymentsOff, QWidget *owner, int partnerId,
                                      const QString &partnerName);
// The statement registered under `command` as its own configuration leaves it.
void OpenRegisteredStatement(const QString &command, QWidget *owner);
// Registers the statement window W under its main-menu command, which opens it without a
// partner, and for the windows that open it on one.
template <typename W>
bool RegisterStatementWindow(const QString &command)
{
    WindowRegistry::Register(command, &OpenStatementWithoutPartner<W>);
    return RegisterStatement(command, [](QWidget *owner) -> std::unique_ptr<TAccountStatement> {
        return std::make_unique<W>(owner);
    });
}

// What one side keeps for the whole program: the sums of its last statement, and its
// partner's payments list and invoice window, set by the subsystems that own them (empty
// while not part of the program: the command is then off).
struct StatementSideState {
    StatementTotals totals;
    PaymentsOpener openPayments;
    InvoiceOpener openInvoice;
};

class TAccountStatement : public TBaseForm {
    Q_OBJECT
public:
    TAccountStatement(QWidget *owner, PartnerSide partner, StatementSideState &state);
    ~TAccountStatement() override;

    const StatementSide &Side;
    int PartnerId = -1;

    TPeriodDateBox *DateDeb;
    TPeriodDateBox *DateFin;
    QLineEdit *edCode;       // edCd_client / edCd_Four
    QLabel *lName;           // lClient / lFour
    QPushButton *btnFind;    // btnFindClient / btnFindFour
    QPushButton *btnOk;
    QPushButton *btnVerse;
    QPushButton *btnPrint;
    QPushButton *btnClose;
    QTableView *grdSit;
    DataSetModel *qSit;
    RowDelegate *Delegate;
    QLabel *lDB;
    QLabel *lCr;
    QLabel *lSolde;
    TStatusPanels *StatusBar;
    QMenu *PopMenu;
    QMenu *PopMnPrint;
    QAction *mnFind, *mnDisplay, *mnVCR, *mnDetail, *mnPrintSit1, *mnPrintSit_D1, *mnClose;
    QAction *mnPrintSit, *mnPrintSit_D;  // the items of PopMnPrint

    // The statement's sums, shared by the windows of this side.
    StatementTotals &Totals;
    // Set by the supplier payments list that opens the window: its payments command is off,
    // so the two windows do not open each other in a loop.
    bool FromPayments = false;
    bool WriteAllowed = false;
    // Whether the grid shows a statement this window built.
    bool Built() const { return m_built; }


    void FormShow();
    void FormClose();
    void btnFindClick();
    void btnOkClick();
    // Builds the statement of the period boxes and the partner; false when the period
    // was refused (the user has been told).
    // `exercise`: a period wholly outside the exercise is refused.
    bool BuildStatement(bool exercise = true);
    void btnVerseClick();
    void grdSitDblClick();
    void btnPrintClick();
    void PrintStatement(bool withDetail);
    // No partner (the main menu's opening): the remembered one is forgotten.
    void ForgetPartner();
    // No statement built: the grid empty and the three totals at zero.
    void ClearStatement();
    void ShowPartner(int partnerId, const QString &partnerName);
    // Enables OK when a partner is chosen and both period boxes hold something.
    void UpdateOkButton();

private:
    // Gives the side's print what every statement print takes, then previews it.
    void PreviewPrint(bool withDetail, const QDate &from, const QDate &to);
    const StatementSideState &m_state;
    bool CheckPeriod(bool exercise);
    void ShowStatement();

    bool m_built = false;
    DataSet m_rows;
    // The row the grid stood on before the statement was built again.
    RowKey m_standOn;
};
