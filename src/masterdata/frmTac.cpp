/*
 * Edits one voucher kind, worth either a typed amount or a number of litres of a fuel. The litre
 * count decides which: edNbLitreChange opens or closes the value box as the count changes, and
 * CheckFields works out a litre voucher's value before WriteRow stores what the box holds.
 * WriteRow does not check the fields again, so CheckFields has to come first. A key of -1 means no
 * family or no fuel, in the boxes and in the table alike.
 */
#include "masterdata/frmTac.h"
#include "rules/Lookups.h"

#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "forms/LookupCombo.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "patterns/frmListTable.h"
#include "masterdata/frmListTac.h"
#include "ui/WindowLook.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

TNimraNumEdit *numberBox(QWidget *parent, const QString &name, int decimals, int integerDigits)
{
    auto *box = new TNimraNumEdit(parent);
    box->setObjectName(name);
    box->setDecimals(decimals);
    box->setIntegerDigits(integerDigits);
    // As wide as its largest number.
    box->setSizePolicy(QSizePolicy::Fixed, box->sizePolicy().verticalPolicy());
    return box;
}

TLookupCombo *lookupBox(QWidget *parent, const QString &name)
{
    auto *box = new TLookupCombo(parent);
    box->setObjectName(name);
    box->setMinimumWidth(200);
    return box;
}

} // namespace

// WriteRow's INSERT and UPDATE set these same six columns; the list's delete rule compares them as
// well. A column added to one has to be added to the others.
QStringList TfrmTac::WrittenColumns()
{
    return {QStringLiteral("NO_ORD"), QStringLiteral("LIBELLE"), QStringLiteral("VALEUR"),
            QStringLiteral("ID_FAM"), QStringLiteral("ID_CARB"), QStringLiteral("NB_LITRE")};
}

CardDescription TfrmTac::Description()
{
    CardDescription d;
    d.name = QStringLiteral("frmTac");
    d.caption = QStringLiteral("Fiche Tac");
    d.rightsKey = QStringLiteral("mnTac");
    d.sql = QStringLiteral("SELECT * FROM T_TAC ORDER BY NO_ORD");
    d.idField = QStringLiteral("ID_TAC");
    d.generator = QStringLiteral("GEN_ID_TABLE");
    d.size = QSize(470, 290);
    d.startOnLastRow = true;
    // The rule is a copy of the list's, so the message and the question set below belong to the
    // card and leave the list's delete as it was.
    d.deleteRule = TfrmListTac::VoucherDeleteRule();
    d.deleteRule.usageMessage = QStringLiteral("Ce Tac est déjà utilisé !\rSuppression impossible.");
    d.deleteRule.questions = {{QStringLiteral("Etes-vous sûr de vouloir supprimer ce tac ?")}};
    d.writtenColumns = WrittenColumns();
    return d;
}

TfrmTac::TfrmTac(QWidget *owner) : TRecordWindow(owner, Description())
{
    btnAdd->setToolTip(QStringLiteral("Saisir un nouveau tac"));
    btnPrior->setToolTip(QStringLiteral("Tac précédent"));
    btnNext->setToolTip(QStringLiteral("Tac suivant"));
    edNoOrd = numberBox(pnlMain, QStringLiteral("edNoOrd"), 0, ColumnDigits::SmallInt);
    cmbFamTac = lookupBox(pnlMain, QStringLiteral("cmbFamTac"));
    btnFamTac = NewButton(pnlMain, QStringLiteral("btnFamTac"), QStringLiteral("..."), QStringLiteral("Type de Tacs"));
    btnFamTac->setFixedWidth(28);
    edLib = new QLineEdit(pnlMain);
    edLib->setObjectName(QStringLiteral("edLib"));
    edLib->setMaxLength(LabelLength);
    TypeInCapitals(edLib);
    edNbLitre = numberBox(pnlMain, QStringLiteral("edNbLitre"), 0, ColumnDigits::SmallInt);
    cmbCarb = lookupBox(pnlMain, QStringLiteral("cmbCarb"));
    edValue = numberBox(pnlMain, QStringLiteral("edValue"), 2, ColumnDigits::Money);

    // The family box and its button share a row, both children of the input panel, so
    // that the box is coloured with the others.
    auto *familyRow = new QHBoxLayout;
    familyRow->addWidget(cmbFamTac, 1);
    familyRow->addWidget(btnFamTac);
    // The row is a layout, not a single box, so its caption is made by hand and tied to the family
    // box as its buddy.
    auto *familyCaption = new QLabel(QStringLiteral("Type : "), pnlMain);
    familyCaption->setBuddy(cmbFamTac);

    AddField(QStringLiteral("No Ordre : "), edNoOrd);
    Fields->addRow(familyCaption, familyRow);
    AddField(QStringLiteral("Désignation : "), edLib);
    AddField(QStringLiteral("Nbre de Litre : "), edNbLitre);
    AddField(QStringLiteral("Carburant : "), cmbCarb);
    AddField(QStringLiteral("Valeur : "), edValue);
    // The chain goes from the family straight to the label, so that Tab does not stop at the "..."
    // button between them.
    setTabOrder(edNoOrd, cmbFamTac);
    setTabOrder(cmbFamTac, edLib);
    setTabOrder(edLib, edNbLitre);
    setTabOrder(edNbLitre, cmbCarb);
    setTabOrder(cmbCarb, edValue);

    // Qt sends textChanged for a text set by code as well, so showing a row with another count
    // also sets the state of the value box.
    connect(edNbLitre, &QLineEdit::textChanged, this, Command(this, &TfrmTac::edNbLitreChange));
    connect(btnFamTac, &QPushButton::clicked, this, Command(this, &TfrmTac::btnFamTacClick));
}

// The order number, though first on the card, is passed over: WriteRow replaces it for a new kind.
QWidget *TfrmTac::FirstField()
{
    return cmbFamTac;
}

QWidget *TfrmTac::EditField()
{
    return edLib;
}

void TfrmTac::OpenLookups()
{
    cmbFamTac->Open(QStringLiteral("SELECT * FROM T_FAM_TAC ORDER BY LIBELLE"), QStringLiteral("ID_FAM"),
                    QStringLiteral("LIBELLE"));
    cmbCarb->Open(QStringLiteral("SELECT ID_CARB, LIBELLE, P_VENTE FROM T_CARB ORDER BY LIBELLE"),
                  QStringLiteral("ID_CARB"), QStringLiteral("LIBELLE"));
}

void TfrmTac::edNbLitreChange()
{
    // A litre voucher takes its value from its fuel: only an amount voucher's is typed.
    qint64 litres = 0;
    try {
        litres = edNbLitre->AsInteger();
    } catch (const ConversionError &) {
        // A text that is no number counts as neither zero nor a litre count: -1 keeps the value
        // box closed until the text can be read.
        litres = -1;
    }
    // A count of 0 opens the box for typing; 20 closes it, since CheckFields will work the value
    // out.
    edValue->setEnabled(litres == 0);
    // The colours are set again because the line above may have changed the box's state. The
    // panel's own state is passed on, so a closed card keeps its look.
    ColorEditControls(pnlMain, pnlMain->isEnabled());
}

void TfrmTac::btnFamTacClick()
{
    TfrmListTable::Open(this, QStringLiteral("T_FAM_TAC"), QStringLiteral("ID_FAM"), QStringLiteral("Familles Tacs"),
                        QStringLiteral("mnType_Tac"));
    // The families may have changed in the list opened above, so the box reads them again.
    cmbFamTac->Refresh();
}

void TfrmTac::ShowFields(bool hasRow)
{
    const DataSet &r = Rows();
    edNoOrd->setAsInteger(hasRow ? r.field(QStringLiteral("NO_ORD")).asInteger() : 0);
    // Without a row both lookup boxes get -1, the key for no choice, and the numbers go to zero.
    cmbFamTac->setKeyValue(hasRow ? r.field(QStringLiteral("ID_FAM")).asInteger() : -1);
    edLib->setText(hasRow ? r.field(QStringLiteral("LIBELLE")).asString().trimmed() : QString());
    edNbLitre->setAsInteger(hasRow ? r.field(QStringLiteral("NB_LITRE")).asInteger() : 0);
    cmbCarb->setKeyValue(hasRow ? r.field(QStringLiteral("ID_CARB")).asInteger() : -1);
    edValue->setAsCurrency(hasRow ? r.field(QStringLiteral("VALEUR")).asAmount() : Amount());
}

void TfrmTac::ClearFields()
{
    // Only a number to show: on an insert WriteRow puts the next free one in its place.
    edNoOrd->setAsInteger(10);
    cmbFamTac->setKeyValue(-1);
    edLib->clear();
    edValue->setAsCurrency(Amount());
    edNbLitre->setAsInteger(0);
    cmbCarb->setKeyValue(-1);
}

// The count and the fuel go together. 20 litres without a fuel is refused at the fuel box, a fuel
// with 0 litres is refused at the count, and 0 litres without a fuel is an amount voucher whose
// value was typed. The value is tested last because a litre voucher gets it here.
bool TfrmTac::CheckFields()
{
    edLib->setText(edLib->text().trimmed());
    if (edLib->text().isEmpty())
        return RefuseSave(QStringLiteral("Le libellé du tac est est manquant !"), edLib);
    const qint64 litres = edNbLitre->AsInteger();
    if (litres < 0)
        return RefuseSave(QStringLiteral("Le nombre de litre du tac est incorrect !"), edNbLitre);
    const qint64 fuel = cmbCarb->KeyValue();
    if (litres > 0 && fuel <= 0)
        return RefuseSave(QStringLiteral("Veuillez choisir le carburant SVP !"), cmbCarb);
    if (litres == 0 && fuel > 0)
        return RefuseSave(QStringLiteral("Le nombre de litre du tac est manquant !"), edNbLitre);
    // Worked out at each save from the sale price looked up at that moment, so saving an old litre
    // voucher again gives it the value of the present price. What the box held before is replaced.
    if (litres > 0)
        edValue->setAsCurrency(LitreVoucherValue(litres, Lookups(DM->db()).FuelSalePrice(int(fuel))));
    // Placed after the calculation so that one test covers the typed value and the calculated one:
    // zero and below are refused.
    if (edValue->AsCurrency() <= Amount())
        return RefuseSave(QStringLiteral("La valeur du tac est incorrecte !"), edValue);
    return true;
}

qint64 TfrmTac::WriteRow(bool insert, qint64 id)
{
    if (insert) {
        // A new kind goes after every other, whatever order was typed.
        Query last(DM->db(), QStringLiteral("SELECT MAX(NO_ORD) AS LAST_ORD FROM T_TAC"));
        // Numbers go up by 10, which leaves room to move a kind between two others later: a
        // highest of 40 gives 50. The number goes through the box, where the parameter below reads
        // it.
        edNoOrd->setAsInteger(last.open().field(QStringLiteral("LAST_ORD")).asInteger() + 10);
    }
    // The UPDATE is tied to the row as it was read: unchanged() adds to its WHERE clause, and
    // bind() further down gives the values, so both must come from this same object.
    const RowAsRead read = AsRead();
    Query q(DM->db(), insert ? QStringLiteral("INSERT INTO T_TAC (ID_TAC, NO_ORD, LIBELLE, VALEUR, ID_FAM, ID_CARB, NB_LITRE) "
                                              "VALUES (:ID_TAC, :NO_ORD, :LIBELLE, :VALEUR, :ID_FAM, :ID_CARB, :NB_LITRE) "
                                              "RETURNING ID_TAC")
                             : QStringLiteral("UPDATE T_TAC SET NO_ORD=:NO_ORD, LIBELLE=:LIBELLE, VALEUR=:VALEUR, "
                                              "ID_FAM=:ID_FAM, ID_CARB=:ID_CARB, NB_LITRE=:NB_LITRE WHERE ID_TAC=:ID_TAC")
                                                + read.unchanged());
    q.setParam(QStringLiteral("ID_TAC"), id);
    q.setParam(QStringLiteral("NO_ORD"), qint64(edNoOrd->AsInteger()));
    q.setParam(QStringLiteral("LIBELLE"), edLib->text().trimmed());
    q.setParam(QStringLiteral("VALEUR"), edValue->AsCurrency());
    // Keys below -1 are stored as -1, so the table has one mark for no choice; 0 and above pass as
    // they are. The fuel key below gets the same treatment.
    q.setParam(QStringLiteral("ID_FAM"), qMax<qint64>(-1, cmbFamTac->KeyValue()));
    q.setParam(QStringLiteral("ID_CARB"), qMax<qint64>(-1, cmbCarb->KeyValue()));
    q.setParam(QStringLiteral("NB_LITRE"), qint64(edNbLitre->AsInteger()));
    // The insert ends here with the key that RETURNING gives back. It has no condition on earlier
    // values, so bind() is left to the update.
    if (insert)
        return InsertReturningKey(q, d.idField);
    read.bind(q);
    ExecOnRow(q);
    return id;
}

// A delete that did not happen is left to the base class. After a real one the order of steps
// matters: the rows are read again so that the deleted one is gone, then the cursor goes to the
// last row, the view follows the cursor, and the boxes are filled from the row it stands on.
void TfrmTac::AfterDelete(bool deleted)
{
    if (!deleted) {
        TRecordWindow::AfterDelete(false);
        return;
    }
    WaitCursor wait;
    RowsModel()->refresh();
    Rows().last();
    RowsModel()->syncViewToCursor();
    ShowCurrentRecord();
}
