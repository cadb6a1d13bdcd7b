/*
 * Edits the tanks of T_CUVE: what each is called, where it stands in the order, which fuel it
 * holds and how much it can take. Values go from the row to the boxes, through CheckFields, and
 * back by WriteRow. The stock column QT_ST is set to 0 when a tank is created and is left out of
 * later saves, so this card never overwrites a stock that has moved meanwhile.
 */
#include "masterdata/frmCuve.h"
#include "rules/Numbering.h"

#include "controls/NimraNumEdit.h"
#include "session/DataModule.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "forms/LookupCombo.h"
#include "masterdata/frmListCuve.h"

#include <QLineEdit>

// Must stay in step with the UPDATE in WriteRow. QT_ST is absent on purpose: the card does not
// write it after creation.
QStringList TfrmCuve::WrittenColumns()
{
    return {QStringLiteral("NO_ORD"), QStringLiteral("LIBELLE"), QStringLiteral("ID_CARB"),
            QStringLiteral("VOLUME")};
}

CardDescription TfrmCuve::Description()
{
    CardDescription d;
    d.name = QStringLiteral("frmCuve");
    d.caption = QStringLiteral("Fiche Cuve");
    d.rightsKey = QStringLiteral("mnListCuve");
    // Tanks are walked by NO_ORD, so changing a tank's order number also changes its neighbours on
    // the card; meters are walked by label instead.
    d.sql = QStringLiteral("SELECT * FROM T_CUVE ORDER BY NO_ORD");
    d.idField = QStringLiteral("ID_CUVE");
    d.generator = QStringLiteral("GEN_ID_TABLE");
    d.size = QSize(520, 250);
    // The rule is taken from the tank list's class rather than restated, so a change made there
    // reaches this card too.
    d.deleteRule = TfrmListCuve::TankDeleteRule();
    d.writtenColumns = WrittenColumns();
    return d;
}

TfrmCuve::TfrmCuve(QWidget *owner) : TRecordWindow(owner, Description())
{
    edLib = new QLineEdit(pnlMain);
    edLib->setObjectName(QStringLiteral("edLib"));
    edLib->setMaxLength(LabelLength);
    edLib->setMaximumWidth(300);
    TypeInCapitals(edLib);
    edNoOrd = new TNimraNumEdit(pnlMain);
    edNoOrd->setObjectName(QStringLiteral("edNoOrd"));
    edNoOrd->setDecimals(0);
    edNoOrd->setIntegerDigits(ColumnDigits::SmallInt);
    edNoOrd->setMaximumWidth(80);
    cmbCarb = new TLookupCombo(pnlMain);
    cmbCarb->setObjectName(QStringLiteral("cmbCarb"));
    cmbCarb->setMaximumWidth(260);
    edVolume = new TNimraNumEdit(pnlMain);
    edVolume->setObjectName(QStringLiteral("edVolume"));
    // Capacities are whole numbers, and ShowFields and WriteRow pass them as integers; allowing
    // decimals here would need both changed.
    edVolume->setDecimals(0);
    edVolume->setIntegerDigits(ColumnDigits::Integer);
    edVolume->setNumberFormat(TNumberFormat::Thousands);
    // As wide as its largest volume.
    edVolume->setSizePolicy(QSizePolicy::Fixed, edVolume->sizePolicy().verticalPolicy());

    AddField(QStringLiteral("Libellé : "), edLib);
    AddField(QStringLiteral("N° d'ordre : "), edNoOrd);
    AddField(QStringLiteral("Carburant : "), cmbCarb);
    AddField(QStringLiteral("Contenance : "), edVolume);
}

void TfrmCuve::OpenLookups()
{
    cmbCarb->Open(QStringLiteral("SELECT * FROM T_CARB ORDER BY LIBELLE"), QStringLiteral("ID_CARB"),
                  QStringLiteral("LIBELLE"));
}

// Without a row the fuel is set to -1, which CheckFields treats as missing, and both numbers to 0.
void TfrmCuve::ShowFields(bool hasRow)
{
    const DataSet &r = Rows();
    edLib->setText(hasRow ? r.field(QStringLiteral("LIBELLE")).asString() : QString());
    edNoOrd->setAsInteger(hasRow ? r.field(QStringLiteral("NO_ORD")).asInteger() : 0);
    cmbCarb->setKeyValue(hasRow ? r.field(QStringLiteral("ID_CARB")).asInteger() : -1);
    edVolume->setAsInteger(hasRow ? r.field(QStringLiteral("VOLUME")).asInteger() : 0);
}

void TfrmCuve::ClearFields()
{
    // Built on the key column ID_CUVE with 10 added, so a NextNumber of 12 proposes 22. It is only
    // a suggestion, since the box stays open to typing.
    edNoOrd->setAsInteger(Numbering(DM->db()).NextNumber(QStringLiteral("T_CUVE"), QStringLiteral("ID_CUVE")) + 10);
    edLib->clear();
    cmbCarb->setKeyValue(-1);
    edVolume->setAsInteger(0);
}

QWidget *TfrmCuve::FirstField()
{
    return edLib;
}

// Gives a different box from FirstField, the order number instead of the label, so the two must
// not be merged. The meter card does not override this one.
QWidget *TfrmCuve::EditField()
{
    return edNoOrd;
}

// Only the label and the fuel are required. An order number or capacity of 0 passes, whereas the
// meter card refuses an order number below 1.
bool TfrmCuve::CheckFields()
{
    edLib->setText(edLib->text().trimmed());
    if (edLib->text().isEmpty())
        return RefuseSave(QStringLiteral("Le libellé de la cuve est est manquant !"), edLib);
    if (cmbCarb->KeyValue() < 0)
        return RefuseSave(QStringLiteral("Le type de carburant est manquant !"), cmbCarb);
    return true;
}

qint64 TfrmCuve::WriteRow(bool insert, qint64 id)
{
    const RowAsRead read = AsRead();
    // The new tank's stock is the literal 0 in the INSERT, not a parameter, and the UPDATE does
    // not mention it.
    Query q(DM->db(), insert ? QStringLiteral("INSERT INTO T_CUVE (ID_CUVE, NO_ORD, LIBELLE, ID_CARB, VOLUME, QT_ST) "
                                              "VALUES(:ID_CUVE, :NO_ORD, :LIBELLE, :ID_CARB, :VOLUME, 0) "
                                              "RETURNING ID_CUVE")
                             : QStringLiteral("UPDATE T_CUVE SET NO_ORD=:NO_ORD, LIBELLE=:LIBELLE, ID_CARB=:ID_CARB, "
                                              "VOLUME=:VOLUME WHERE ID_CUVE=:ID_CUVE") + read.unchanged());
    q.setParam(QStringLiteral("ID_CUVE"), id);
    q.setParam(QStringLiteral("NO_ORD"), qint64(edNoOrd->AsInteger()));
    q.setParam(QStringLiteral("LIBELLE"), edLib->text().trimmed());
    q.setParam(QStringLiteral("ID_CARB"), cmbCarb->KeyValue());
    q.setParam(QStringLiteral("VOLUME"), qint64(edVolume->AsInteger()));
    if (insert)
        return InsertReturningKey(q, d.idField);
    // Supplies the values for the condition appended above. Both must come from the same read
    // object, and this must run before ExecOnRow.
    read.bind(q);
    ExecOnRow(q);
    return id;
}
