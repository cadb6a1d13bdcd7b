/*
 * Shows the company's row and lets it be changed. The first show opens the region list and the
 * row; ShowCompany copies the row into the boxes and sets EditMode to "B" (browsing), and Modifier
 * sets it to "E". The buttons and the lock on the fields follow from EditMode through
 * UpdateDossierButtons. Saving sends the boxes with the row as it was read, then reads the row
 * again, while cancelling fills the boxes from the row already held.
 */
#include "app/frmDossier.h"
#include "forms/WriteRights.h"

#include "ui/Command.h"
#include "app/CompanyHeader.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"
#include "rules/Company.h"
#include "kernel/db/RowWrite.h"
#include "ui/WindowLook.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The key is the same one FormShow passes to HasWriteRight.
REGISTER_WINDOW("mnDossier", TfrmDossier);

TfrmDossier::TfrmDossier(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmDossier"));
    setWindowTitle(QStringLiteral("Dossier"));
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint)
                   & ~(Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    setFixedSize(506, 389);

    pnlTools = new QWidget(this);
    pnlTools->setObjectName(QStringLiteral("pnlTools"));
    btnModif = NewButton(pnlTools, QStringLiteral("btnModif"), QStringLiteral("Modifier"), QStringLiteral("Modifier les informations"));
    btnPost = NewButton(pnlTools, QStringLiteral("btnPost"), QStringLiteral("Valider"), QStringLiteral("Valider les informations"));
    btnCancel = NewButton(pnlTools, QStringLiteral("btnCancel"), QStringLiteral("Annuler"), QStringLiteral("Annuler les modifications"));
    btnClose = NewButton(pnlTools, QStringLiteral("btnClose"), QStringLiteral("Fermer"), QStringLiteral("Fermer cet écran"));
    auto *tools = new QHBoxLayout(pnlTools);
    tools->setContentsMargins(6, 6, 6, 6);
    tools->setSpacing(2);
    for (QPushButton *b : {btnModif, btnPost, btnCancel})
        tools->addWidget(b);
    tools->addStretch(1);
    tools->addWidget(btnClose);
    // Tool-bar buttons: the focus stays in the fields.
    for (QPushButton *b : {btnModif, btnPost, btnCancel, btnClose})
        b->setFocusPolicy(Qt::NoFocus);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    edStatut = NewEdit(QStringLiteral("edStatut"));
    QFont bold = edStatut->font();
    bold.setBold(true);
    edStatut->setFont(bold);
    edActivite = NewEdit(QStringLiteral("edActivite"));
    edCapital = NewEdit(QStringLiteral("edCapital"));
    edAdr = NewEdit(QStringLiteral("edAdr"));
    edAdrSiege = NewEdit(QStringLiteral("edAdrSiege"));
    edVille = NewEdit(QStringLiteral("edVille"));
    cmbWil = new QComboBox(pnlMain);
    cmbWil->setObjectName(QStringLiteral("cmbWil"));
    cmbWil->setMaxVisibleItems(16);
    edTel = NewEdit(QStringLiteral("edTel"));
    edMob = NewEdit(QStringLiteral("edMob"));
    edFax = NewEdit(QStringLiteral("edFax"));
    edEmail = NewEdit(QStringLiteral("edEmail"));
    edWeb = NewEdit(QStringLiteral("edWeb"));
    edRC = NewEdit(QStringLiteral("edRC"));
    edRIB = NewEdit(QStringLiteral("edRIB"));
    edMF = NewEdit(QStringLiteral("edMF"));
    edAI = NewEdit(QStringLiteral("edAI"));
    edNIS = NewEdit(QStringLiteral("edNIS"));

    auto *grid = new QGridLayout(pnlMain);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto caption = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, pnlMain);
        // The label takes its control's name without the prefix: "edCapital" drops two letters and
        // gives "lCapital", "cmbWil" drops three and gives "lWil". The test on "c" tells them
        // apart, so a line edit's name must not begin with that letter.
        l->setObjectName(QStringLiteral("l") + buddy->objectName().mid(buddy->objectName().startsWith(u'c') ? 3 : 2));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(buddy);
        return l;
    };
    int row = 0;
    // One field across the panel, or two side by side.
    auto wide = [&](const QString &text, QWidget *control) {
        grid->addWidget(caption(text, control), row, 0);
        // The row advances only here, after the caption has used the same number; the control
        // spans columns 1 to 3.
        grid->addWidget(control, row++, 1, 1, 3);
    };
    auto pair = [&](const QString &leftText, QWidget *left, const QString &rightText, QWidget *right) {
        grid->addWidget(caption(leftText, left), row, 0);
        grid->addWidget(left, row, 1);
        // Without a right-hand control, as for N.I.S, columns 2 and 3 of the row stay empty.
        if (right) {
            grid->addWidget(caption(rightText, right), row, 2);
            grid->addWidget(right, row, 3);
        }
        ++row;
    };
    wide(QStringLiteral("Statut : "), edStatut);
    wide(QStringLiteral("Activité : "), edActivite);
    wide(QStringLiteral("Capital : "), edCapital);
    wide(QStringLiteral("Adresse : "), edAdr);
    wide(QStringLiteral("Adr. S. Soc.: "), edAdrSiege);
    pair(QStringLiteral("Ville : "), edVille, QStringLiteral("Wilaya : "), cmbWil);
    pair(QStringLiteral("Tél. : "), edTel, QStringLiteral("Mobile : "), edMob);
    pair(QStringLiteral("Fax : "), edFax, QStringLiteral("Email : "), edEmail);
    wide(QStringLiteral("Web : "), edWeb);
    pair(QStringLiteral("R.C : "), edRC, QStringLiteral("R.I.B : "), edRIB);
    pair(QStringLiteral("M.F : "), edMF, QStringLiteral("A.I : "), edAI);
    pair(QStringLiteral("N.I.S : "), edNIS, QString(), nullptr);
    // `row` is now 12, one past the last row used (0 to 11). This empty row takes the spare
    // height, which keeps the fields together at the top.
    grid->setRowStretch(row, 1);

    const QList<QWidget *> order = {edStatut, edActivite, edCapital, edAdr, edAdrSiege, edVille, cmbWil, edTel, edMob,
                                    edFax,    edEmail,    edWeb,     edRC,  edRIB,      edMF,    edAI,   edNIS};
    // setTabOrder links two controls at a time, so the chain starts at index 1 with its
    // predecessor. A new field needs its place in `order` too.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    StackPanels(this, {pnlTools, rule, pnlMain}, pnlMain);

    connect(btnModif, &QPushButton::clicked, this, Command(this, &TfrmDossier::btnModifClick));
    connect(btnPost, &QPushButton::clicked, this, Command(this, &TfrmDossier::btnPostClick));
    connect(btnCancel, &QPushButton::clicked, this, Command(this, &TfrmDossier::btnCancelClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    Behaviour->enterMovesFocus = true;
    Behaviour->formClose = [this] { FormClose(); };
    // The fields stay locked until the first show has read the row.
    SetDossierEditable(false);
}

TfrmDossier::~TfrmDossier() = default;

// The single table of columns and their boxes: ShowCompany fills from it and btnPostClick collects
// from it, so a text column missing here is neither shown nor sent. ID_WIL is left out because it
// is a number chosen in a list; ChosenRegion supplies it.
QList<std::pair<QString, QLineEdit *>> TfrmDossier::TextFields() const
{
    return {{QStringLiteral("STATUT"), edStatut}, {QStringLiteral("ACTIVITE"), edActivite},
            {QStringLiteral("CAPITAL"), edCapital}, {QStringLiteral("ADR"), edAdr},
            {QStringLiteral("ADR_SIEGE"), edAdrSiege}, {QStringLiteral("VILLE"), edVille},
            {QStringLiteral("TEL"), edTel}, {QStringLiteral("MOB"), edMob},
            {QStringLiteral("FAX"), edFax}, {QStringLiteral("EMAIL"), edEmail},
            {QStringLiteral("WEB"), edWeb}, {QStringLiteral("RC"), edRC},
            {QStringLiteral("RIB"), edRIB}, {QStringLiteral("MF"), edMF},
            {QStringLiteral("AI"), edAI}, {QStringLiteral("NIS"), edNIS}};
}

// The box becomes a child of pnlMain, so the panel must exist before the first call. That
// parentage is also what lets SetDossierEditable lock every box at once.
QLineEdit *TfrmDossier::NewEdit(const QString &name)
{
    auto *box = new QLineEdit(pnlMain);
    box->setObjectName(name);
    return box;
}

void TfrmDossier::showEvent(QShowEvent *e)
{
    TBaseForm::showEvent(e);
    // Qt sends a show event again when a minimised window is restored; loading then would
    // overwrite what is being typed. The flag is set before the command runs, so that a show event
    // during the loading does not start a second one.
    if (!m_shown) {
        m_shown = true;
        RunCommand([this] { FormShow(); });
    }
}

void TfrmDossier::FormShow()
{
    WriteAllowed = HasWriteRight(QStringLiteral("mnDossier"));
    qWil = Query(DM->db(), QStringLiteral("SELECT * FROM T_WIL ORDER BY LIBELLE")).open();
    cmbWil->clear();
    // Each item carries its ID_WIL as data, by which ShowCompany finds the region and ChosenRegion
    // returns it. The list must therefore be filled before ShowCompany is called.
    for (qWil.first(); !qWil.eof(); qWil.next())
        cmbWil->addItem(qWil.field(QStringLiteral("LIBELLE")).asString(), qWil.field(QStringLiteral("ID_WIL")).asInteger());
    qDossier = Query(DM->db(), QStringLiteral("SELECT FIRST 1 * FROM FDOS")).open();
    ShowCompany();
}

void TfrmDossier::ShowCompany()
{
    // With no row in FDOS the boxes are emptied, and UpdateDossierButtons keeps Modifier disabled,
    // so there is nothing to edit.
    const bool hasRow = qDossier.isOpen() && !qDossier.isEmpty();
    if (hasRow)
        qDossier.first();
    for (const auto &[column, box] : TextFields())
        box->setText(hasRow ? qDossier.field(column).asString() : QString());
    // A region that is not in the list (-1: none chosen) shows nothing.
    int region = -1;
    if (hasRow && !qDossier.field(QStringLiteral("ID_WIL")).isNull())
        region = cmbWil->findData(qDossier.field(QStringLiteral("ID_WIL")).asInteger());
    // Needed for -1 as well: a combo box selects its first item when it is filled from empty, and
    // that region would pass for the company's.
    cmbWil->setCurrentIndex(region);
    EditMode = QStringLiteral("B");
    UpdateDossierButtons();
}

// Browsing with a row enables Modifier alone and locks the fields; in edit, Valider and Annuler
// are enabled and the fields open. Call it after each change of EditMode, or the buttons and the
// mode disagree.
void TfrmDossier::UpdateDossierButtons()
{
    const bool browsing = EditMode == QLatin1String("B");
    btnModif->setEnabled(browsing && qDossier.isOpen() && !qDossier.isEmpty());
    btnPost->setEnabled(!browsing);
    btnCancel->setEnabled(!browsing);
    SetDossierEditable(!browsing);
}

void TfrmDossier::SetDossierEditable(bool editable)
{
    // Disabling the panel disables the controls in it, while their colours are set separately.
    pnlMain->setEnabled(editable);
    ColorEditControls(pnlMain, editable);
}

// Gives the ID_WIL of the chosen item, not its position in the list, and -1 when none is chosen.
int TfrmDossier::ChosenRegion() const
{
    return cmbWil->currentIndex() >= 0 ? int(cmbWil->currentData().toLongLong()) : -1;
}

void TfrmDossier::btnModifClick()
{
    if (!WriteAllowed)
        DenyWrite();
    // The button's state already combines the two conditions, browsing and a row to edit, so a
    // call made otherwise than by a click respects them too.
    if (!btnModif->isEnabled())
        return;
    EditMode = QStringLiteral("E");
    UpdateDossierButtons();
    // Comes after the update of the buttons, since a control in a disabled panel cannot take the
    // focus.
    edActivite->setFocus();
}

void TfrmDossier::btnCancelClick()
{
    // No query runs here: qDossier still holds the row as last read, and ShowCompany also puts the
    // mode back to "B".
    ShowCompany();
}

void TfrmDossier::btnPostClick()
{
    if (!WriteAllowed)
        DenyWrite();
    if (EditMode == QLatin1String("B"))
        return;
    WaitCursor wait;
    // The company has one row; should another have been added, both get the same values.
    const bool saved = DM->WriteAndCommit([this] {
        // Stored as typed, blanks included.
        QHash<QString, QString> texts;
        for (const auto &[column, box] : TextFields())
            texts.insert(column, box->text());
        // qDossier must still be the row the user started from, as its values go to Write beside
        // the new ones. Reopening it earlier would hide a change made meanwhile by another
        // station.
        Company(DM->db()).Write(texts, ChosenRegion(), RowAsRead::of(qDossier, Company::WrittenColumns()));
    }, AfterRefusal::TypingKept);
    // A refused save keeps what was typed on screen, still in edit, to be put right; one
    // that met another station's change shows what is stored.
    if (!saved && !DM->LastSaveShowsStored())
        return;
    // Reached after a save, or after a refusal that is to show the stored row. Without a new read
    // ShowCompany would put the old values back in the boxes, and the next save would start from
    // an outdated row.
    qDossier = Query(DM->db(), QStringLiteral("SELECT FIRST 1 * FROM FDOS")).open();
    ShowCompany();
}

// Set as the close handler in the constructor. It does not post the boxes, so typing that was not
// validated is left behind.
void TfrmDossier::FormClose()
{
    // Report headers print what is stored, whatever is still typed in the boxes.
    ReadCompanyHeader();
    qDossier.close();
    qWil.close();
}
