/*
 * Shows and edits one fuel, a row of T_CARB, with its family, type, order number, prices and tax
 * rate. The base window calls the overridden methods to fill, blank, check and write the fields.
 * The stock is displayed but is not an input: a new fuel starts at zero and an update leaves the
 * quantity alone. The keys come from the generator the article card uses too, so a new key is
 * checked for being free before the insert.
 */
#include "masterdata/frmCarb.h"
#include "rules/Numbering.h"

#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "ui/Messages.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "patterns/frmListTable.h"
#include "patterns/frmTable.h"
#include "forms/LookupCombo.h"
#include "forms/Widgets.h"
#include "masterdata/frmListCarb.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The same seven columns as in the SET list of WriteRow's update; the two must change together.
// QT_ST is left out because this card does not write it on an existing fuel.
QStringList TfrmCarb::WrittenColumns()
{
    return {QStringLiteral("ID_FAM"), QStringLiteral("LIBELLE"), QStringLiteral("NO_ORD"),
            QStringLiteral("ID_TYPE_CARB"), QStringLiteral("P_HA"), QStringLiteral("P_VENTE"),
            QStringLiteral("TVA")};
}

CardDescription TfrmCarb::Description()
{
    CardDescription d;
    d.name = QStringLiteral("frmCarb");
    d.caption = QStringLiteral("Fiche Carburant");
    d.rightsKey = QStringLiteral("mnListCarb");
    d.sql = QStringLiteral("SELECT * FROM T_CARB ORDER BY NO_ORD");
    d.idField = QStringLiteral("ID_CARB");
    // The same generator as the article card's, so fuels and articles draw their keys from one
    // sequence.
    d.generator = QStringLiteral("GEN_ID_ART");
    d.size = QSize(520, 330);
    d.deleteRule = TfrmListCarb::FuelDeleteRule();
    d.writtenColumns = WrittenColumns();
    return d;
}

TfrmCarb::TfrmCarb(QWidget *owner) : TRecordWindow(owner, Description())
{
    cmbFam = new TLookupCombo(pnlMain);
    cmbFam->setObjectName(QStringLiteral("cmbFam"));
    cmbFam->setMaximumWidth(260);
    btnFam = NewSmallButton(pnlMain, QStringLiteral("btnFam"), QStringLiteral("Famille carburant"));
    cmbTypeCarb = new TLookupCombo(pnlMain);
    cmbTypeCarb->setObjectName(QStringLiteral("cmbTypeCarb"));
    cmbTypeCarb->setMaximumWidth(260);
    btnTypeCarb = NewSmallButton(pnlMain, QStringLiteral("btnTypeCarb"), QStringLiteral("Famille carburant"));
    edLib = new QLineEdit(pnlMain);
    edLib->setObjectName(QStringLiteral("edLib"));
    edLib->setMaxLength(LabelLength);
    edLib->setMaximumWidth(300);
    TypeInCapitals(edLib);
    edNoOrd = new TNimraNumEdit(pnlMain);
    edNoOrd->setObjectName(QStringLiteral("edNoOrd"));
    // A whole number, limited to the digits of a small integer column so that the box takes no
    // longer figure.
    edNoOrd->setDecimals(0);
    edNoOrd->setIntegerDigits(ColumnDigits::SmallInt);
    edNoOrd->setMaximumWidth(80);
    edPHA = NewCompactAmountBox(pnlMain, QStringLiteral("edPHA"));
    edTVA = NewCompactAmountBox(pnlMain, QStringLiteral("edTVA"));
    edPVente = NewCompactAmountBox(pnlMain, QStringLiteral("edPVente"));
    lQteStk = NewFigureLabel(pnlMain, QStringLiteral("lQteStk"), WidestIntText(ColumnDigits::Integer));
    lQteStk->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = lQteStk->font();
    bold.setBold(true);
    lQteStk->setFont(bold);

    AddField(QStringLiteral("Famille Carb.: "), cmbFam, btnFam);
    AddField(QStringLiteral("Type Carb.: "), cmbTypeCarb, btnTypeCarb);
    AddField(QStringLiteral("Désignation : "), edLib);
    AddField(QStringLiteral("No Ordre : "), edNoOrd);
    AddField(QStringLiteral("Prix d'achat : "), edPHA);
    AddField(QStringLiteral("T.V.A : "), edTVA);
    AddField(QStringLiteral("Px vente H.T : "), edPVente);
    AddField(QStringLiteral("Qté en Stock"), lQteStk);
    // Each call moves its second widget right behind its first, so the calls must stay in this
    // order. Tab goes from the family to the type and on to the designation without passing the
    // two small buttons between them.
    setTabOrder(cmbFam, cmbTypeCarb);
    setTabOrder(cmbTypeCarb, edLib);
    setTabOrder(edLib, edNoOrd);
    setTabOrder(edNoOrd, edPHA);
    setTabOrder(edPHA, edTVA);
    setTabOrder(edTVA, edPVente);

    connect(btnFam, &QPushButton::clicked, this, Command(this, &TfrmCarb::btnFamClick));
    connect(btnTypeCarb, &QPushButton::clicked, this, Command(this, &TfrmCarb::btnTypeCarbClick));
}

// Each box shows LIBELLE and gives back the key named in the second argument, which is what
// ShowFields sets and WriteRow reads.
void TfrmCarb::OpenLookups()
{
    cmbFam->Open(QStringLiteral("SELECT * FROM T_FAM_CARB ORDER BY LIBELLE"), QStringLiteral("ID_FAM"),
                 QStringLiteral("LIBELLE"));
    cmbTypeCarb->Open(QStringLiteral("SELECT * FROM T_TYPE_CARB ORDER BY NO_ORD"), QStringLiteral("ID_TYPE"),
                      QStringLiteral("LIBELLE"));
}

// Opens the table of families, then refreshes the box so that a family added there can be chosen
// at once.
void TfrmCarb::btnFamClick()
{
    TfrmListTable::Open(this, QStringLiteral("T_FAM_CARB"), QStringLiteral("ID_FAM"),
                        QStringLiteral("Familles Carburants"), QStringLiteral("mnFamCarb"), false, true);
    cmbFam->Refresh();
}

void TfrmCarb::btnTypeCarbClick()
{
    TfrmListTable::Open(this, QStringLiteral("T_TYPE_CARB"), QStringLiteral("ID_TYPE"),
                        QStringLiteral("Types de Carburants"), QStringLiteral("mnTypeCarb"), false, true);
    cmbTypeCarb->Refresh();
}

// Each field is read from the row just when there is one; otherwise the boxes get the key -1, the
// texts are emptied and the amounts go to zero. The stock is then blank, not 0, which sets no row
// apart from an empty stock.
void TfrmCarb::ShowFields(bool hasRow)
{
    const DataSet &r = Rows();
    cmbFam->setKeyValue(hasRow ? r.field(QStringLiteral("ID_FAM")).asInteger() : -1);
    cmbTypeCarb->setKeyValue(hasRow ? r.field(QStringLiteral("ID_TYPE_CARB")).asInteger() : -1);
    edLib->setText(hasRow ? r.field(QStringLiteral("LIBELLE")).asString() : QString());
    edNoOrd->setAsInteger(hasRow ? r.field(QStringLiteral("NO_ORD")).asInteger() : 0);
    edPHA->setAsCurrency(hasRow ? r.field(QStringLiteral("P_HA")).asAmount() : Amount());
    edTVA->setAsCurrency(hasRow ? r.field(QStringLiteral("TVA")).asAmount() : Amount());
    edPVente->setAsCurrency(hasRow ? r.field(QStringLiteral("P_VENTE")).asAmount() : Amount());
    lQteStk->setText(hasRow ? FormatIntAmount(r.field(QStringLiteral("QT_ST")).asInteger()) : QString());
}

// Prepares the fields for a new fuel. The number offered is a proposal for NO_ORD that the user
// may change; the fuel's key is settled separately, in WriteRow.
void TfrmCarb::ClearFields()
{
    // Fuels are offered the order of their identifiers, which they share with articles
    // and taxes.
    edNoOrd->setAsInteger(Numbering(DM->db()).NextNumber(QStringLiteral("T_CARB"), QStringLiteral("ID_CARB")));
    cmbFam->setKeyValue(-1);
    cmbTypeCarb->setKeyValue(-1);
    edLib->clear();
    edPHA->setAsCurrency(Amount());
    edTVA->setAsCurrency(Amount());
    edPVente->setAsCurrency(Amount());
    // Matches the 0 that the insert writes into QT_ST.
    lQteStk->setText(FormatIntAmount(0));
}

QWidget *TfrmCarb::FirstField()
{
    return cmbFam;
}

QWidget *TfrmCarb::EditField()
{
    return edLib;
}

// Tests the fields in the order they stand on the card and stops at the first that fails, naming
// that field to RefuseSave. The order number and the tax rate are not tested, so a rate of 0
// passes.
bool TfrmCarb::CheckFields()
{
    // Trimmed before the tests, so a designation made of spaces counts as empty; the box then also
    // shows the text that will be saved.
    edLib->setText(edLib->text().trimmed());
    if (cmbFam->KeyValue() < 0)
        return RefuseSave(QStringLiteral("La famille du carburant est manquante !"), cmbFam);
    if (cmbTypeCarb->KeyValue() < 0)
        return RefuseSave(QStringLiteral("Le type de carburant est manquant !"), cmbTypeCarb);
    if (edLib->text().isEmpty())
        return RefuseSave(QStringLiteral("Le libellé du carburant est manquant !"), edLib);
    // Zero is refused as well as a negative price: 0.01 is the least amount in cents that passes.
    // The sale price below follows the same rule.
    if (edPHA->AsCurrency() <= Amount())
        return RefuseSave(QStringLiteral("Le Prix d'achat doit être  > 0!"), edPHA);
    if (edPVente->AsCurrency() <= Amount())
        return RefuseSave(QStringLiteral("Le Prix de vente doit être  > 0!"), edPVente);
    return true;
}

// Writes the fuel and returns its key. For an insert that can differ from the id passed in; for an
// update it is the same id, since the WHERE relies on it.
qint64 TfrmCarb::WriteRow(bool insert, qint64 id)
{
    // Purchase lines tell fuels, taxes and articles apart by this key alone, and the fuel's
    // own edits and deletes go by it: a key already held (a tax numbered by the tables'
    // generator, rows of an older version) is passed over.
    if (insert)
        id = TfrmTable::FreeArticleKey(id);
    // Holds the values the row had when it was read. The update appends them to its condition as
    // well as the key, so that it is aimed at the row the user saw.
    const RowAsRead read = AsRead();
    Query q(DM->db(), insert ? QStringLiteral("INSERT INTO T_CARB (ID_CARB, ID_FAM, LIBELLE, NO_ORD, QT_ST, "
                                              "ID_TYPE_CARB, P_HA, P_VENTE, TVA) VALUES(:ID_CARB, :ID_FAM, "
                                              ":LIBELLE, :NO_ORD, 0, :ID_TYPE_CARB, :P_HA, :P_VENTE, :TVA) "
                                              "RETURNING ID_CARB")
                             : QStringLiteral("UPDATE T_CARB SET ID_FAM=:ID_FAM, LIBELLE=:LIBELLE, NO_ORD=:NO_ORD, "
                                              "ID_TYPE_CARB=:ID_TYPE_CARB, P_HA=:P_HA, P_VENTE=:P_VENTE, TVA=:TVA "
                                              "WHERE ID_CARB=:ID_CARB") + read.unchanged());
    q.setParam(QStringLiteral("ID_CARB"), id);
    q.setParam(QStringLiteral("ID_FAM"), cmbFam->KeyValue());
    q.setParam(QStringLiteral("LIBELLE"), edLib->text().trimmed());
    q.setParam(QStringLiteral("NO_ORD"), qint64(edNoOrd->AsInteger()));
    q.setParam(QStringLiteral("ID_TYPE_CARB"), cmbTypeCarb->KeyValue());
    q.setParam(QStringLiteral("P_HA"), edPHA->AsCurrency());
    q.setParam(QStringLiteral("P_VENTE"), edPVente->AsCurrency());
    q.setParam(QStringLiteral("TVA"), edTVA->AsCurrency());
    // The insert ends here, with the key given back by its RETURNING clause. The binding below
    // belongs to the update, whose text alone carries what unchanged() added.
    if (insert)
        return InsertReturningKey(q, d.idField);
    read.bind(q);
    ExecOnRow(q);
    return id;
}
