/*
 * Edits the attendant groups of T_GRP_POMPISTE, each made of one or two attendants and a number
 * that the program assigns. CheckFields guards the pairing: the first attendant is required, the
 * two must differ, and no other group may hold the same pair in either order. WriteRow stores a
 * missing second attendant as -1, and the duplicate search relies on that value.
 */
#include "masterdata/frmGrpPPiste.h"
#include "rules/Numbering.h"

#include "controls/NimraNumEdit.h"
#include "session/DataModule.h"
#include "forms/LookupCombo.h"
#include "ui/Messages.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "masterdata/frmListGrpPpiste.h"

#include <QPushButton>

// NO_GRP is listed although it cannot be typed, because the UPDATE writes it back from the box
// along with both attendants.
QStringList TfrmGrpPPiste::WrittenColumns()
{
    return {QStringLiteral("NO_GRP"), QStringLiteral("ID_POMPISTE_1"), QStringLiteral("ID_POMPISTE_2")};
}

CardDescription TfrmGrpPPiste::Description()
{
    CardDescription d;
    d.name = QStringLiteral("frmGrpPPiste");
    d.caption = QStringLiteral("Fiche Groupe Pompiste");
    d.rightsKey = QStringLiteral("mnListCuve");
    d.sql = QStringLiteral("SELECT * FROM T_GRP_POMPISTE ORDER BY ID_GRP");
    d.idField = QStringLiteral("ID_GRP");
    d.generator = QStringLiteral("GEN_ID_TABLE");
    d.size = QSize(460, 200);
    d.deleteRule = TfrmListGrpPpiste::GroupDeleteRule();
    d.writtenColumns = WrittenColumns();
    return d;
}

TfrmGrpPPiste::TfrmGrpPPiste(QWidget *owner) : TRecordWindow(owner, Description())
{
    btnAdd->setToolTip(QStringLiteral("Saisir un nouveau groupe"));
    btnPrior->setToolTip(QStringLiteral("Groupe précédent"));
    btnNext->setToolTip(QStringLiteral("Groupe suivant"));
    edNum = new TNimraNumEdit(pnlMain);
    edNum->setObjectName(QStringLiteral("edNum"));
    edNum->setDecimals(0);
    edNum->setIntegerDigits(ColumnDigits::SmallInt);
    edNum->setMaximumWidth(80);
    // The number is the program's to give: never typed.
    edNum->setEnabled(false);
    cmbPpiste_1 = new TLookupCombo(pnlMain);
    cmbPpiste_1->setObjectName(QStringLiteral("cmbPpiste_1"));
    cmbPpiste_2 = new TLookupCombo(pnlMain);
    cmbPpiste_2->setObjectName(QStringLiteral("cmbPpiste_2"));
    AddField(QStringLiteral("N° Grpe : "), edNum);
    AddField(QStringLiteral("Pompiste 1 : "), cmbPpiste_1);
    AddField(QStringLiteral("Pompiste 2 : "), cmbPpiste_2);
    setTabOrder(cmbPpiste_1, cmbPpiste_2);
}

QWidget *TfrmGrpPPiste::FirstField()
{
    return cmbPpiste_1;
}

void TfrmGrpPPiste::OpenLookups()
{
    // Both boxes list every attendant, so the same one can be picked twice; CheckFields catches
    // that.
    for (TLookupCombo *box : {cmbPpiste_1, cmbPpiste_2})
        box->Open(QStringLiteral("SELECT * FROM T_POMPISTE ORDER BY NOM"), QStringLiteral("ID_POMPISTE"),
                  QStringLiteral("NOM"));
}

void TfrmGrpPPiste::ShowFields(bool hasRow)
{
    const DataSet &r = Rows();
    edNum->setAsInteger(hasRow ? r.field(QStringLiteral("NO_GRP")).asInteger() : 0);
    cmbPpiste_1->setKeyValue(hasRow ? r.field(QStringLiteral("ID_POMPISTE_1")).asInteger() : -1);
    cmbPpiste_2->setKeyValue(hasRow ? r.field(QStringLiteral("ID_POMPISTE_2")).asInteger() : -1);
}

void TfrmGrpPPiste::ClearFields()
{
    // Forgets the group shown before, so its key is not taken for that of the new one.
    CurrentId = -1;
    // Here the number follows NO_GRP itself, not the key as on the tank and meter cards: a
    // NextNumber of 4 gives 14. The box is disabled, so this is the number that gets saved.
    edNum->setAsInteger(Numbering(DM->db()).NextNumber(QStringLiteral("T_GRP_POMPISTE"), QStringLiteral("NO_GRP")) + 10);
    cmbPpiste_1->setKeyValue(-1);
    cmbPpiste_2->setKeyValue(-1);
}

// Tells whether a group other than groupId has these two attendants, in either order. For 3 and 5,
// a stored (5, 3) matches because each column is looked up in the list (3, 5). A lone attendant 3
// is passed as (3, -1) and finds a stored (3, -1).
bool TfrmGrpPPiste::IsGroupPairTaken(qint64 first, qint64 second, qint64 groupId)
{
    Query q(DM->db(), QStringLiteral("SELECT ID_GRP FROM T_GRP_POMPISTE WHERE ID_GRP<>:ID_GRP AND "
                                     "ID_POMPISTE_1 IN (:P1, :P2) AND ID_POMPISTE_2 IN (:P1, :P2)"));
    q.setParam(QStringLiteral("ID_GRP"), groupId);
    q.setParam(QStringLiteral("P1"), first);
    q.setParam(QStringLiteral("P2"), second);
    return !q.open().isEmpty();
}

bool TfrmGrpPPiste::CheckFields()
{
    const qint64 first = cmbPpiste_1->KeyValue();
    const qint64 second = cmbPpiste_2->KeyValue();
    if (first < 0)
        return RefuseSave(QStringLiteral("Le 1er pompiste est manquant !"), cmbPpiste_1);
    // "I" marks a new record. It decides both whether a missing second attendant is questioned and
    // which group the duplicate search leaves out.
    const bool inserting = EditMode() == QLatin1String("I");
    if (second < 0) {
        // A group of one attendant is asked for when made; saved again, it is what it was.
        if (inserting && ShowMessageBox(QStringLiteral("Le second pompiste est manquant !\rContinuer ?"),
                                        mtConfirmation, mbYes | mbNo) != mrYes) {
            // Declining returns to the card with nothing saved. Accepting goes on to the duplicate
            // search, so a second group of the same lone attendant is still refused.
            cmbPpiste_1->setFocus();
            return false;
        }
    } else if (first == second) {
        return RefuseSave(QStringLiteral("Veuillez choisir des pompistes différents SVP !"), cmbPpiste_1);
    }
    // An existing group leaves itself out of the search, otherwise saving it unchanged would be
    // refused. A new group has no key yet, so -1 is passed and every stored group is compared.
    if (IsGroupPairTaken(first, second, inserting ? -1 : CurrentId))
        return RefuseSave(QStringLiteral("Un groupe formé de ces pompistes existe déjà !"), cmbPpiste_1);
    return true;
}

// Both statements take the same four parameters; only the update gets the extra condition on the
// row as read.
qint64 TfrmGrpPPiste::WriteRow(bool insert, qint64 id)
{
    const RowAsRead read = AsRead();
    Query q(DM->db(), insert ? QStringLiteral("INSERT INTO T_GRP_POMPISTE (ID_GRP, NO_GRP, ID_POMPISTE_1, ID_POMPISTE_2) "
                                              "VALUES (:ID_GRP, :NO_GRP, :ID_POMPISTE_1, :ID_POMPISTE_2) RETURNING ID_GRP")
                             : QStringLiteral("UPDATE T_GRP_POMPISTE SET NO_GRP=:NO_GRP, ID_POMPISTE_1=:ID_POMPISTE_1, "
                                              "ID_POMPISTE_2=:ID_POMPISTE_2 WHERE ID_GRP=:ID_GRP") + read.unchanged());
    q.setParam(QStringLiteral("ID_GRP"), id);
    q.setParam(QStringLiteral("NO_GRP"), qint64(edNum->AsInteger()));
    q.setParam(QStringLiteral("ID_POMPISTE_1"), cmbPpiste_1->KeyValue());
    // Any negative key is stored as -1, not NULL. SQL's IN never matches a NULL, so a NULL here
    // would hide one-attendant groups from IsGroupPairTaken.
    q.setParam(QStringLiteral("ID_POMPISTE_2"), qMax<qint64>(-1, cmbPpiste_2->KeyValue()));
    // A new row has no earlier reading to compare with, so the insert returns its key before the
    // condition's values are bound.
    if (insert)
        return InsertReturningKey(q, d.idField);
    read.bind(q);
    ExecOnRow(q);
    return id;
}
