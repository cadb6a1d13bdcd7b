/*
 * Runs a card that shows one row of a data set at a time and lets the user browse, insert, edit,
 * save and delete. The state is one letter in m_mode: "B" browsing, "I" inserting, "E" editing.
 * FormShow opens the rows and finds the starting one; ShowCurrentRecord then takes the key and the
 * values as read from the cursor, fills the fields and returns to "B". Cancel, navigation, a
 * stored save and a delete all end in ShowCurrentRecord, so the cursor must stand on the right row
 * before it is called.
 */
#include "patterns/RecordWindow.h"
#include "patterns/RecordParts.h"
#include "forms/WriteRights.h"
#include "rules/Numbering.h"

#include "kernel/CodePage.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "session/LastSave.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "ui/WindowLook.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

const QString RecordCloseQuestion = QStringLiteral("Voulez-vous enregistrer les modifications apportées à cet élément ?");

// Returns the id it was given, so for an insert the caller must already have the new row's key:
// none is read back here.
qint64 WriteCardRow(Query &q, bool insert, qint64 id)
{
    ExecSave(q, insert);
    return id;
}

void TypeInCapitals(QLineEdit *box)
{
    // textEdited comes from the user's typing only, not from setText: the setText below does not
    // call this again, and values the program puts in the box keep their case.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        // A letter whose capital the database cannot store ("µ") stays as typed.
        QString upper = text;
        for (QChar &c : upper) {
            // QChar::toUpper gives one character for one, so the text keeps its length and the
            // caret position saved below stays valid.
            const QChar capital = c.toUpper();
            if (CodePage::Storable(capital))
                c = capital;
        }
        // Leaving early matters because setText clears the box's undo history even when the text
        // is the same.
        if (upper == text)
            return;
        // setText sends the caret to the end. Typing "x" between the letters of "AB" gives "AxB"
        // with the caret at 2; without the restore it would jump to 3.
        const int caret = box->cursorPosition();
        box->setText(upper);
        box->setCursorPosition(caret);
    });
}

// The result is false in every case, so a check can refuse and leave in one statement. The focus
// is set after the message, once the user has answered it.
bool RefuseField(QWidget *field, const QString &message, MsgDlgType type)
{
    ShowMessageBox(message, type, mbOK);
    if (field)
        field->setFocus();
    return false;
}

// With `rows` null the window creates its own model, opens it in FormShow and closes it with the
// form. A model passed in stays the caller's: it must be open already, and it is neither opened
// nor closed here, though saves and deletes refresh it and navigation moves its cursor.
TRecordWindow::TRecordWindow(QWidget *owner, CardDescription description, DataSetModel *rows)
    : TBaseForm(owner), d(std::move(description)), m_rows(rows ? rows : new DataSetModel(this)), m_ownRows(!rows)
{
    setObjectName(d.name);
    setWindowTitle(d.caption);
    resize(d.size);

    pnlTools = new QWidget(this);
    pnlTools->setObjectName(QStringLiteral("pnlTools"));
    btnAdd = NewButton(pnlTools, QStringLiteral("btnAdd"), QStringLiteral("Nouveau"), QStringLiteral("Saisir un nouvel enregistrement"));
    btnEdit = NewButton(pnlTools, QStringLiteral("btnEdit"), QStringLiteral("Modifier"), QStringLiteral("Modifier les informations"));
    btnDelete = NewButton(pnlTools, QStringLiteral("btnDelete"), QStringLiteral("Supprimer"), QStringLiteral("Supprimer l'enregistrement"));
    btnPost = NewButton(pnlTools, QStringLiteral("btnPost"), QStringLiteral("Valider"), QStringLiteral("Valider les informations"));
    btnCancel = NewButton(pnlTools, QStringLiteral("btnCancel"), QStringLiteral("Annuler"), QStringLiteral("Annuler les modifications"));
    btnPrior = NewButton(pnlTools, QStringLiteral("btnPrior"), QStringLiteral("<"), QStringLiteral("Précédent"));
    btnNext = NewButton(pnlTools, QStringLiteral("btnNext"), QStringLiteral(">"), QStringLiteral("Suivant"));
    btnMenu = NewButton(pnlTools, QStringLiteral("btnMenu"), QStringLiteral("&Menu"), QString());
    btnClose = NewButton(pnlTools, QStringLiteral("btnClose"), QStringLiteral("Fermer"), QStringLiteral("Fermer cet écran"));
    LayToolRow(pnlTools, {btnAdd, btnEdit, btnDelete, btnPost, btnCancel, btnPrior, btnNext, btnMenu}, btnClose);
    btnDelete->setVisible(d.hasDelete);
    btnPrior->setVisible(d.hasNavigation);
    btnNext->setVisible(d.hasNavigation);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    Fields = new QFormLayout(pnlMain);
    Fields->setContentsMargins(12, 12, 12, 12);
    Fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    PopMenu = new QMenu(this);
    PopMenu->setObjectName(QStringLiteral("PopMenu"));
    // Without commandKeys the menu items remain, but with an empty shortcut.
    const auto key = [this](QKeySequence k) { return d.commandKeys ? k : QKeySequence(); };
    mnAdd = NewMenuItem(PopMenu, QStringLiteral("mnAdd"), d.addCaption, key(QKeySequence(Qt::Key_Insert)));
    mnEdit = NewMenuItem(PopMenu, QStringLiteral("mnEdit"), QStringLiteral("Modifier"), key(QKeySequence(Qt::Key_F2)));
    mnDelete = NewMenuItem(PopMenu, QStringLiteral("mnDelete"), QStringLiteral("&Supprimer"), key(QKeySequence(Qt::CTRL | Qt::Key_Delete)));
    mnPost = NewMenuItem(PopMenu, QStringLiteral("mnPost"), QStringLiteral("&Enregistrer"), key(QKeySequence(Qt::CTRL | Qt::Key_S)));
    mnCancel = NewMenuItem(PopMenu, QStringLiteral("mnCancel"), QStringLiteral("&Annuler"), key(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    PopMenu->addSeparator();
    mnClose = NewMenuItem(PopMenu, QStringLiteral("mnClose"), QStringLiteral("&Fermer"));
    mnDelete->setVisible(d.hasDelete);
    AttachPopupMenu(this, PopMenu);

    // The state text goes to panel 3, which exists only in the four-panel layout;
    // UpdateCardButtons tests the same statePanel flag before writing there.
    StatusBar = new TStatusPanels(this, d.statePanel ? QList<int>{120, 80, 80, 80} : QList<int>{120, 80});
    StatusBar->setPanel(0, CurrentUserName);

    StackPanels(this, {pnlTools, pnlMain, StatusBar}, pnlMain);

    ConnectCommand(this, btnAdd, mnAdd, [this] { btnAddClick(); });
    ConnectCommand(this, btnEdit, mnEdit, [this] { btnEditClick(); });
    ConnectCommand(this, btnDelete, mnDelete, [this] { btnDeleteClick(); });
    ConnectCommand(this, btnPost, mnPost, [this] { btnPostClick(); });
    ConnectCommand(this, btnCancel, mnCancel, [this] { btnCancelClick(); });
    ConnectCommand(this, btnPrior, nullptr, [this] { btnPriorClick(); });
    ConnectCommand(this, btnNext, nullptr, [this] { btnNextClick(); });
    ConnectCommand(this, btnMenu, nullptr, [this] { btnMenuClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(mnClose, &QAction::triggered, this, &QDialog::close);

    Behaviour->bindEditMode(&m_mode);
    Behaviour->updateCommands = [this] { UpdateCardButtons(); };
    Behaviour->closeQuestion = d.closeQuestion;
    Behaviour->closeAfterSave = d.closeAfterSave;
    Behaviour->cancelOnNo = d.cancelOnNo;
    // The answer tells the form whether the row was stored; false covers a failed check, a missing
    // right and a failed write alike.
    Behaviour->save = [this] { return btnPostClick(); };
    Behaviour->cancelEdit = [this] { btnCancelClick(); };
    Behaviour->formClose = [this] {
        if (m_ownRows)
            Rows().close();
    };
}

TRecordWindow::~TRecordWindow() = default;

DataSet &TRecordWindow::Rows()
{
    return m_rows->dataSet();
}

bool TRecordWindow::HasRow()
{
    return !Rows().isEmpty() && Rows().recNo() >= 0;
}

void TRecordWindow::AddField(const QString &caption, QWidget *control)
{
    auto *label = new QLabel(caption, pnlMain);
    label->setBuddy(control);
    Fields->addRow(label, control);
}

void TRecordWindow::AddField(const QString &caption, QWidget *control, QWidget *beside)
{
    // A row layout, not a panel: both stay children of pnlMain and take its edit colours.
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    // The stretch of 1 gives `control` the row's spare width; AddShortField leaves that width
    // empty at the right instead.
    row->addWidget(control, 1);
    row->addWidget(beside);
    auto *label = new QLabel(caption, pnlMain);
    label->setBuddy(control);
    Fields->addRow(label, row);
}

void TRecordWindow::AddShortField(const QString &caption, QWidget *control, QWidget *beside)
{
    AddFieldRow(Fields, caption, {control, beside}, true);
}

void TRecordWindow::showEvent(QShowEvent *e)
{
    TBaseForm::showEvent(e);
    // A window gets a show event each time it is shown again. Opening only on the first keeps a
    // later one from reading the rows again and dropping what was typed.
    if (!m_shown) {
        m_shown = true;
        Behaviour->open([this] { FormShow(); });
    }
}

void TRecordWindow::FormShow()
{
    // Must come first: the name, the caption, the rights key and the statement are read from `d`
    // after it. What the constructor alone takes from `d`, such as hasDelete, commandKeys or
    // closeQuestion, is not applied again here.
    BeforeShow();
    setObjectName(d.name);
    setWindowTitle(d.caption);
    WriteAllowed = d.rightsKey.isEmpty() || HasWriteRight(d.rightsKey);
    OpenLookups();
    if (m_ownRows) {
        Query q(DM->db(), d.sql);
        // SqlParams may hold names the statement does not use; they are skipped.
        for (auto it = SqlParams.cbegin(); it != SqlParams.cend(); ++it)
            if (q.hasParam(it.key()))
                q.setValue(it.key(), it.value());
        DataSet rows = q.open();
        rows.setKeyFields(d.idField);
        m_rows->setDataSet(std::move(rows));
    }
    // locate() itself moves the cursor when it finds the key, so nothing more is needed then. If
    // CurrentId is 42 and no row has that key, the card starts on the first or last row, and
    // ShowCurrentRecord replaces 42 with that row's key.
    if (CurrentId < 0 || !Rows().locate(d.idField, CurrentId)) {
        if (d.startOnLastRow)
            Rows().last();
        else
            Rows().first();
    }
    ShowCurrentRecord();
}

void TRecordWindow::ShowCurrentRecord()
{
    const bool hasRow = HasRow();
    // With no row the key is -1 and the values as read are empty, so nothing of an earlier row
    // stays behind. The mode is set before UpdateCardButtons, which reads it.
    CurrentId = hasRow ? Rows().field(d.idField).asInteger() : -1;
    m_read = hasRow ? RowAsRead::of(Rows(), d.writtenColumns) : RowAsRead();
    ShowFields(hasRow);
    EditMode() = QStringLiteral("B");
    UpdateCardButtons();
}

// A row being inserted has no stored values to compare with, although m_read still holds those of
// the row shown before.
RowAsRead TRecordWindow::AsRead() const
{
    return m_mode == QLatin1String("I") ? RowAsRead() : m_read;
}

void TRecordWindow::UpdateCardButtons()
{
    const bool browsing = EditMode() == QLatin1String("B");
    const bool may = Behaviour->mayWrite();
    // With rightAskedByCommands the commands are offered even to a user without the write right,
    // and the click handlers refuse through DenyWrite. They must therefore keep their own
    // WriteAllowed test.
    const bool right = may && (WriteAllowed || d.rightAskedByCommands);
    OfferRecordCommands({btnAdd, btnEdit, btnDelete, btnPost, btnCancel, mnAdd, mnEdit, mnDelete, mnPost, mnCancel},
                        browsing, may, right, HasRow());
    SetCardEditable(!browsing);
    const QString m = EditMode();
    if (d.statePanel)
        StatusBar->setPanel(3, m == QLatin1String("I")   ? QStringLiteral("Insertion")
                           : m == QLatin1String("E") ? QStringLiteral("Edition")
                                                     : QStringLiteral("Affichage"));
}

void TRecordWindow::SetCardEditable(bool on)
{
    ShowPanelEditable(pnlMain, on);
}

void TRecordWindow::btnAddClick()
{
    if (!WriteAllowed) {
        DenyWrite();
        return;
    }
    // The cursor and CurrentId stay on the row shown before, which is how a cancel finds it again.
    // The buttons are updated before the focus is set because a disabled field cannot take it.
    EditMode() = QStringLiteral("I");
    UpdateCardButtons();
    ClearFields();
    if (QWidget *first = FirstField())
        first->setFocus();
}

void TRecordWindow::btnEditClick()
{
    if (!WriteAllowed) {
        DenyWrite();
        return;
    }
    // RowMayChange gets false for an edit and true for a delete.
    if (!HasRow() || !RowMayChange(false))
        return;
    EditMode() = QStringLiteral("E");
    UpdateCardButtons();
    if (QWidget *field = EditField())
        field->setFocus();
}

void TRecordWindow::btnCancelClick()
{
    ShowCurrentRecord();
}

bool TRecordWindow::btnPostClick()
{
    // The form's own save also comes through here, so the state and the right are tested again
    // rather than left to the button being disabled.
    if (EditMode() == QLatin1String("B"))
        return false;
    if (!WriteAllowed) {
        DenyWrite();
        return false;
    }
    if (!CheckFields())
        return false;
    const bool insert = EditMode() == QLatin1String("I");
    // A new row starts at -1. With a generator its number is drawn before the write, and each new
    // attempt draws another; without one, WriteRow has to return the key.
    qint64 id = insert ? -1 : CurrentId;
    bool stored = false;
    {
        WaitCursor wait;
        if (insert && !d.generator.isEmpty())
            id = Numbering(DM->db()).NextGeneratorValue(d.generator);
        stored = DM->WriteAndCommit([&] { id = WriteRow(insert, id); },
                                    d.browseAfterFailedSave ? AfterRefusal::StoredUnlessHeld : AfterRefusal::TypingKept);
    }
    if (!stored) {
        // The user was told; unless the card says otherwise it keeps its state and what
        // was typed, and always when another station was changing the same row: the save
        // goes through once it is done. A row another station changed or deleted meanwhile,
        // or a save whose commit may have been stored or not, is shown as stored (a new row
        // when it is).
        if ((d.browseAfterFailedSave && !LastSaveMetRowInUse(*DM)) || DM->LastSaveShowsStored()) {
            // Otherwise CurrentId still names the row shown before a refused insert, and AfterSave
            // goes back to it.
            if (DM->LastSaveShowsStored())
                CurrentId = id;
            AfterSave();
        }
        return false;
    }
    // AfterSave looks the row up by CurrentId, so the new key must be in place first.
    CurrentId = id;
    AfterSave();
    return true;
}

void TRecordWindow::AfterSave()
{
    WaitCursor wait;
    m_rows->refresh();
    // A saved row can be missing from the refreshed set, for example when its new values no longer
    // meet the statement's condition; the card then shows the first row.
    if (!Rows().locate(d.idField, CurrentId))
        Rows().first();
    m_rows->syncViewToCursor();
    ShowCurrentRecord();
}

void TRecordWindow::btnDeleteClick()
{
    if (!WriteAllowed) {
        DenyWrite();
        return;
    }
    if (!HasRow() || !RowMayChange(true))
        return;
    QString inUse;
    {
        // The wait cursor lasts for the usage check only and is gone before a message or a
        // question appears.
        WaitCursor wait;
        inUse = d.deleteRule.UsageMessage(CurrentId);
    }
    bool deleted = false;
    if (!inUse.isEmpty()) {
        // A silent refusal shows nothing, but the rows are still read again below.
        if (!d.deleteRule.refusesSilently)
            ShowInfo(inUse);
    } else if (d.deleteRule.Confirm()) {
        WaitCursor wait;
        // The rule receives the values as they were when the row was shown, not as they are now in
        // the database.
        deleted = d.deleteRule.Delete(CurrentId, AsRead());
    }
    // Runs after a refusal or a "no" as well; the flag tells an overriding card which it was.
    AfterDelete(deleted);
}

void TRecordWindow::AfterDelete(bool)
{
    WaitCursor wait;
    // No key is looked up: the card shows whatever row the refresh leaves current, or the empty
    // state when none is left.
    m_rows->refresh();
    m_rows->syncViewToCursor();
    ShowCurrentRecord();
}

bool TRecordWindow::RefuseSave(const QString &message, QWidget *field)
{
    return RefuseField(field, message, d.warnOnRefusal ? mtWarning : mtInformation);
}

void TRecordWindow::btnNextClick()
{
    Rows().next();
    // Stepping past the end is undone by last(): on row 5 of 5 the card stays on row 5.
    // btnPriorClick does the same at the start with first().
    if (Rows().eof())
        Rows().last();
    m_rows->syncViewToCursor();
    ShowCurrentRecord();
}

void TRecordWindow::btnPriorClick()
{
    Rows().prior();
    if (Rows().bof())
        Rows().first();
    m_rows->syncViewToCursor();
    ShowCurrentRecord();
}

void TRecordWindow::btnMenuClick()
{
    PopUpUnder(btnMenu, PopMenu);
}
