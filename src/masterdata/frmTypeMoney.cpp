/*
 * Edits one row of T_TYPE_MONEY through three fields: a kind, a whole value and a label.
 * Description gives the record window its table, key, generator and delete rule, and the
 * constructor builds the fields. ShowFields and ClearFields fill them, CheckFields refuses an
 * incomplete or duplicate denomination, and WriteRow stores what is left. WriteRow tests nothing
 * itself, so CheckFields must have passed first.
 */
#include "masterdata/frmTypeMoney.h"

#include "controls/NimraNumEdit.h"
#include "session/DataModule.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "masterdata/frmListType_Money.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

QStringList TfrmTypeMoney::WrittenColumns()
{
    return {QStringLiteral("TYPE_MONEY"), QStringLiteral("VAL_MONEY"), QStringLiteral("LIB_MONEY")};
}

CardDescription TfrmTypeMoney::Description()
{
    CardDescription d;
    d.name = QStringLiteral("frmTypeMoney");
    d.caption = QStringLiteral("Fiche monnaie");
    d.rightsKey = QStringLiteral("mnTypeMoney");
    d.sql = QStringLiteral("SELECT * FROM T_TYPE_MONEY");
    d.idField = QStringLiteral("ID_MONEY");
    d.generator = QStringLiteral("GEN_ID_TABLE");
    d.size = QSize(440, 200);
    d.closeQuestion = QStringLiteral("Voulez-vous enregistrer les modifications apportées au vendeur ?");
    d.hasNavigation = false;
    // The rule is taken from the list window, so a delete from the card and one from the list are
    // refused for the same reasons.
    d.deleteRule = TfrmListType_Money::MoneyDeleteRule();
    d.writtenColumns = WrittenColumns();
    return d;
}

TfrmTypeMoney::TfrmTypeMoney(QWidget *owner) : TRecordWindow(owner, Description())
{
    btnAdd->setToolTip(QStringLiteral("Nouvelle monnaie"));
    btnDelete->setToolTip(QStringLiteral("Supprimer la monnaie"));
    cmbTypeMoney = new QComboBox(pnlMain);
    cmbTypeMoney->setObjectName(QStringLiteral("cmbTypeMoney"));
    // The order of the items is data: the position chosen is stored as TYPE_MONEY, so swapping or
    // inserting an item would change the meaning of rows already saved.
    cmbTypeMoney->addItems({QStringLiteral("Billet"), QStringLiteral("Pièce")});
    cmbTypeMoney->setCurrentIndex(-1);
    cmbTypeMoney->setMaximumWidth(120);
    edValMoney = new TNimraNumEdit(pnlMain);
    edValMoney->setObjectName(QStringLiteral("edValMoney"));
    edValMoney->setDecimals(0);
    edValMoney->setIntegerDigits(ColumnDigits::SmallInt);
    // A limit on digits cannot stop at 32767, since 40000 is just as long; the maximum is what
    // keeps the value within the column.
    edValMoney->setMaxValue(Amount(MaxValue));
    edValMoney->setMaximumWidth(90);
    edLib = new QLineEdit(pnlMain);
    edLib->setObjectName(QStringLiteral("edLib"));
    edLib->setMaxLength(LabelLength);
    TypeInCapitals(edLib);
    AddField(QStringLiteral("Type de monnaie : "), cmbTypeMoney);
    AddField(QStringLiteral("Valeur : "), edValMoney);
    AddField(QStringLiteral("Libellé monnaie : "), edLib);
}

void TfrmTypeMoney::ShowFields(bool hasRow)
{
    const DataSet &r = Rows();
    const qint64 kind = hasRow ? r.field(QStringLiteral("TYPE_MONEY")).asInteger() : -1;
    // A stored kind that is neither of the two known leaves the box empty, and CheckFields then
    // refuses the save until one is picked.
    cmbTypeMoney->setCurrentIndex(kind == MoneyKindNote || kind == MoneyKindCoin ? int(kind) : -1);
    edValMoney->setAsInteger(hasRow ? r.field(QStringLiteral("VAL_MONEY")).asInteger() : 0);
    edLib->setText(hasRow ? r.field(QStringLiteral("LIB_MONEY")).asString() : QString());
}

void TfrmTypeMoney::ClearFields()
{
    cmbTypeMoney->setCurrentIndex(-1);
    // A new denomination starts at 1, the smallest value CheckFields accepts.
    edValMoney->setAsInteger(1);
    edLib->clear();
}

QWidget *TfrmTypeMoney::FirstField()
{
    return cmbTypeMoney;
}

bool TfrmTypeMoney::IsDenominationTaken()
{
    const bool inserting = EditMode() == QLatin1String("I");
    // The table is asked for the pair, not for either part: a note of 200 and a coin of 200 may
    // both exist.
    Query q(DM->db(), QStringLiteral("SELECT ID_MONEY, TYPE_MONEY, VAL_MONEY FROM T_TYPE_MONEY WHERE (TYPE_MONEY=:TYPE_MONEY) "
                                     "AND       (VAL_MONEY=:VAL_MONEY)"));
    q.setParam(QStringLiteral("TYPE_MONEY"), cmbTypeMoney->currentIndex());
    q.setParam(QStringLiteral("VAL_MONEY"), qint64(edValMoney->AsInteger()));
    DataSet same = q.open();
    // The row being edited is found by its own query and must not count. Editing row 7 without
    // changing its kind or value returns row 7, which is passed over; a row 9 with the same pair
    // refuses. While adding, one row is enough, because CurrentId does not stand for the new
    // denomination.
    for (same.first(); !same.eof(); same.next())
        if (inserting || same.field(QStringLiteral("ID_MONEY")).asInteger() != CurrentId)
            return true;
    return false;
}

bool TfrmTypeMoney::CheckFields()
{
    edLib->setText(edLib->text().trimmed());
    if (cmbTypeMoney->currentIndex() < 0)
        return RefuseField(cmbTypeMoney, QStringLiteral("Le type de monnaie est manquant !"), mtWarning);
    if (edValMoney->AsInteger() < 1)
        return RefuseField(edValMoney, QStringLiteral("La valeur de la monnaie est incorrecte !"), mtWarning);
    // Asked last, once the kind and the value are known to be usable, so the database is not
    // queried for a position of -1.
    if (IsDenominationTaken())
        return RefuseField(edValMoney, QStringLiteral("Cette monnaie vendeur existe déjà !"), mtWarning);
    return true;
}

qint64 TfrmTypeMoney::WriteRow(bool insert, qint64 id)
{
    const RowAsRead read = AsRead();
    // The condition from read.unchanged() is joined to the UPDATE alone, as + binds tighter than
    // the choice between the two texts. It narrows the WHERE to a row that still holds what the
    // card read.
    Query q(DM->db(), insert ? QStringLiteral("INSERT INTO T_TYPE_MONEY (ID_MONEY, TYPE_MONEY, VAL_MONEY, LIB_MONEY) "
                                              "VALUES(:ID_MONEY, :TYPE_MONEY, :VAL_MONEY, :LIB_MONEY) RETURNING ID_MONEY")
                             : QStringLiteral("UPDATE T_TYPE_MONEY SET TYPE_MONEY=:TYPE_MONEY, VAL_MONEY=:VAL_MONEY, "
                                              "LIB_MONEY=:LIB_MONEY WHERE ID_MONEY=:ID_MONEY") + read.unchanged());
    q.setParam(QStringLiteral("ID_MONEY"), id);
    q.setParam(QStringLiteral("TYPE_MONEY"), cmbTypeMoney->currentIndex());
    q.setParam(QStringLiteral("VAL_MONEY"), qint64(edValMoney->AsInteger()));
    q.setParam(QStringLiteral("LIB_MONEY"), edLib->text().trimmed());
    if (insert)
        return InsertReturningKey(q, d.idField);
    // Gives values to the parameters that read.unchanged() added, so it has to come before the
    // statement runs; the insert has none and returned above.
    read.bind(q);
    ExecOnRow(q);
    return id;
}
