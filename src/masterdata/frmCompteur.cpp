/*
 * Edits one meter of T_CPT at a time. The description gives the record window its query, key,
 * generator and delete rule, and the overrides move values between the row and the boxes. A save
 * should go through CheckFields before WriteRow, which reads the boxes directly and tests nothing
 * itself. An update also carries a condition built from the row as it was read.
 */
#include "masterdata/frmCompteur.h"
#include "rules/Numbering.h"

#include "controls/NimraNumEdit.h"
#include "session/DataModule.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "forms/LookupCombo.h"
#include "masterdata/frmListCompteur.h"

#include <QLineEdit>

// These are the columns that the UPDATE in WriteRow sets, without the key; a column added to one
// must be added to the other.
QStringList TfrmCompteur::WrittenColumns()
{
    return {QStringLiteral("LIBELLE"), QStringLiteral("NO_ORD"), QStringLiteral("ID_CUVE")};
}

CardDescription TfrmCompteur::Description()
{
    CardDescription d;
    d.name = QStringLiteral("frmCompteur");
    d.caption = QStringLiteral("Compteur");
    d.rightsKey = QStringLiteral("mnListCompteur");
    d.sql = QStringLiteral("SELECT * FROM T_CPT ORDER BY LIBELLE");
    d.idField = QStringLiteral("ID_CPT");
    // The tank and attendant group cards name this generator too, so the keys of one table need
    // not follow on from each other.
    d.generator = QStringLiteral("GEN_ID_TABLE");
    d.size = QSize(520, 220);
    d.deleteRule = TfrmListCompteur::MeterDeleteRule();
    d.writtenColumns = WrittenColumns();
    return d;
}

TfrmCompteur::TfrmCompteur(QWidget *owner) : TRecordWindow(owner, Description())
{
    edNoOrd = new TNimraNumEdit(pnlMain);
    edNoOrd->setObjectName(QStringLiteral("edNoOrd"));
    edNoOrd->setDecimals(0);
    edNoOrd->setIntegerDigits(ColumnDigits::SmallInt);
    edNoOrd->setMaximumWidth(80);
    edLib = new QLineEdit(pnlMain);
    edLib->setObjectName(QStringLiteral("edLib"));
    edLib->setMaxLength(LabelLength);
    edLib->setMaximumWidth(300);
    TypeInCapitals(edLib);
    cmbCuve = new TLookupCombo(pnlMain);
    cmbCuve->setObjectName(QStringLiteral("cmbCuve"));
    cmbCuve->setMaximumWidth(260);

    AddField(QStringLiteral("No Ordre : "), edNoOrd);
    AddField(QStringLiteral("Désignation : "), edLib);
    AddField(QStringLiteral("Cuve : "), cmbCuve);
}

void TfrmCompteur::OpenLookups()
{
    cmbCuve->Open(QStringLiteral("SELECT ID_CUVE, LIBELLE FROM T_CUVE"), QStringLiteral("ID_CUVE"),
                  QStringLiteral("LIBELLE"));
}

// With no row the boxes show 0, an empty label and -1 for the tank, all values that CheckFields
// refuses, so an empty card cannot be saved by mistake.
void TfrmCompteur::ShowFields(bool hasRow)
{
    const DataSet &r = Rows();
    edNoOrd->setAsInteger(hasRow ? r.field(QStringLiteral("NO_ORD")).asInteger() : 0);
    edLib->setText(hasRow ? r.field(QStringLiteral("LIBELLE")).asString() : QString());
    cmbCuve->setKeyValue(hasRow && !r.field(QStringLiteral("ID_CUVE")).isNull()
                             ? r.field(QStringLiteral("ID_CUVE")).asInteger()
                             : -1);
}

void TfrmCompteur::ClearFields()
{
    // The proposal starts from the key column ID_CPT, not from NO_ORD: if NextNumber gives 7, the
    // box shows 17. The user may type another.
    edNoOrd->setAsInteger(Numbering(DM->db()).NextNumber(QStringLiteral("T_CPT"), QStringLiteral("ID_CPT")) + 10);
    edLib->clear();
    cmbCuve->setKeyValue(-1);
}

// The label takes the focus although the order number stands above it, because a new card already
// has a number proposed.
QWidget *TfrmCompteur::FirstField()
{
    return edLib;
}

bool TfrmCompteur::CheckFields()
{
    // Trimming first turns a label made only of spaces into an empty one, which is then refused.
    edLib->setText(edLib->text().trimmed());
    if (edLib->text().isEmpty())
        return RefuseSave(QStringLiteral("Le libellé de la pompe est est manquant !"), edLib);
    if (edNoOrd->AsInteger() < 1)
        return RefuseSave(QStringLiteral("Le No d'ordre doit être  > 0!"), edNoOrd);
    if (cmbCuve->KeyValue() < 0)
        return RefuseSave(QStringLiteral("La cuve à laquelle est rattachée cette pompe est manquante !"), cmbCuve);
    return true;
}

// Insert and update share the four parameters. The update adds the text of read.unchanged() to its
// WHERE, so the key alone does not decide whether the row is written.
qint64 TfrmCompteur::WriteRow(bool insert, qint64 id)
{
    const RowAsRead read = AsRead();
    Query q(DM->db(), insert ? QStringLiteral("INSERT INTO T_CPT (ID_CPT, LIBELLE, NO_ORD, ID_CUVE) "
                                              "VALUES(:ID_CPT, :LIBELLE, :NO_ORD, :ID_CUVE) RETURNING ID_CPT")
                             : QStringLiteral("UPDATE T_CPT SET LIBELLE=:LIBELLE, NO_ORD=:NO_ORD, ID_CUVE=:ID_CUVE "
                                              "WHERE ID_CPT=:ID_CPT") + read.unchanged());
    q.setParam(QStringLiteral("ID_CPT"), id);
    q.setParam(QStringLiteral("LIBELLE"), edLib->text().trimmed());
    q.setParam(QStringLiteral("NO_ORD"), qint64(edNoOrd->AsInteger()));
    q.setParam(QStringLiteral("ID_CUVE"), cmbCuve->KeyValue());
    // The insert has to leave here: its SQL lacks the unchanged() text, so the values that
    // read.bind supplies have no place in it. It returns the key that RETURNING reports for the
    // stored row.
    if (insert)
        return InsertReturningKey(q, d.idField);
    read.bind(q);
    ExecOnRow(q);
    return id;
}
