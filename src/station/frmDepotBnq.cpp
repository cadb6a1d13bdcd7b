/*
 * Shows, creates, changes, deletes and finds bank deposits one at a time, paging through them by
 * receipt number. OpenDeposit reads a row into m_deposit, and ShowCurrentDeposit copies it to the
 * boxes, sets CurrentId and puts the window back in browse. Typing changes only the boxes, so
 * m_deposit remains the row as it was read, which serves both to cancel and to compare at a save
 * or delete. EditMode is "B" in browse, "I" for a new deposit and "E" for a change, and
 * UpdateCommands must run after it changes. BankDeposits holds the rules and does the writes.
 */
#include "station/frmDepotBnq.h"
#include "patterns/RecordParts.h"
#include "forms/ActionStamp.h"
#include "forms/WriteRights.h"
#include "rules/BankDeposits.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "session/LastSave.h"
#include "forms/DeskKeys.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "forms/LookupCombo.h"
#include "ui/Messages.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "kernel/db/Query.h"
#include "forms/frmCalendar.h"
#include "patterns/frmFindFact.h"
#include "patterns/frmListTable.h"
#include "ui/WindowLook.h"
#include "ui/Colors.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ends with WHERE on purpose: each user appends its own condition. The columns must include those
// ShowCurrentDeposit reads and those ShownDeposit compares.
const QString DepositSelect = QStringLiteral("SELECT ID_DEPOT, NO_RECU, DATE_DEPOT,        ID_BNQ, DEPOSITAIRE, NB, "
                                             "MONTANT FROM FDEPOT_BNQ WHERE ");

// The parent given here owns the box, so nobody has to delete it.
QLineEdit *TextBox(QWidget *parent, const QString &name, int length)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(length);
    return box;
}

} // namespace

TfrmDepotBnq::TfrmDepotBnq(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmDepotBnq"));
    setWindowTitle(QStringLiteral("Bordereaux"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    resize(640, 300);

    pnlBtns = new QWidget(this);
    pnlBtns->setObjectName(QStringLiteral("pnlBtns"));
    btnNew = NewButton(pnlBtns, QStringLiteral("btnNew"), QStringLiteral("Nouveau"), QStringLiteral("Nouveau dépôt"));
    btnEdit = NewButton(pnlBtns, QStringLiteral("btnEdit"), QStringLiteral("Modifier"), QStringLiteral("Modifier les informations"));
    btnDelete = NewButton(pnlBtns, QStringLiteral("btnDelete"), QStringLiteral("Supprimer"), QStringLiteral("Supprimer le dépôt"));
    btnSave = NewButton(pnlBtns, QStringLiteral("btnSave"), QStringLiteral("Valider"), QStringLiteral("Valider les informations"));
    btnCancel = NewButton(pnlBtns, QStringLiteral("btnCancel"), QStringLiteral("Annuler"), QStringLiteral("Annuler les modifications"));
    btnFind = NewButton(pnlBtns, QStringLiteral("btnFind"), QStringLiteral("Chercher"), QStringLiteral("Chercher un reçu"));
    btnPrior = NewButton(pnlBtns, QStringLiteral("btnPrior"), QStringLiteral("<"), QStringLiteral("Bordereau précédent"));
    btnNext = NewButton(pnlBtns, QStringLiteral("btnNext"), QStringLiteral(">"), QStringLiteral("Bordereau suivant"));
    btnMenu = NewButton(pnlBtns, QStringLiteral("btnMenu"), QStringLiteral("&Menu..."), QStringLiteral("&Menu..."));
    btnClose = NewButton(pnlBtns, QStringLiteral("btnClose"), QStringLiteral("Fermer"), QStringLiteral("Quitter cet écran"));
    LayToolRow(pnlBtns, {btnNew, btnEdit, btnDelete, btnSave, btnCancel, btnFind, btnPrior, btnNext, btnMenu}, btnClose);
    btnPrior->setFixedWidth(40);
    btnNext->setFixedWidth(40);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    // Without this Qt would not paint the panel's Window colour, and the change of colour
    // UpdateCommands makes between browse and edit would not be seen.
    pnlMain->setAutoFillBackground(true);
    auto *fields = new QFormLayout(pnlMain);
    fields->setContentsMargins(12, 12, 12, 12);
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edNoRecu = TextBox(pnlMain, QStringLiteral("edNoRecu"), ReceiptLength);
    edNoRecu->setFixedWidth(90);
    edDateDepot = TextBox(pnlMain, QStringLiteral("edDateDepot"), 10);
    edDateDepot->setFixedWidth(90);
    TypeDates(edDateDepot, [this](const QString &) { Refuse(BankDeposits::DateRefusedMessage(), edDateDepot); });
    // Lets eventFilter see the double click on the date box, which opens the calendar like
    // btnCalend does.
    edDateDepot->installEventFilter(this);
    btnCalend = NewSmallButton(pnlMain, QStringLiteral("btnCalend"), QStringLiteral("Afficher le calendrier"));
    cmbCpt = new TLookupCombo(pnlMain);
    cmbCpt->setObjectName(QStringLiteral("cmbCpt"));
    cmbCpt->setMinimumWidth(300);
    btnBnq = NewSmallButton(pnlMain, QStringLiteral("btnBnq"), QStringLiteral("Mise à jour des comptes"));
    edNom = TextBox(pnlMain, QStringLiteral("edNom"), TextLength);
    edNB = TextBox(pnlMain, QStringLiteral("edNB"), TextLength);
    edMontant = NewCompactAmountBox(pnlMain, QStringLiteral("edMontant"));

    AddFieldRow(fields, QStringLiteral("No Reçu.: "), {edNoRecu}, true);
    AddFieldRow(fields, QStringLiteral("Date : "), {edDateDepot, btnCalend}, true);
    AddFieldRow(fields, QStringLiteral("Compte : "), {cmbCpt, btnBnq}, true);
    AddFieldRow(fields, QStringLiteral("Déposé par : "), {edNom}, false);
    AddFieldRow(fields, QStringLiteral("N.B : "), {edNB}, false);
    AddFieldRow(fields, QStringLiteral("Montant : "), {edMontant}, true);
    setTabOrder(edNoRecu, edDateDepot);
    setTabOrder(edDateDepot, cmbCpt);
    setTabOrder(cmbCpt, edNom);
    setTabOrder(edNom, edNB);
    setTabOrder(edNB, edMontant);

    PopMenu = new QMenu(this);
    PopMenu->setObjectName(QStringLiteral("PopMenu"));
    mnNew = NewMenuItem(PopMenu, QStringLiteral("mnNew"), QStringLiteral("Nouveau"), QKeySequence(Qt::CTRL | Qt::Key_N));
    mnEdit = NewMenuItem(PopMenu, QStringLiteral("mnEdit"), QStringLiteral("Modifier"));
    mnDelete = NewMenuItem(PopMenu, QStringLiteral("mnDelete"), QStringLiteral("Supprimer"));
    mnSave = NewMenuItem(PopMenu, QStringLiteral("mnSave"), QStringLiteral("Enregistrer"), QKeySequence(Qt::CTRL | Qt::Key_S));
    mnCancel = NewMenuItem(PopMenu, QStringLiteral("mnCancel"), QStringLiteral("Annuler les modifications"));
    PopMenu->addSeparator();
    mnFind = NewMenuItem(PopMenu, QStringLiteral("mnFind"), QStringLiteral("Chercher un reçu"), QKeySequence(Qt::Key_F3));
    PopMenu->addSeparator();
    mnClose = NewMenuItem(PopMenu, QStringLiteral("mnClose"), QStringLiteral("&Fermer"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    AttachPopupMenu(this, PopMenu);

    StatusBar = new TStatusPanels(this, {120, 80, 100});
    StatusBar->setPanel(0, CurrentUserName);
    StatusBar->setPanel(1, QString::number(ExerciseYear));
    StatusBar->setPanel(2, DateToStr(Today()));

    StackPanels(this, {pnlBtns, pnlMain, StatusBar}, pnlMain);

    // "Nouveau" and "Enregistrer" of the popup do nothing: the buttons and keys do.
    ConnectCommand(this, btnNew, nullptr, [this] { btnNewClick(); });
    ConnectCommand(this, btnEdit, mnEdit, [this] { btnEditClick(); });
    ConnectCommand(this, btnDelete, mnDelete, [this] { btnDeleteClick(); });
    ConnectCommand(this, btnSave, nullptr, [this] { btnSaveClick(); });
    ConnectCommand(this, btnCancel, mnCancel, [this] { btnCancelClick(); });
    ConnectCommand(this, btnFind, mnFind, [this] { btnFindClick(); });
    ConnectCommand(this, btnPrior, nullptr, [this] { btnPriorClick(); });
    ConnectCommand(this, btnNext, nullptr, [this] { btnNextClick(); });
    ConnectCommand(this, btnMenu, nullptr, [this] { btnMenuClick(); });
    ConnectCommand(this, btnCalend, nullptr, [this] { btnCalendClick(); });
    ConnectCommand(this, btnBnq, nullptr, [this] { btnBnqClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(mnClose, &QAction::triggered, this, &QDialog::close);

    // A key acts only while its command is enabled.
    auto bindCommand = [this](int key, QPushButton *button) {
        // The button is captured by value as a pointer, and click() sends the key down the same
        // path as the mouse. Qt's click() does nothing on a disabled button either.
        Behaviour->bindKey(QKeySequence(key), [button] {
            if (button->isEnabled())
                button->click();
        });
    };
    bindCommand(Qt::Key_F7, btnNew);
    bindCommand(Qt::Key_F8, btnSave);
    bindCommand(Qt::Key_F9, btnCancel);
    Behaviour->shortCut = [](QKeyEvent *e) { return DeskKeys::Handle(e->key(), e->modifiers()); };
    // Hands over the address of EditMode and not a copy, so Behaviour can follow each change made
    // here without being told.
    Behaviour->bindEditMode(&EditMode);
    Behaviour->updateCommands = [this] { UpdateCommands(); };
    Behaviour->enterMovesFocus = true;
    // The result of btnSaveClick matters here: false means the deposit was not reported as stored,
    // whether it was refused, declined by the user or held by another station.
    Behaviour->save = [this] { return btnSaveClick(); };
    Behaviour->cancelEdit = [this] { btnCancelClick(); };
    Behaviour->formClose = [this] {
        m_deposit.close();
        cmbCpt->ListRows().close();
    };
}

void TfrmDepotBnq::showEvent(QShowEvent *e)
{
    TBaseForm::showEvent(e);
    // Qt sends a show event each time the window is shown again, so the flag keeps FormShow to the
    // first one. A second run would reread the deposit and throw away what was being typed.
    if (!m_shown) {
        m_shown = true;
        Behaviour->open([this] { FormShow(); });
    }
}

bool TfrmDepotBnq::eventFilter(QObject *o, QEvent *e)
{
    if (o == edDateDepot && e->type() == QEvent::MouseButtonDblClick && edDateDepot->isEnabled()) {
        RunCommand([this] { btnCalendClick(); });
        // True ends the event here, so the box does not also select the word under the mouse.
        return true;
    }
    return TBaseForm::eventFilter(o, e);
}

void TfrmDepotBnq::FormShow()
{
    WriteAllowed = HasWriteRight(QStringLiteral("mnListDepot"));
    // The accounts must be listed before a deposit is shown, since ShowCurrentDeposit selects one
    // of them by its key.
    cmbCpt->Open(QStringLiteral("SELECT ID_BNQ, LIBELLE FROM T_BNQ ORDER BY LIBELLE"), QStringLiteral("ID_BNQ"),
                 QStringLiteral("LIBELLE"));
    // With no deposit asked for by the opener, the one with the highest receipt number is shown.
    // An empty table gives 0, which ShowCurrentDeposit later turns into -1.
    if (CurrentId <= 0) {
        DataSet last = Query(DM->db(), QStringLiteral("SELECT FIRST 1 ID_DEPOT FROM FDEPOT_BNQ ORDER BY NO_RECU DESC")).open();
        CurrentId = last.isEmpty() ? 0 : last.field(QStringLiteral("ID_DEPOT")).asInteger();
    }
    OpenDeposit(CurrentId);
    // The id asked for may no longer exist. Emptying the number box first makes
    // NeighbourDeposit(false) take the last deposit instead of searching below some number.
    if (!HasDeposit()) {
        edNoRecu->clear();
        NeighbourDeposit(false);
    }
    ShowCurrentDeposit();
}

// An unknown id, such as the -1 of a new deposit, leaves m_deposit without a row, and HasDeposit
// is what callers test afterwards. The previous row is replaced in either case.
void TfrmDepotBnq::OpenDeposit(qint64 id)
{
    Query q(DM->db(), DepositSelect + QStringLiteral("ID_DEPOT=:ID_DEPOT"));
    q.setParam(QStringLiteral("ID_DEPOT"), id);
    m_deposit = q.open();
}

// The single way back to browse after a save, a cancel, a delete or a move. It reads nothing from
// the database, so m_deposit must have been opened on the wanted row before the call.
void TfrmDepotBnq::ShowCurrentDeposit()
{
    const bool has = HasDeposit();
    const DataSet &r = m_deposit;
    // Taken from the row and not from what was asked, so after a delete or on an empty table it
    // becomes -1.
    CurrentId = has ? r.field(QStringLiteral("ID_DEPOT")).asInteger() : -1;
    edNoRecu->setText(has ? r.field(QStringLiteral("NO_RECU")).asString().trimmed() : QString());
    edDateDepot->setText(has ? DateToStr(r.field(QStringLiteral("DATE_DEPOT")).asDate()) : QString());
    cmbCpt->setKeyValue(has ? r.field(QStringLiteral("ID_BNQ")).asInteger() : -1);
    edNom->setText(has ? r.field(QStringLiteral("DEPOSITAIRE")).asString() : QString());
    edNB->setText(has ? r.field(QStringLiteral("NB")).asString() : QString());
    edMontant->setAsCurrency(has ? r.field(QStringLiteral("MONTANT")).asAmount() : Amount());
    // Set before UpdateCommands, which derives the state of the buttons and of the panel from it.
    EditMode = QStringLiteral("B");
    UpdateCommands();
}

void TfrmDepotBnq::UpdateCommands()
{
    const bool browsing = EditMode == QLatin1String("B");
    const bool may = Behaviour->mayWrite();
    // New, edit and delete are offered without the right, which each of them tells.
    OfferRecordCommands({btnNew, btnEdit, btnDelete, btnSave, btnCancel, mnNew, mnEdit, mnDelete, mnSave, mnCancel},
                        browsing, may, may, HasDeposit());
    // Finding replaces m_deposit and the boxes, so it is closed while something is being typed.
    btnFind->setEnabled(browsing);
    mnFind->setEnabled(btnFind->isEnabled());
    btnCalend->setEnabled(!browsing);
    btnBnq->setEnabled(!browsing);
    QPalette pal = pnlMain->palette();
    pal.setColor(QPalette::Window, browsing ? DisabledEditColor : EditColor);
    pnlMain->setPalette(pal);
    ShowPanelEditable(pnlMain, !browsing);
}

void TfrmDepotBnq::btnNewClick()
{
    if (!WriteAllowed)
        DenyWrite();
    EditMode = QStringLiteral("I");
    UpdateCommands();
    // m_deposit keeps the deposit shown before, which is how a cancel brings it back and restores
    // CurrentId. The -1 also means that a refused insert reopens no row.
    CurrentId = -1;
    edNoRecu->clear();
    edNom->clear();
    edNB->clear();
    cmbCpt->setKeyValue(-1);
    edDateDepot->setText(DateToStr(Today()));
    edMontant->setAsCurrency(Amount());
    edNoRecu->setFocus();
}

void TfrmDepotBnq::btnEditClick()
{
    if (!WriteAllowed)
        DenyWrite();
    if (!HasDeposit())
        return;
    EditMode = QStringLiteral("E");
    UpdateCommands();
    edDateDepot->setFocus();
}

void TfrmDepotBnq::btnCancelClick()
{
    // No query is needed: the boxes are filled again from m_deposit, which typing never touched.
    ShowCurrentDeposit();
}

// Always returns false, so that a save can show the message, place the cursor and give up in one
// statement.
bool TfrmDepotBnq::Refuse(const QString &message, QWidget *field)
{
    ShowInfo(message);
    field->setFocus();
    return false;
}

// The id is CurrentId, thus -1 for a new deposit. Only the date is trimmed; the receipt, depositor
// and note are passed on as they stand in their boxes.
BankDeposit TfrmDepotBnq::TypedDeposit() const
{
    BankDeposit d;
    d.id = CurrentId;
    d.receipt = edNoRecu->text();
    d.date = StrToDate(edDateDepot->text().trimmed());
    d.account = cmbCpt->KeyValue();
    d.depositor = edNom->text();
    d.note = edNB->text();
    d.amount = edMontant->AsCurrency();
    return d;
}

bool TfrmDepotBnq::btnSaveClick()
{
    if (EditMode == QLatin1String("B"))
        return false;
    BankDeposit deposit = TypedDeposit();
    BankDeposits deposits(DM->db());
    // Indexed by refusal.box, so the order must match the values of the DepositRefusal boxes. It
    // is not the order on screen: the depositor comes before the account here.
    QWidget *const boxes[] = {edNoRecu, edDateDepot, edNom, cmbCpt, edMontant};
    try {
        edNoRecu->setText(edNoRecu->text().trimmed());
        // The box is rewritten in the form given by StoredReceipt before the checks, so the
        // question below quotes that form. This stands inside the try so that a refusal thrown
        // here is also shown at its box.
        if (!edNoRecu->text().isEmpty())
            edNoRecu->setText(BankDeposits::StoredReceipt(deposit.receipt));
        deposits.CheckReceiptAndDate(deposit);
        // Receipt numbers and dates are expected to rise together. If 0105 is typed with 10/03
        // while 0104 is stored with 12/03, the user is asked; this is a warning that can be
        // overridden, unlike a DepositRefusal.
        if (const auto later = deposits.EarlierReceiptDatedLater(deposit)) {
            const QString question =
                QStringLiteral("Incompatibilité entre le No de reçu et sa Date !\r\rDépôt actuel No : ") + edNoRecu->text()
                + QStringLiteral(", Daté du : ") + edDateDepot->text().trimmed() + QStringLiteral("\r")
                + QStringLiteral("dépôt existant No : ") + later->receipt + QStringLiteral(",  Daté du : ")
                + DateToStr(later->date) + QStringLiteral("\r") + QStringLiteral("Continuer ?");
            if (ShowMessageBox(question, mtConfirmation, mbYes | mbNo) != mrYes) {
                edNoRecu->setFocus();
                return false;
            }
        }
        // Comes after the question, so a refused account or amount is only reported once number
        // and date are settled.
        BankDeposits::CheckDetails(deposit);
    } catch (const DepositRefusal &refusal) {
        return Refuse(refusal.message, boxes[refusal.box]);
    }
    if (ShowMessageBox(QStringLiteral("Enregistrer le Dépôt ?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return false;

    // Only a change has an earlier row to compare with; a new deposit passes an empty RowAsRead.
    // It must be taken before the write, because the reads that follow replace m_deposit.
    const RowAsRead asRead = EditMode == QLatin1String("E") ? ShownDeposit() : RowAsRead();
    bool stored = false;
    {
        WaitCursor wait;
        const Stamp stamp = ActionStamp();
        stored = DM->WriteAndCommit([&] { deposits.Write(stamp, deposit, asRead); }, AfterRefusal::StoredUnlessHeld);
        // Another station was saving the same deposit: what was typed stays, in edit, to be
        // saved again once it is done.
        if (!stored && !DM->LastSaveShowsStored() && LastSaveMetRowInUse(*DM))
            return false;
        // A refused save shows the deposit as it was before it (none after a new one); a
        // save whose commit may or may not have been stored shows what is: the new
        // deposit when it was.
        if (stored || DM->LastSaveShowsStored())
            OpenStoredDeposit(deposit.id);
        else
            OpenDeposit(CurrentId);
        // Also set after a refused save, since the row shown may have been read anew. The early
        // return above skips it, as nothing was written or reread there.
        DepositsChanged = true;
    }
    ShowCurrentDeposit();
    // Can be false although the new row is on screen, when the commit gave no clear answer but the
    // row was found to be stored.
    return stored;
}

// Holds the values read from the database and not those typed, so a write can tell whether the row
// has changed since.
RowAsRead TfrmDepotBnq::ShownDeposit() const
{
    return RowAsRead::of(m_deposit, BankDeposits::WrittenColumns());
}

// With CurrentId -1 and a new id 57, row 57 is read first, and if it is not there the window falls
// back to -1, no deposit. For a change both ids are equal and a second read would give the same
// result, hence the early return.
void TfrmDepotBnq::OpenStoredDeposit(qint64 id)
{
    OpenDeposit(id);
    if (HasDeposit() || id == CurrentId)
        return;
    OpenDeposit(CurrentId);
}

void TfrmDepotBnq::btnDeleteClick()
{
    if (!WriteAllowed)
        DenyWrite();
    if (!HasDeposit())
        return;
    // Both questions need a Yes; the second is not asked once the first is declined.
    if (ShowMessageBox(QStringLiteral("Etes-vous sûr de vouloir supprimer ce Dépôt ?"), mtWarning, mbYes | mbNo) != mrYes
        || ShowMessageBox(QStringLiteral("Confirmer la suppression définitive de ce Dépôt ?"), mtConfirmation,
                          mbYes | mbNo)
               != mrYes)
        return;
    {
        WaitCursor wait;
        const qint64 id = CurrentId;
        const RowAsRead asRead = ShownDeposit();
        DM->WriteAndCommit([&] { BankDeposits(DM->db()).Delete(id, asRead); });
        // Reading the same id again shows what really happened: no row and empty boxes once it is
        // deleted, or the row as it now stands if the delete did not go through.
        OpenDeposit(id);
        DepositsChanged = true;
    }
    ShowCurrentDeposit();
}

void TfrmDepotBnq::btnFindClick()
{
    if (!btnFind->isEnabled())
        return;
    // Cut to the length of the receipt box before trimming, so leading spaces count towards that
    // length. An empty answer, as when nothing was typed, leaves the window as it was.
    const QString typed = TfrmFindFact::AskNumber(this, QStringLiteral("Chercher un dépôt ...")).left(ReceiptLength).trimmed();
    if (typed.isEmpty())
        return;
    Query q(DM->db(), DepositSelect + QStringLiteral(" (NO_RECU=:NO_RECU) "));
    q.setParam(QStringLiteral("NO_RECU"), typed);
    m_deposit = q.open();
    if (m_deposit.isEmpty()) {
        ShowInfo(QStringLiteral("Bordereau introuvable ou non accessible !"));
        // The failed search has already replaced m_deposit with an empty set, so the deposit shown
        // before must be read again or the boxes would go blank.
        OpenDeposit(CurrentId);
    }
    ShowCurrentDeposit();
}

// Moves from the number in the box, not from CurrentId. The sort direction puts the nearest number
// first and FIRST 1 keeps it: with 0010, 0012 and 0015 stored and 0012 shown, next gives 0015 and
// previous gives 0010.
void TfrmDepotBnq::NeighbourDeposit(bool next)
{
    const QString number = edNoRecu->text().trimmed();
    // With no number in the box, "previous" starts above every number: the last deposit.
    const QString sql = !next && number.isEmpty()
                            ? QStringLiteral("SELECT FIRST 1 ID_DEPOT FROM FDEPOT_BNQ ORDER BY NO_RECU DESC")
                            : next ? QStringLiteral("SELECT FIRST 1 ID_DEPOT FROM FDEPOT_BNQ WHERE NO_RECU>:NO_RECU ORDER BY NO_RECU ")
                                   : QStringLiteral("SELECT FIRST 1 ID_DEPOT FROM FDEPOT_BNQ WHERE NO_RECU<:NO_RECU ORDER BY NO_RECU  DESC");
    Query q(DM->db(), sql);
    // The query for the last deposit has no parameter, so the number is set only where the text
    // names one.
    if (q.hasParam(QStringLiteral("NO_RECU")))
        q.setParam(QStringLiteral("NO_RECU"), number);
    const DataSet found = q.open();
    // At either end nothing lies beyond, and the deposit shown stays in place.
    if (found.isEmpty())
        return;
    OpenDeposit(found.field(QStringLiteral("ID_DEPOT")).asInteger());
    ShowCurrentDeposit();
}

void TfrmDepotBnq::btnPriorClick()
{
    NeighbourDeposit(false);
}

void TfrmDepotBnq::btnNextClick()
{
    NeighbourDeposit(true);
}

void TfrmDepotBnq::btnMenuClick()
{
    PopUpUnder(btnMenu, PopMenu);
}

void TfrmDepotBnq::btnCalendClick()
{
    TfrmCalendar::PickInto(edDateDepot, this);
}

void TfrmDepotBnq::btnBnqClick()
{
    TfrmListTable::Open(this, QStringLiteral("T_BNQ"), QStringLiteral("ID_BNQ"), QStringLiteral("Comptes Bancaires"),
                        QStringLiteral("mnComptes"), false, true);
}
