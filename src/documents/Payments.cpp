/*
 * Shows, corrects, deletes and prints the payments of one partner, a customer or a supplier, in a
 * list window and an entry card. One PaymentKind per side carries the table, the captions, the
 * rights and the account functions, so both windows run the same code for both sides. The partner
 * in PartnerId and the list's two dates become the SQL parameters, which have to be filled before
 * the statement is opened. On the card the typed boxes are gathered into a ManualPayment, checked,
 * then written by PartnerPayments. A generated payment is refused for change and deletion in
 * either window.
 */
#include "documents/Payments.h"
#include "rules/Accounts.h"
#include "rules/PaymentsTotal.h"
#include "kernel/Clock.h"

#include "documents/AccountStatement.h"

#include "controls/NimraNumEdit.h"
#include "ui/Colors.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "forms/ActionStamp.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "kernel/db/Query.h"
#include "forms/frmCalendar.h"
#include "masterdata/frmListClient.h"
#include "masterdata/frmListFour.h"
#include "documents/frmRptListVrsD.h"
#include "reports/frmRptRecuVersement.h"
#include "ui/WindowLook.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString CashLabel = QStringLiteral("VERS. ESPECE");
// Ends with a space because the cheque's number is typed after it in the label box.
const QString ChequeLabel = QStringLiteral("CHQ N° ");

// OK on an empty list picks nobody (identifier 0): the payment keeps its partner.
template <typename Picker>
bool PickWith(QWidget *owner, qint64 &id, QString &name)
{
    // The picker starts on the partner in `id`. Both references are written only after a real
    // choice, so the caller's values are intact whenever this returns false.
    Picker picker(owner);
    picker.PickMode = true;
    picker.SelectedId = id;
    if (Modal::exec(&picker) != QDialog::Accepted || picker.SelectedId <= 0)
        return false;
    id = picker.SelectedId;
    name = picker.SelectedName;
    return true;
}

// What both sides share: their tables and columns, and the refusal to change a generated
// payment.
PaymentKind MakePayments(PaymentSide side)
{
    // Whether a side keeps a cheque number and a bank comes from its columns. The windows also
    // read chequeDetails to tell a customer from a supplier (window name, printing menu, report
    // kind), so it must stay true for customers and false for suppliers.
    PaymentKind k;
    k.side = side;
    k.columns = PaymentColumnsOf(side);
    k.chequeDetails = k.columns.chequeDetails;
    k.generatedEditMessage = QStringLiteral("Ce versement est généré automatiquement ! \rModification impossible.");
    return k;
}

PaymentKind MakeCustomerPayments()
{
    PaymentKind k = MakePayments(PaymentSide::Customer);
    k.rightsKey = QStringLiteral("mnListVCR");
    // The address of the option is kept, not its value: this description is built before main
    // runs, and the windows read the option each time they need it.
    k.mayChange = &CanDeletePayments;
    // With the option off, a customer's card disables its edit and delete buttons. A supplier's
    // card has false here: its buttons are left as the base window sets them, and the refusal
    // comes as a message from RowMayChange.
    k.cardButtonsFollowOption = true;
    k.generatedDeleteMessage = QStringLiteral(
        "Ce versement est généré automatiquement ! \r\rSuppression impossible.\rSi vous voulez le supprimer, changer le "
        "mode de paiement à Terme de la facture qui l'a généré et enregistrer.");
    k.listName = QStringLiteral("frmListVCR");
    k.listCaption = QStringLiteral("Versements Client");
    k.findHint = QStringLiteral("Sélectionner un client");
    k.statementCaption = QStringLiteral("Situation Client");
    // The customer's statement is handed nothing: it opens on the customer and the period
    // its last closing remembered, as the user left it.
    k.openStatement = [](QWidget *owner, int, const QString &) {
        OpenRegisteredStatement(QStringLiteral("mnSitClient"), owner);
    };
    k.balanceCaption = QStringLiteral("Solde Client");
    k.turnoverCaption = QStringLiteral("Chiffre d'affaire");
    k.printHint = QStringLiteral("Imprimer des documents");
    // Pointers to member functions of Accounts: the list applies them to an Accounts object it
    // builds at the moment of the question, so one menu command serves both sides.
    k.balanceAt = &Accounts::ClientBalanceAt;
    k.turnoverTo = &Accounts::ClientTurnoverTo;
    k.pickPartner = &PickWith<TfrmListClient>;
    return k;
}

PaymentKind MakeSupplierPayments()
{
    PaymentKind k = MakePayments(PaymentSide::Supplier);
    k.rightsKey = QStringLiteral("mnListVFR");
    k.mayChange = &CanEditSupplierPayments;
    k.cardButtonsFollowOption = false;
    k.generatedDeleteMessage = QStringLiteral("Ce versement est généré automatiquement ! \rSuppression impossible.");
    k.listName = QStringLiteral("frmListVFR");
    k.listCaption = QStringLiteral("Versements au fournisseur");
    k.findHint = QStringLiteral("Sélectionner un fournisseur");
    k.statementCaption = QStringLiteral("Situation Fournisseur");
    // Unlike the customer's, this statement is handed the partner of the list and his name.
    k.openStatement = [](QWidget *owner, int partnerId, const QString &partnerName) {
        OpenRegisteredStatementOfPartner(QStringLiteral("mnSitFour"), true, owner, partnerId, partnerName);
    };
    k.balanceCaption = QStringLiteral("Solde Fournisseur");
    k.turnoverCaption = QStringLiteral("Chiffre d'affaire Fournisseur");
    k.printHint = QStringLiteral("Imprimer le listing des versements");
    k.balanceAt = &Accounts::SupplierBalanceAt;
    k.turnoverTo = &Accounts::SupplierTurnoverTo;
    k.pickPartner = &PickWith<TfrmListFour>;
    return k;
}

// The partner's name over the window's fields or grid.
QLabel *PartnerNameCaption(QWidget *window)
{
    QLabel *name = NewCaption(window, QStringLiteral("lNom"), QString());
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    name->setFont(bold);
    name->setContentsMargins(10, 6, 10, 4);
    return name;
}

// The payment's deletion, within the delete's unit.
std::function<void(qint64, const RowAsRead &)> PaymentRemoval(PaymentSide side)
{
    // Only the side is captured. The database is asked for when the deletion runs, not when the
    // window's description is made, and the row as it was read goes along with the identifier.
    return [side](qint64 id, const RowAsRead &asRead) { PartnerPayments(DM->db(), side).Delete(id, asRead); };
}

const QString CannotModify = QStringLiteral("Le Versement ne peut pas être modifié !");
const QString CannotDelete = QStringLiteral("Le Versement ne peut pas être supprimé !");

} // namespace

// The windows receive one of these two by reference, and their differences between sides come from
// its fields; a new difference belongs in PaymentKind rather than in a test in the windows.
const PaymentKind CustomerPayments = MakeCustomerPayments();
const PaymentKind SupplierPayments = MakeSupplierPayments();

// Used by the date box and again by the check before the save, so both refuse in the same words:
// "31/02" gives "'31/02' n'est pas une date correcte".
QString NotADateMessage(const QString &text)
{
    return QStringLiteral("'%1' n'est pas une date correcte").arg(text);
}

// ---------------------------------------------------------------------------------------

const QColor TPaymentCard::LockedChequeColor = QColor(0xE6, 0xE6, 0xE6);

static CardDescription PaymentCardDescription(const PaymentKind &kind, const QString &name)
{
    CardDescription d;
    d.name = name;
    d.caption = QStringLiteral("Versements");
    d.rightsKey = kind.rightsKey;
    // The partner column also names the parameter: a table T with partner column P gives "SELECT *
    // FROM T WHERE P=:P". BeforeShow fills the parameter under that same column name, so the two
    // must change together.
    d.sql = QStringLiteral("SELECT * FROM %1 WHERE %2=:%2").arg(kind.columns.table, kind.columns.partner);
    d.idField = kind.columns.key;
    d.generator = QStringLiteral("GEN_ID_VRS");
    // The greater height makes room for the cheque number and bank rows, which are added only when
    // the kind has cheque details.
    d.size = QSize(520, kind.chequeDetails ? 275 : 210);
    d.closeQuestion = DefaultCloseQuestion;
    d.closeAfterSave = false;
    d.rightAskedByCommands = true;
    d.addCaption = QStringLiteral("Nouveau");
    d.deleteRule.remove = PaymentRemoval(kind.side);
    // The commands answer their buttons and menu only; the status bar holds the login and
    // the year, no state.
    d.commandKeys = false;
    d.statePanel = false;
    d.writtenColumns = PartnerPayments::WrittenColumns(kind.side);
    return d;
}

// The base is built from the `kind` argument because the member Kind is not initialised until the
// base constructor has finished.
TPaymentCard::TPaymentCard(QWidget *owner, const PaymentKind &kind)
    : TRecordWindow(owner, PaymentCardDescription(kind, kind.chequeDetails ? QStringLiteral("frmVCR") : QStringLiteral("frmVFR"))),
      Kind(kind)
{
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    btnModif->setObjectName(QStringLiteral("btnModif"));
    btnPrior->setToolTip(QStringLiteral("Enregistrement précédent"));
    btnNext->setToolTip(QStringLiteral("Enregistrement suivant"));
    btnAdd->setToolTip(QStringLiteral("Ajouter un nouveau versement"));
    btnDelete->setToolTip(QStringLiteral("Supprimer le versement"));
    btnClose->setToolTip(QStringLiteral("Fermer"));
    btnMenu->hide();
    mnEdit->setText(QStringLiteral("Modifier"));
    mnDelete->setText(QStringLiteral("Supprimer"));
    mnPost->setText(QStringLiteral("Enregistrer"));
    mnCancel->setText(QStringLiteral("Annuler"));
    mnClose->setObjectName(QStringLiteral("Quitter1"));
    mnClose->setText(QStringLiteral("Quitter"));

    // The partner's name above the entry panel, which is locked while browsing.
    lNom = PartnerNameCaption(this);
    // The name is inserted just before the entry panel, which relies on the base window having a
    // vertical layout with pnlMain directly in it.
    auto *outer = qobject_cast<QVBoxLayout *>(layout());
    outer->insertWidget(outer->indexOf(pnlMain), lNom);

    edDate = NewDateTextBox(pnlMain, QStringLiteral("edDate"), [](const QString &typed) { ShowError(NotADateMessage(typed)); });
    btnDate = NewSmallButton(pnlMain, QStringLiteral("btnDate"), QStringLiteral("Afficher le calendrier"));
    edLibelle = new QLineEdit(pnlMain);
    edLibelle->setObjectName(QStringLiteral("edLibelle"));
    // The table holds 40 characters on both sides.
    edLibelle->setMaxLength(LabelLength);
    TypeInCapitals(edLibelle);
    edMontant = NewCompactAmountBox(pnlMain, QStringLiteral("edMontant"));
    QFont amountFont = edMontant->font();
    amountFont.setBold(true);
    edMontant->setFont(amountFont);
    chkChq = new QCheckBox(pnlMain);
    chkChq->setObjectName(QStringLiteral("chkChq"));
    lChq = NewCaption(pnlMain, QStringLiteral("lChq"), QStringLiteral("Chèque"));
    // A QLabel has no clicked signal, so the click on the caption is caught in eventFilter.
    lChq->installEventFilter(this);

    AddShortField(QStringLiteral("Date : "), edDate, btnDate);
    AddField(QStringLiteral("Libellé : "), edLibelle);
    AddField(QStringLiteral("Montant : "), edMontant);
    auto *chequeRow = new QHBoxLayout;
    chequeRow->setSpacing(4);
    chequeRow->addWidget(chkChq);
    chequeRow->addWidget(lChq);
    chequeRow->addStretch(1);
    Fields->addRow(QString(), chequeRow);
    // Without cheque details edChq and edBnq stay null. Code that reaches them has to test the
    // pointer or Kind.chequeDetails first.
    if (Kind.chequeDetails) {
        edChq = new QLineEdit(pnlMain);
        edChq->setObjectName(QStringLiteral("edChq"));
        edChq->setMaxLength(ChequeLength);
        edChq->setFixedWidth(200);
        edBnq = new QLineEdit(pnlMain);
        edBnq->setObjectName(QStringLiteral("edBnq"));
        edBnq->setMaxLength(BankLength);
        TypeInCapitals(edBnq);
        AddField(QStringLiteral("N° Chèque : "), edChq);
        AddField(QStringLiteral("Banque : "), edBnq);
    }
    // Each call places its second box right after its first, so the pairs are chained in the order
    // of the form; the cheque boxes join the chain only when they exist.
    setTabOrder(edDate, edLibelle);
    setTabOrder(edLibelle, edMontant);
    setTabOrder(edMontant, chkChq);
    if (edChq) {
        setTabOrder(chkChq, edChq);
        setTabOrder(edChq, edBnq);
    }

    StatusBar->setPanel(0, DbUser);
    StatusBar->setPanel(1, QString::number(ExerciseYear));

    connect(btnDate, &QPushButton::clicked, this, Command(this, &TPaymentCard::btnDateClick));
    // Connected to clicked, which setChecked does not emit. ShowFields and ClearFields can
    // therefore set the box without ApplyChequeState replacing the label they show; with toggled,
    // browsing to a cheque would overwrite its stored label on the screen.
    connect(chkChq, &QCheckBox::clicked, this, Command(this, &TPaymentCard::chkChqClick));
}

// PartnerId has to be set before the card is shown, since the statement's only parameter is taken
// from it here.
void TPaymentCard::BeforeShow()
{
    SqlParams = {{Kind.columns.partner, PartnerId}};
}

bool TPaymentCard::eventFilter(QObject *o, QEvent *e)
{
    // isEnabled is also false while the panel around the caption is disabled, so a click on a
    // locked card changes nothing.
    if (o == lChq && e->type() == QEvent::MouseButtonRelease && lChq->isEnabled()) {
        RunCommand([this] { lChqClick(); });
        return true;
    }
    return TRecordWindow::eventFilter(o, e);
}

void TPaymentCard::btnDateClick()
{
    TfrmCalendar::PickInto(edDate, this);
}

void TPaymentCard::chkChqClick()
{
    ApplyChequeState();
}

void TPaymentCard::lChqClick()
{
    ApplyChequeState();
}

// Replaces the whole label, whatever was typed: ticked gives "CHQ N° ", to be completed with the
// number, and unticked gives "VERS. ESPECE". A click on the caption comes here too, without
// changing the tick, and so puts the standard label back.
void TPaymentCard::ApplyChequeState()
{
    edLibelle->setText(chkChq->isChecked() ? ChequeLabel : CashLabel);
    ColorChequeBoxes();
}

void TPaymentCard::ColorChequeBoxes()
{
    // The cheque boxes take the edit colour only when the card is out of mode "B" and the cheque
    // is ticked. Both conditions change separately, so this is called after a change of either
    // one.
    const bool open = EditMode() != QLatin1String("B") && chkChq->isChecked();
    for (QLineEdit *box : {edChq, edBnq})
        if (box)
            SetControlColor(box, open ? EditColor : LockedChequeColor);
}

void TPaymentCard::UpdateCardButtons()
{
    // The base goes first because it sets the same buttons: run after this restriction, it could
    // enable them again.
    TRecordWindow::UpdateCardButtons();
    if (Kind.cardButtonsFollowOption && !*Kind.mayChange) {
        for (QPushButton *b : {btnEdit, btnDelete})
            b->setEnabled(false);
        mnEdit->setEnabled(false);
        mnDelete->setEnabled(false);
    }
}

void TPaymentCard::SetCardEditable(bool on)
{
    TRecordWindow::SetCardEditable(on);
    btnDate->setEnabled(on);
    ColorChequeBoxes();
}

// Without a row the boxes are emptied, the amount becomes a zero Amount and the cheque is
// unticked; no field is read in that case. The cheque boxes are filled only for the side whose
// table has these columns.
void TPaymentCard::ShowFields(bool hasRow)
{
    const DataSet &r = Rows();
    auto text = [&](const char *field) {
        return hasRow ? r.field(QString::fromLatin1(field)).asString().trimmed() : QString();
    };
    chkChq->setChecked(hasRow && r.field(QStringLiteral("CHQ")).asInteger() == 1);
    edDate->setText(hasRow ? DateToStr(r.field(Kind.columns.date).asDate()) : QString());
    edLibelle->setText(text("LIBELLE"));
    edMontant->setAsCurrency(hasRow ? r.field(QStringLiteral("MONTANT")).asAmount() : Amount());
    if (Kind.chequeDetails) {
        edChq->setText(text("NO_CHQ"));
        edBnq->setText(text("BNQ"));
    }
}

// Prepares a new payment: no identifier, today's date, cash, a zero amount. The label is written
// here because unticking the box from code does not run chkChqClick.
void TPaymentCard::ClearFields()
{
    CurrentId = -1;
    chkChq->setChecked(false);
    edDate->setText(DateToStr(Today()));
    edLibelle->setText(CashLabel);
    edMontant->setAsCurrency(Amount());
    for (QLineEdit *box : {edChq, edBnq})
        if (box)
            box->clear();
    ColorChequeBoxes();
}

// A new payment already has its date and label from ClearFields, so typing starts at the amount.
QWidget *TPaymentCard::FirstField()
{
    return edMontant;
}

QWidget *TPaymentCard::EditField()
{
    return edDate;
}

bool TPaymentCard::RowMayChange(bool deleting)
{
    // The option is tested before the mark of a generated payment: when both forbid the change,
    // the user reads the general refusal and not the one about the generated payment.
    if (!*Kind.mayChange) {
        ShowInfo(deleting ? CannotDelete : CannotModify);
        return false;
    }
    if (IsGeneratedPayment(Kind.side, Rows().field(Kind.columns.mark))) {
        ShowInfo(deleting ? Kind.generatedDeleteMessage : Kind.generatedEditMessage);
        return false;
    }
    return true;
}

// Reads the boxes as they stand at the call. It is used once for the check and again for the
// write, so what changes in a box between the two is what gets stored. The number and bank keep
// their defaults for a side without cheque details.
ManualPayment TPaymentCard::Typed() const
{
    ManualPayment p;
    p.partnerId = PartnerId;
    p.date = StrToDate(edDate->text().trimmed());
    p.label = edLibelle->text();
    p.amount = edMontant->AsCurrency();
    p.cheque = chkChq->isChecked();
    if (Kind.chequeDetails) {
        p.chequeNumber = edChq->text();
        p.bank = edBnq->text();
    }
    return p;
}

bool TPaymentCard::CheckFields()
{
    const QString dateText = edDate->text().trimmed();
    // The date is tested before Typed() is used, so PartnerPayments::Check is not given a date
    // that could not be read.
    if (!StrToDate(dateText).isValid()) {
        ShowError(NotADateMessage(dateText));
        edDate->setFocus();
        return false;
    }
    try {
        PartnerPayments::Check(Kind.side, Typed(), ExerciseYear);
    } catch (const PaymentRefusal &refused) {
        // The refusal names its box by position, so this order must match the values of
        // refused.box: 0 is the date, 1 the amount, 2 the cheque number, 3 the bank. The last two
        // are null for suppliers.
        QWidget *boxes[] = {edDate, edMontant, edChq, edBnq};
        return RefuseSave(refused.message, boxes[refused.box]);
    }
    // Once the checks have passed, a number or bank left from an unticked cheque is emptied. This
    // has to happen before WriteRow, which reads the boxes again, or a cash payment would be
    // stored with cheque details.
    if (Kind.chequeDetails && !chkChq->isChecked()) {
        edChq->clear();
        edBnq->clear();
    }
    return true;
}

qint64 TPaymentCard::WriteRow(bool insert, qint64 id)
{
    return PartnerPayments(DM->db(), Kind.side).Write(ActionStamp(), insert, id, Typed(), AsRead());
}

// ---------------------------------------------------------------------------------------

ListDescription TPaymentList::PaymentDescription(const PaymentKind &kind)
{
    ListDescription d;
    d.name = kind.listName;
    d.caption = kind.listCaption;
    d.rightsKey = kind.rightsKey;
    d.statement.select = QStringLiteral("SELECT * FROM ") + kind.columns.table;
    // Both ends of the period are included. As on the card, the partner column names its own
    // parameter, and a missing one of the three in SqlParams would leave the statement incomplete.
    d.statement.condition = QStringLiteral("%1=:%1 AND %2>=:DATE_D AND %2<=:DATE_F").arg(kind.columns.partner, kind.columns.date);
    d.statement.order = kind.columns.date + QStringLiteral(" DESCENDING");
    d.idField = kind.columns.key;
    d.labelField = QStringLiteral("LIBELLE");
    d.gridName = QStringLiteral("grdVrs");
    d.columns = {GridColumn(kind.columns.date, QStringLiteral("Date"), 90, Qt::AlignCenter),
                 GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Libellé"), 365),
                 AmountColumn(QStringLiteral("MONTANT"), QStringLiteral("Montant"), 130)};
    // The label takes what the date and the amount leave, their scroll bar counted.
    d.givingWay = QStringLiteral("LIBELLE");
    d.size = QSize(620, 480);
    // The position is read back when shown, never written.
    d.keepsPosition = false;
    d.panelWidths = {120, 80, 100, 120};
    d.countPanel = 3;
    d.countText = QStringLiteral(" Versements");
    d.yearInPanel1 = true;
    d.sortable = false;
    d.selectionText = Qt::white;
    d.editCaption = QStringLiteral("Modifier");
    // Ctrl+F is no key of these lists: only "Fermer", Esc and the title bar close them.
    d.ctrlFCloses = false;
    // The grid shows a payment the window wrote at once; its count and total are those of
    // the last "Afficher", until the next.
    d.recountAfterCard = false;
    // The cell painter copies the side and the name of the mark column, so it holds no reference
    // to `kind`.
    const PaymentSide side = kind.side;
    const QString markField = kind.columns.mark;
    d.cells = [side, markField](const DataSet &rows, int row, const QString &, CellLook &look) {
        // The two looks are independent: a cheque gets a pale green background, a generated
        // payment grey text, and a generated cheque has both.
        if (rows.fieldAt(row, QStringLiteral("CHQ")).asInteger() == 1)
            look.background = QColor(0xF5, 0xFE, 0xE2);
        if (IsGeneratedPayment(side, rows.fieldAt(row, markField)))
            look.text = QColor(0x80, 0x80, 0x80);
    };
    d.deleteRule.remove = PaymentRemoval(kind.side);
    d.deleteRule.comparedColumns = PartnerPayments::WrittenColumns(kind.side);
    return d;
}

TPaymentList::TPaymentList(QWidget *owner, const PaymentKind &kind) : TListWindow(owner, PaymentDescription(kind)), Kind(kind)
{
    grdVrs = Grid;
    btnEdit->setText(QStringLiteral("Modifier"));
    btnDelete->setToolTip(QStringLiteral("Supprimer le versement"));
    btnMenu->setToolTip(QStringLiteral("Afficher un menu contextuel"));
    btnClose->setToolTip(QStringLiteral("Fermer"));
    btnPrint->setToolTip(Kind.printHint);
    mnModif->setText(QStringLiteral("Modifier"));
    mnDelete->setText(QStringLiteral("Supprimer l'enregistrement"));

    auto *buttons = qobject_cast<QHBoxLayout *>(pnlButtons->layout());
    btnFind = NewButton(pnlButtons, QStringLiteral("btnFind"), QStringLiteral("Choisir..."), Kind.findHint);
    buttons->insertWidget(0, btnFind);

    // The popup: open, delete, the partner's statement, balance and turnover, printing.
    mnSitClt = new QAction(Kind.statementCaption, PopMenu);
    mnSitClt->setObjectName(QStringLiteral("mnSitClt"));
    mnSolde = new QAction(Kind.balanceCaption, PopMenu);
    mnSolde->setObjectName(QStringLiteral("mnSolde"));
    mnCA = new QAction(Kind.turnoverCaption, PopMenu);
    mnCA->setObjectName(QStringLiteral("mnCA"));
    // These three and the printing entry below are all inserted before mnCancelFilter, so they
    // appear in the order of the calls, printing last.
    PopMenu->insertActions(mnCancelFilter, {mnSitClt, mnSolde, mnCA});
    PopMenu->removeAction(mnPrintList);
    // For customers "Imprimer ..." is a submenu with the receipt and the listing; for suppliers it
    // is a single command. PopMnPrint and mnPrintRecu stay null for suppliers, and the code below
    // tells the two cases apart by these pointers.
    if (Kind.chequeDetails) {
        PopMnPrint = new QMenu(QStringLiteral("Imprimer ..."), PopMenu);
        PopMnPrint->setObjectName(QStringLiteral("PopMnPrint"));
        mnPrintListVrs = PopMnPrint->menuAction();
        mnPrintRecu = NewMenuItem(PopMnPrint, QStringLiteral("mnPrintRecu"), QStringLiteral("Reçu de versement"));
        mnPrintList->setText(QStringLiteral("Listing des versements"));
        mnPrintList->setVisible(true);
        PopMnPrint->addAction(mnPrintList);
        connect(mnPrintRecu, &QAction::triggered, this, Command(this, &TPaymentList::mnPrintRecuClick));
    } else {
        mnPrintListVrs = new QAction(QStringLiteral("Imprimer le Listing des versements"), PopMenu);
    }
    mnPrintListVrs->setObjectName(QStringLiteral("mnPrintListVrs"));
    PopMenu->insertAction(mnCancelFilter, mnPrintListVrs);

    // Top: the partner's name; bottom: the period, its button and the total.
    lNom = PartnerNameCaption(this);
    auto *outer = qobject_cast<QVBoxLayout *>(layout());
    outer->insertWidget(outer->indexOf(Grid), lNom);

    btnPost = NewButton(this, QStringLiteral("btnPost"), QStringLiteral("Afficher"), QStringLiteral("Afficher les versements"));
    lTotal = AddPeriodPanel(edDateD, edDateF, btnPost, QStringLiteral("lTotal"));
    // The period starts as the whole exercise: for 2023, from 1 January to 31 December 2023. It is
    // set here so that BeforeShow finds it in the boxes.
    edDateD->setDate(QDate(ExerciseYear, 1, 1));
    edDateF->setDate(QDate(ExerciseYear, 12, 31));

    // Drops every connection of the button's click, the base window's own included; otherwise one
    // click would run both print commands.
    disconnect(btnPrint, &QPushButton::clicked, nullptr, nullptr);
    connect(btnPrint, &QPushButton::clicked, this, Command(this, &TPaymentList::btnPrintClick));
    // With a submenu this entry only opens it, so the listing command is connected just for the
    // single entry.
    if (!PopMnPrint)
        connect(mnPrintListVrs, &QAction::triggered, this, Command(this, &TPaymentList::mnPrintListClick));
    connect(btnFind, &QPushButton::clicked, this, Command(this, &TPaymentList::btnFindClick));
    connect(btnPost, &QPushButton::clicked, this, Command(this, &TPaymentList::ReloadPaymentList));
    connect(mnSitClt, &QAction::triggered, this, Command(this, &TPaymentList::mnSitCltClick));
    connect(mnSolde, &QAction::triggered, this, Command(this, &TPaymentList::mnSoldeClick));
    connect(mnCA, &QAction::triggered, this, Command(this, &TPaymentList::mnCAClick));
}

void TPaymentList::BeforeShow()
{
    RestoreFormPosition(this);
    SqlParams = {{Kind.columns.partner, PartnerId}, {QStringLiteral("DATE_D"), edDateD->date()},
                 {QStringLiteral("DATE_F"), edDateF->date()}};
}

void TPaymentList::AfterShow()
{
    btnPrint->show();
    // The list's own print item serves here as the listing under "Imprimer ...": the
    // list's showing hid it, having no listing title of its own.
    if (PopMnPrint)
        mnPrintList->setVisible(true);
}

void TPaymentList::ReloadPaymentList()
{
    // The parameters are built again from the partner and the boxes, since either may have changed
    // since the last reading; new dates have no effect on the grid until this runs.
    SqlParams = {{Kind.columns.partner, PartnerId}, {QStringLiteral("DATE_D"), edDateD->date()},
                 {QStringLiteral("DATE_F"), edDateF->date()}};
    // The key of the current payment goes along with the statement, so that the reading can come
    // back to it.
    OpenStatement(d.statement, Model->currentKey());
    UpdateListButtons();
}

// Adds up the rows now loaded, so the total is that of the chosen partner and period, not of all
// his payments.
void TPaymentList::ShowTotal()
{
    lTotal->setText(FormatAmount(PaymentsTotalOf(Rows())));
}

void TPaymentList::ShowCount()
{
    // The total is tied to the count: wherever the list recounts its rows, the sum is renewed with
    // it and the two describe the same reading.
    TListWindow::ShowCount();
    ShowTotal();
}

void TPaymentList::UpdateListButtons()
{
    TListWindow::UpdateListButtons();
    const bool partner = PartnerId != -1;
    const bool hasRows = !Rows().isEmpty();
    const bool may = Behaviour->mayWrite();
    // Modifying needs a partner but no row: the card it opens can also add a payment, so an empty
    // period does not close the way to it. Deleting needs a row.
    btnModif->setEnabled(may && partner);
    mnModif->setEnabled(may && partner);
    // The delete asks the write right itself.
    btnDelete->setEnabled(may && hasRows);
    mnDelete->setEnabled(may && hasRows);
    mnSolde->setEnabled(partner);
    mnCA->setEnabled(partner);
    mnSitClt->setEnabled(partner && Kind.openStatement && !FromStatement);
    btnPrint->setEnabled(partner);
    mnPrintListVrs->setEnabled(partner);
    mnPrintList->setEnabled(partner);
    // Exists for customers only. A receipt is made from a payment, so it needs a row and not just
    // a partner.
    if (mnPrintRecu)
        mnPrintRecu->setEnabled(hasRows);
}

void TPaymentList::btnFindClick()
{
    qint64 id = PartnerId;
    QString name;
    // A cancelled choice leaves the partner, the name and the rows as they were.
    if (!Kind.pickPartner(this, id, name))
        return;
    // PartnerId must be set before the reload, which takes the parameter from it.
    PartnerId = id;
    // The caption is also where the messages, the statement and the printed documents take the
    // partner's name from, so it should hold the name and nothing else.
    lNom->setText(name);
    ReloadPaymentList();
}

qint64 TPaymentList::OpenCard(qint64 id)
{
    // No partner chosen: a payment typed there would belong to nobody.
    if (PartnerId == -1)
        return id;
    return ShowPaymentCard(id);
}

// Gives the reason a payment may not be deleted, or an empty string when there is none. The mark
// is read from the current row, not looked up by the identifier, so the list must stand on the
// payment in question.
QString TPaymentList::UsageMessage(qint64)
{
    // Both lists ask the option: a payment the option keeps from being deleted in the
    // payment window is not deleted from the list either.
    if (!*Kind.mayChange)
        return CannotDelete;
    if (IsGeneratedPayment(Kind.side, Rows().field(Kind.columns.mark)))
        return Kind.generatedDeleteMessage;
    return QString();
}

// The text states today's date, so callers must pass an amount computed up to Today(). With "Le
// solde" it reads "Le solde de M. ", the name, ", au ", the date, then the amount on a second
// line.
void TPaymentList::TellAmount(const QString &what, Amount amount)
{
    ShowInfo(what + QStringLiteral(" de M. ") + lNom->text() + QStringLiteral(", au ") + DateToStr(Today())
             + QStringLiteral(", est de : ") + QStringLiteral("\r") + FormatAmount(amount));
}

void TPaymentList::mnSitCltClick()
{
    // The same conditions as in UpdateListButtons, asked again so that the command holds even when
    // it is reached without its menu entry having been disabled.
    if (PartnerId == -1 || !Kind.openStatement || FromStatement)
        return;
    Kind.openStatement(this, int(PartnerId), lNom->text());
}

void TPaymentList::mnSoldeClick()
{
    if (PartnerId == -1)
        return;
    Amount balance;
    {
        // The inner block ends the wait cursor before the message opens; without it the cursor
        // would still be waiting while the user reads the answer.
        WaitCursor wait;
        balance = (Accounts(DM->db(), ExerciseYear).*Kind.balanceAt)(int(PartnerId), Today(), QTime(0, 0));
    }
    TellAmount(QStringLiteral("Le solde"), balance);
}

void TPaymentList::mnCAClick()
{
    if (PartnerId == -1)
        return;
    Amount turnover;
    {
        WaitCursor wait;
        // Computed at the time of the click with the side's own function, for the exercise year
        // and up to today, whatever period the list shows.
        turnover = (Accounts(DM->db(), ExerciseYear).*Kind.turnoverTo)(int(PartnerId), Today());
    }
    TellAmount(QStringLiteral("Le Chiffre d'affaire"), turnover);
}

void TPaymentList::btnPrintClick()
{
    if (PopMnPrint)
        PopUpUnder(btnPrint, PopMnPrint);
    else
        mnPrintListClick();
}

void TPaymentList::mnPrintListClick()
{
    if (PartnerId == -1)
        return;
    TfrmRptListVrsD report;
    // The days are those now in the boxes, which can differ from the rows shown if they were
    // changed after the last "Afficher". All fields have to be set before Preview.
    report.FirstDay = edDateD->date();
    report.LastDay = edDateF->date();
    report.PartnerId = int(PartnerId);
    report.PartnerKind = Kind.chequeDetails ? QStringLiteral("C") : QStringLiteral("F");
    report.PartnerName = lNom->text();
    report.ManualOnly = false;
    report.RptListVrsD->Preview();
}

void TPaymentList::mnPrintRecuClick()
{
    // The receipt is given the list's own rows, without another reading, together with the name
    // from the caption.
    TfrmRptRecuVersement::PrintReceipt(Rows(), lNom->text());
}
