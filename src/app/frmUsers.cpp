/*
 * Shows one row of T_USERS in a fixed-size card and checks and writes what is typed there.
 * OpenUser puts the row named by CurrentId into the rows model, and ShowFields copies it to the
 * boxes. On a save, CheckFields puts the entries into their stored form and WriteRow gathers them
 * into a UserCard for Users to write; AfterSave then reads the row back. CurrentId and EditMode()
 * come from the base window, and the hooks rely on them being up to date when called.
 */
#include "app/frmUsers.h"

#include "session/DataModule.h"
#include "ui/Messages.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "rules/Users.h"
#include "kernel/db/RowWrite.h"
#include "app/frmListUsers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

// Refuses the save: the message in a warning box, the cursor on the field to correct.
bool Refuse(const QString &message, QWidget *field)
{
    // CheckFields returns this result as its own, so a refusal ends the checks at the first field
    // at fault.
    return RefuseField(field, message, mtWarning);
}

QLineEdit *NewBox(QWidget *parent, const QString &name, int maxLength)
{
    // The length limit holds for setText as well as for typing, so a longer text put in by code is
    // cut to it.
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    TypeInCapitals(box);
    return box;
}

} // namespace

// Runs before the base window is constructed, as its argument, so it must stay static and touch no
// widget. The written columns come from Users, the class that also does the writing.
CardDescription TfrmUsers::Description()
{
    CardDescription d;
    d.name = QStringLiteral("frmUsers");
    d.caption = QStringLiteral("Fiche Utilisateur");
    d.rightsKey = QStringLiteral("mnUsers");
    d.idField = QStringLiteral("ID_USER");
    d.generator = QStringLiteral("GEN_ID_USERS");
    d.closeQuestion = QStringLiteral("Voulez-vous enregistrer les modifications apportées à l'utilisateur ?");
    d.hasNavigation = false;
    d.deleteRule = TfrmListUsers::UserDeleteRule();
    d.writtenColumns = Users::WrittenColumns();
    return d;
}

TfrmUsers::TfrmUsers(QWidget *owner) : TRecordWindow(owner, Description(), new DataSetModel)
{
    // The model was created before the window existed and so without a parent; as a child of the
    // window it is deleted with it.
    RowsModel()->setParent(this);
    stBar = StatusBar;
    stBar->setObjectName(QStringLiteral("stBar"));
    btnAdd->setToolTip(QStringLiteral("Saisir un nouvel utilisateur"));
    btnDelete->setToolTip(QStringLiteral("Retirer l'utilisateur"));
    btnMenu->setToolTip(QStringLiteral("Afficher le menu contextuel"));
    // Here the menu button stands alone: the card's menu comes with the right button only.
    disconnect(btnMenu, &QPushButton::clicked, this, nullptr);
    btnPrior->hide();
    btnNext->hide();
    // The card is narrow: its commands show pictures, their hints say what they do.
    const std::pair<QPushButton *, QStyle::StandardPixmap> pictures[] = {
        {btnAdd, QStyle::SP_FileIcon},
        {btnEdit, QStyle::SP_FileDialogDetailedView},
        {btnDelete, QStyle::SP_TrashIcon},
        {btnPost, QStyle::SP_DialogApplyButton},
        {btnCancel, QStyle::SP_DialogCancelButton}};
    for (const auto &[button, picture] : pictures) {
        button->setText(QString());
        button->setIcon(style()->standardIcon(picture));
        button->setFixedSize(32, 26);
    }
    for (int i = 0; i < 3; ++i)
        stBar->panel(i)->setMinimumWidth(i == 0 ? 110 : 50);

    edNom = NewBox(pnlMain, QStringLiteral("edNom"), NameLength);
    edPrenom = NewBox(pnlMain, QStringLiteral("edPrenom"), NameLength);
    edUser = NewBox(pnlMain, QStringLiteral("edUser"), CodeLength);
    edUser->setMaximumWidth(130);
    edPW = NewBox(pnlMain, QStringLiteral("edPW"), PasswordLength);
    edPW->setMaximumWidth(100);
    cmbTypeUser = new QComboBox(pnlMain);
    cmbTypeUser->setObjectName(QStringLiteral("cmbTypeUser"));
    // The order is part of the stored data: TYPE_USER holds the index, 0 for MANAGER and 1 for
    // SIMPLE USER. Reordering the items would change the type of the users already stored.
    cmbTypeUser->addItems({QStringLiteral("MANAGER"), QStringLiteral("SIMPLE USER")});
    cmbTypeUser->setMaximumWidth(130);
    chkBloqued = new QCheckBox(QStringLiteral("Bloquer"), pnlMain);
    chkBloqued->setObjectName(QStringLiteral("chkBloqued"));

    auto *pw = new QWidget(pnlMain);
    auto *pwRow = new QHBoxLayout(pw);
    pwRow->setContentsMargins(0, 0, 0, 0);
    pwRow->addWidget(edPW);
    pwRow->addWidget(new QLabel(QStringLiteral("(Max. 10 car)"), pw));
    pwRow->addStretch(1);

    AddField(QStringLiteral("Nom : "), edNom);
    AddField(QStringLiteral("Prénom : "), edPrenom);
    AddField(QStringLiteral("Code Utilisat. : "), edUser);
    AddField(QStringLiteral("Mot de passe : "), pw);
    AddField(QStringLiteral("Type : "), cmbTypeUser);
    Fields->addRow(QString(), chkBloqued);
    // The password row is a panel: its box takes the colours of the other boxes.
    qobject_cast<QLabel *>(Fields->labelForField(pw))->setBuddy(edPW);

    setFixedSize(351, 281);
    // Qt selects the first item when items are added to an empty combo box. Back at -1, an
    // untouched card has no type, and CheckFields can ask for one instead of saving a MANAGER by
    // default.
    cmbTypeUser->setCurrentIndex(-1);
}

void TfrmUsers::BeforeShow()
{
    OpenUser(CurrentId);
}

void TfrmUsers::OpenUser(qint64 id)
{
    Query q(DM->db(), QStringLiteral("SELECT * FROM T_USERS WHERE ID_USER=:ID_USER"));
    q.setParam(QStringLiteral("ID_USER"), id);
    DataSet user = q.open();
    // The key is set while the data set is still held here, because the next line moves it into
    // the model and leaves `user` unusable.
    user.setKeyFields(d.idField);
    RowsModel()->setDataSet(std::move(user));
    Rows().first();
}

void TfrmUsers::ShowFields(bool hasRow)
{
    if (!hasRow) {
        // A deleted user stays on view, out of reach of Edit and Delete; an add given up
        // with no user to go back to leaves the boxes empty.
        if (EditMode() != QLatin1String("B"))
            ClearFields();
        return;
    }
    const DataSet &r = Rows();
    edNom->setText(r.field(QStringLiteral("NOM")).asString());
    edPrenom->setText(r.field(QStringLiteral("PRENOM")).asString());
    edUser->setText(r.field(QStringLiteral("USER_ID")).asString());
    edPW->setText(r.field(QStringLiteral("PW")).asString());
    const qint64 type = r.field(QStringLiteral("TYPE_USER")).asInteger();
    // A stored type without an item shows as no choice: with two items, 2 gives -1, and
    // CheckFields then refuses a save until a type is picked.
    cmbTypeUser->setCurrentIndex(type >= 0 && type < cmbTypeUser->count() ? int(type) : -1);
    chkBloqued->setChecked(r.field(QStringLiteral("IS_BLOQUED")).asInteger() == 1);
}

void TfrmUsers::ClearFields()
{
    edNom->clear();
    edPrenom->clear();
    edUser->clear();
    edPW->clear();
    cmbTypeUser->setCurrentIndex(-1);
    chkBloqued->setChecked(false);
}

QWidget *TfrmUsers::FirstField()
{
    return edNom;
}

bool TfrmUsers::IsUserCodeTaken(const QString &code)
{
    const bool inserting = EditMode() == QLatin1String("I");
    if (!inserting && EditMode() != QLatin1String("E"))
        return false;
    // In edit state the user's own identifier is left out of the search; otherwise saving user 7
    // with an unchanged code would be refused as a duplicate of itself.
    return Users(DM->db()).IsCodeTaken(code, inserting ? std::nullopt : std::optional<qint64>(CurrentId));
}

// The capitals and trimmed text go back into the boxes, so what is tested here is what WriteRow
// reads later. The first name and the password may be empty; neither has a test.
bool TfrmUsers::CheckFields()
{
    edNom->setText(edNom->text().toUpper().trimmed());
    if (edNom->text().isEmpty())
        return Refuse(QStringLiteral("Le Nom de l'utilisateur est manquant !"), edNom);
    edUser->setText(edUser->text().toUpper().trimmed());
    if (edUser->text().isEmpty())
        return Refuse(QStringLiteral("Le Code Utilisateur est manquant !"), edUser);
    // Comes after the trimming and the test for an empty code, so " abc " is looked up as "ABC"
    // and no search is made for a blank one.
    if (IsUserCodeTaken(edUser->text()))
        return Refuse(QStringLiteral("Ce Code Utilisateur existe déjà !"), edUser);
    edPW->setText(edPW->text().toUpper().trimmed());
    if (cmbTypeUser->currentIndex() < 0)
        return Refuse(QStringLiteral("Le type d'Utilisateur est manquant !"), cmbTypeUser);
    return true;
}

qint64 TfrmUsers::WriteRow(bool insert, qint64 id)
{
    UserCard user;
    user.lastName = edNom->text().trimmed();
    // CheckFields leaves this box as typed, so its outer spaces are removed only here.
    user.firstName = edPrenom->text().trimmed();
    user.code = edUser->text().trimmed();
    user.password = edPW->text().trimmed();
    // Relies on CheckFields having refused -1, since the index is written as the type without
    // another test.
    user.type = cmbTypeUser->currentIndex();
    user.blocked = chkBloqued->isChecked();
    return Users(DM->db()).Write(insert, id, user, AsRead());
}

void TfrmUsers::AfterSave()
{
    WaitCursor wait;
    // The row must be read again before it is shown, or the boxes would be filled from the data
    // set read before the save. CurrentId must already name the saved user, also after an insert.
    OpenUser(CurrentId);
    ShowCurrentRecord();
}
