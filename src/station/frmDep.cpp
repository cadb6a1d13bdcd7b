/*
 * Lets one expense be typed, checked and stored on top of TRecordWindow, which gets the table, key
 * and delete rule from Description. ShowFields carries the row read into the boxes, and
 * TypedExpense carries the boxes back into an Expense for both CheckFields and WriteRow. WriteRow
 * counts on CheckFields having run first, because that is where the nature box is trimmed. The
 * rules and the SQL of a write or a delete belong to Expenses. m_noFamily links showing and
 * saving: it keeps a NULL family apart from a combo with nothing chosen.
 */
#include "station/frmDep.h"

#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "forms/ActionStamp.h"
#include "forms/LookupCombo.h"
#include "forms/Widgets.h"
#include "rules/Expenses.h"
#include "forms/frmCalendar.h"
#include "patterns/frmListTable.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

// The columns compared on a delete are the ones a save writes, so asRead has to hold the values of
// Expenses::WrittenColumns. The connection is taken from DM inside the lambda, when the delete
// runs, and not when the rule is built.
DeleteRule TfrmDep::ExpenseDeleteRule(const QString &question)
{
    DeleteRule rule;
    rule.questions = {{question}};
    rule.remove = [](qint64 id, const RowAsRead &asRead) { Expenses(DM->db()).Delete(id, asRead); };
    rule.comparedColumns = Expenses::WrittenColumns();
    return rule;
}

// Static because the constructor passes the result to the base class, before the members of this
// class exist.
CardDescription TfrmDep::Description()
{
    CardDescription d;
    d.name = QStringLiteral("frmDep");
    d.caption = QStringLiteral("Fiche Dépense");
    d.rightsKey = QStringLiteral("mnListDep");
    d.sql = QStringLiteral("SELECT * FROM FDEP");
    d.idField = QStringLiteral("ID_DEP");
    d.generator = QStringLiteral("GEN_ID_DEP");
    d.size = QSize(620, 250);
    d.hasNavigation = false;
    d.rightAskedByCommands = true;
    d.browseAfterFailedSave = true;
    d.addCaption = QStringLiteral("Nouveau");
    d.deleteRule = ExpenseDeleteRule(QStringLiteral("Etes-vous sûr de vouloir supprimer cette dépense ?"));
    d.writtenColumns = Expenses::WrittenColumns();
    return d;
}

TfrmDep::TfrmDep(QWidget *owner) : TRecordWindow(owner, Description())
{
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // btnModif is a reference to the base's btnEdit, so this renames that same button and creates
    // no second one.
    btnModif->setObjectName(QStringLiteral("btnModif"));
    btnAdd->setToolTip(QStringLiteral("Ajouter une nouvelle dépense"));
    btnDelete->setToolTip(QStringLiteral("Supprimer la dépense"));
    btnMenu->setToolTip(QStringLiteral("Menu..."));
    mnEdit->setText(QStringLiteral("Modifier"));
    mnDelete->setText(QStringLiteral("Supprimer"));
    mnPost->setText(QStringLiteral("Enregistrer"));
    mnCancel->setText(QStringLiteral("Annuler"));
    mnClose->setText(QStringLiteral("Quitter"));
    // The popup's "Modifier" does nothing: the button changes an expense.
    disconnect(mnEdit, &QAction::triggered, this, nullptr);

    cmbFam = new TLookupCombo(pnlMain);
    cmbFam->setObjectName(QStringLiteral("cmbFam"));
    cmbFam->setMinimumWidth(260);
    btnFam = NewSmallButton(pnlMain, QStringLiteral("btnFam"), QStringLiteral("Familles Dépenses"));
    // The lambda captures this and reads edDateDep only when it is called, by which time the
    // assignment has been done.
    edDateDep = NewDateTextBox(pnlMain, QStringLiteral("edDateDep"), [this](const QString &) {
        RefuseSave(Expenses::DateRefusedMessage(), edDateDep);
    });
    btnDateDep = NewSmallButton(pnlMain, QStringLiteral("btnDateDep"), QStringLiteral("Afficher le calendrier"));
    edNature = new QLineEdit(pnlMain);
    edNature->setObjectName(QStringLiteral("edNature"));
    edNature->setMaxLength(NatureLength);
    edMontant = NewCompactAmountBox(pnlMain, QStringLiteral("edMontant"));
    QFont bold = edMontant->font();
    bold.setBold(true);
    edMontant->setFont(bold);

    AddField(QStringLiteral("Famille : "), cmbFam, btnFam);
    AddShortField(QStringLiteral("Date : "), edDateDep, btnDateDep);
    AddField(QStringLiteral("Nature : "), edNature);
    AddField(QStringLiteral("Montant : "), edMontant);
    setTabOrder(cmbFam, edDateDep);
    setTabOrder(edDateDep, edNature);
    setTabOrder(edNature, edMontant);

    // No closing question: closing while typing drops what was typed.
    Behaviour->closeQuery = [] { return true; };
    // Qt emits activated for a choice made by the user and not for one set by code, so the
    // setKeyValue call in ShowFields leaves the flag standing.
    connect(cmbFam, &QComboBox::activated, this, [this] { m_noFamily = false; });
    connect(btnFam, &QPushButton::clicked, this, Command(this, &TfrmDep::btnFamClick));
    connect(btnDateDep, &QPushButton::clicked, this, Command(this, &TfrmDep::btnDateDepClick));
}

void TfrmDep::OpenLookups()
{
    cmbFam->Open(QStringLiteral("SELECT * FROM FFAM_DEP ORDER BY LIBELLE"), QStringLiteral("ID_FAM"),
                 QStringLiteral("LIBELLE"));
}

void TfrmDep::btnFamClick()
{
    TfrmListTable::Open(this, QStringLiteral("FFAM_DEP"), QStringLiteral("ID_FAM"), QStringLiteral("Familles Dépenses"),
                        QStringLiteral("mnFam_Dep"), false, true);
    // Runs once Open has returned, so that families changed in that list can appear in the combo.
    cmbFam->Refresh();
}

void TfrmDep::btnDateDepClick()
{
    TfrmCalendar::PickInto(edDateDep, this);
}

void TfrmDep::ShowFields(bool hasRow)
{
    const DataSet &r = Rows();
    // Worked out before the combo is set, since the next line needs it: a NULL family shows as key
    // -1, like no row, and only this flag still tells the two apart at the save.
    m_noFamily = hasRow && r.field(QStringLiteral("ID_FAM")).isNull();
    cmbFam->setKeyValue(hasRow && !m_noFamily ? r.field(QStringLiteral("ID_FAM")).asInteger() : -1);
    edDateDep->setText(hasRow ? DateToStr(r.field(QStringLiteral("DATE_DEP")).asDate()) : QString());
    edNature->setText(hasRow ? r.field(QStringLiteral("LIBELLE")).asString() : QString());
    edMontant->setAsCurrency(hasRow ? r.field(QStringLiteral("MONTANT")).asAmount() : Amount());
}

void TfrmDep::ClearFields()
{
    // A blank card has no family chosen, which differs from a stored NULL: with the flag down,
    // TypedExpense passes on the combo's key instead of an empty optional.
    CurrentId = -1;
    m_noFamily = false;
    cmbFam->setKeyValue(-1);
    edDateDep->clear();
    edNature->clear();
    edMontant->setAsCurrency(Amount());
}

QWidget *TfrmDep::FirstField()
{
    return cmbFam;
}

QWidget *TfrmDep::EditField()
{
    return edDateDep;
}

// Reads the boxes afresh at each call. The date is trimmed here but the nature is not, so its
// outer spaces last until CheckFields has cleaned the box.
Expense TfrmDep::TypedExpense() const
{
    Expense e;
    e.family = m_noFamily ? std::nullopt : std::optional<qint64>(cmbFam->KeyValue());
    e.date = StrToDate(edDateDep->text().trimmed());
    e.nature = edNature->text();
    e.amount = edMontant->AsCurrency();
    return e;
}

bool TfrmDep::CheckFields()
{
    try {
        Expenses::Check(TypedExpense());
    } catch (const ExpenseRefusal &refusal) {
        // The nature is shown trimmed once the family and the date have passed.
        if (refusal.box >= ExpenseRefusal::NatureBox)
            edNature->setText(edNature->text().trimmed());
        // Indexed by refusal.box, so the order must follow the values of the ExpenseRefusal boxes:
        // a refusal carrying 2 puts the user in edNature.
        QWidget *const boxes[] = {cmbFam, edDateDep, edNature, edMontant};
        return RefuseSave(refusal.message, boxes[refusal.box]);
    }
    // Trimmed in the box itself, because WriteRow reads the boxes again: " Gasoil " is checked as
    // typed and then stored as "Gasoil".
    edNature->setText(edNature->text().trimmed());
    return true;
}

// An insert also uses the id handed in and returns it unchanged, so the caller must have drawn it
// beforehand.
qint64 TfrmDep::WriteRow(bool insert, qint64 id)
{
    Expenses(DM->db()).Write(ActionStamp(), insert, id, TypedExpense(), AsRead());
    return id;
}
