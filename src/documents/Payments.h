// Customer payments (FVCR) and supplier payments (FVFR) are kept by twin windows: a card
// that browses one partner's payments and records manual ones, and the list of a partner's
// payments over a period with their total. The two sides are one design, told here once;
// a PaymentKind says what sets a side apart (table, columns, cheque details, the option
// that lets payments change, messages and captions). Payments that invoices generate are
// shown but never changed by hand.
#pragma once

#include "ui/Modal.h"
#include "rules/Accounts.h"
#include "rules/PartnerPayments.h"
#include "patterns/ListWindow.h"
#include "patterns/RecordWindow.h"

#include <QDate>
#include <QLabel>
#include <QTime>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class TNimraNumEdit;
class TDM;

struct PaymentKind {
    PaymentSide side = PaymentSide::Customer;
    PaymentColumns columns;   // FVCR or FVFR, and the columns the windows read
    // The card's cheque number and bank boxes (the customer side's columns).
    bool chequeDetails = false;
    QString rightsKey;       // mnListVCR, mnListVFR
    // The option that lets payments be modified and deleted.
    const bool *mayChange = nullptr;
    // The card's modify and delete buttons follow the option (else only its commands ask).
    bool cardButtonsFollowOption = false;
    QString generatedEditMessage;
    QString generatedDeleteMessage;

    // The list.
    QString listName, listCaption;
    QString findHint;        // btnFind
    QString statementCaption, balanceCaption, turnoverCaption;
    // Opens the partner's account statement.
    void (*openStatement)(QWidget *owner, int partnerId, const QString &partnerName) = nullptr;
    QString printHint;
    Amount (Accounts::*balanceAt)(int, const QDate &, const QTime &);
    Amount (Accounts::*turnoverTo)(int, const QDate &);
    // Shows the partner picker on `selected`; true with the chosen id and name.
    bool (*pickPartner)(QWidget *owner, qint64 &id, QString &name);
};

extern const PaymentKind CustomerPayments;
extern const PaymentKind SupplierPayments;

// The payments of one partner, one at a time: prior and next, a new manual payment (cash
// or cheque), modify and delete of manual ones, in the edit state shared with the other
// cards that share it.
class TPaymentCard : public TRecordWindow {
    Q_OBJECT
public:
    TPaymentCard(QWidget *owner, const PaymentKind &kind);

    // The partner whose payments are browsed; the payment to show first is CurrentId.
    qint64 PartnerId = -1;

    QLabel *lNom;
    QLineEdit *edDate;
    QPushButton *btnDate;
    QLineEdit *edLibelle;
    TNimraNumEdit *edMontant;
    QCheckBox *chkChq;
    QLabel *lChq;
    QLineEdit *edChq = nullptr;   // the customer side's cheque number and bank
    QLineEdit *edBnq = nullptr;
    QPushButton *&btnModif = btnEdit;
    QAction *&Quitter1 = mnClose;

    static constexpr int LabelLength = 40;
    static constexpr int ChequeLength = 20;
    static constexpr int BankLength = 60;
    static const QColor LockedChequeColor;   // E6E6E6

    void btnDateClick();
    void chkChqClick();
    void lChqClick();
    void UpdateCardButtons() override;
    void SetCardEditable(bool on) override;
    // The names the payment windows give the pattern's two steps.
    void UpdateActions() { UpdateCardButtons(); }
    void EnableEditPanel(bool on) { SetCardEditable(on); }

protected:
    void BeforeShow() override;
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    bool RowMayChange(bool deleting) override;
    QWidget *FirstField() override;
    QWidget *EditField() override;
    bool eventFilter(QObject *o, QEvent *e) override;

    const PaymentKind &Kind;

private:
    // The payment as typed.
    ManualPayment Typed() const;
    // The label of the cheque box's state, and the cheque boxes' colours.
    void ApplyChequeState();
    void ColorChequeBoxes();
};

// The payments of one partner over a period, newest first, with their count and total; the
// partner picked, a payment opened in its card, a manual one deleted, the partner's balance
// and turnover at today.
class TPaymentList : public TListWindow {
    Q_OBJECT
public:
    TPaymentList(QWidget *owner, const PaymentKind &kind);

    qint64 PartnerId = -1;
    // Opened from a statement: the statement item stays off.
    bool FromStatement = false;

    QLabel *lNom;
    QDateEdit *edDateD;
    QDateEdit *edDateF;
    QLabel *lTotal;
    QTableView *grdVrs;
    QPushButton *btnFind;
    QPushButton *btnPost;
    QPushButton *&btnModif = btnEdit;
    QAction *mnSitClt;
    QAction *mnSolde;
    QAction *mnCA;
    QAction *mnPrintListVrs;
    // The customer side's print popup under btnPrint: the current payment's receipt and
    // the listing (none on the supplier side, whose button prints the listing).
    QMenu *PopMnPrint = nullptr;
    QAction *mnPrintRecu = nullptr;

    static ListDescription PaymentDescription(const PaymentKind &kind);

    void ReloadPaymentList();
    void UpdateListButtons() override;
    void UpdateActions() { UpdateListButtons(); }
    void btnFindClick();
    void mnSoldeClick();
    void mnCAClick();
    // The listing of the partner's payments over the period, in the preview.
    void mnPrintListClick() override;
    void btnPrintClick();
    void mnPrintRecuClick();

protected:
    void BeforeShow() override;
    void AfterShow() override;
    qint64 OpenCard(qint64 id) override;
    QString UsageMessage(qint64 id) override;
    // The partner's payment card, shown modally on `id`; returns the payment it showed last.
    virtual qint64 ShowPaymentCard(qint64 id) = 0;
    template <typename Card>
    qint64 ShowCard(qint64 id)
    {
        Card card(this);
        card.CurrentId = id;
        card.PartnerId = PartnerId;
        card.lNom->setText(lNom->text());
        Modal::exec(&card);
        return card.CurrentId;
    }

    const PaymentKind &Kind;

private:
    void ShowTotal();
    void ShowCount() override;
    // "<what> de M. <name>, au <today>, est de : " and the amount.
    void TellAmount(const QString &what, Amount amount);
    void mnSitCltClick();
};

// "'text' n'est pas une date correcte": the date routines' refusal of a text.
QString NotADateMessage(const QString &text);

// Shows the payments list of one partner; opened from that partner's statement, its own
// statement item stays off.
template <typename List>
void OpenPartnerPayments(QWidget *owner, int partnerId, const QString &partnerName, bool fromStatement = true)
{
    auto list = std::make_unique<List>(owner);
    list->PartnerId = partnerId;
    list->FromStatement = fromStatement;
    list->lNom->setText(partnerName);
    Modal::execWindow(list.get());
}
