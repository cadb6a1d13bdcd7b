/*
 * Edits one fuel stock adjustment on top of the shared stock movement card. Description() supplies
 * the query, key, generator and closing rules; the constructor adds the tank box ahead of the
 * common movement fields. The overrides load the tanks, show or clear a row, check the entry and
 * pass it to Stock for writing. Choosing a tank also proposes its fuel's sale price as the unit
 * price.
 */
#include "station/frmMvtStk_Carb.h"
#include "rules/Stock.h"
#include "rules/Lookups.h"

#include "controls/NimraNumEdit.h"
#include "forms/ActionStamp.h"
#include "forms/BaseForm.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "forms/LookupCombo.h"
#include "ui/Messages.h"
#include "forms/StatusPanels.h"
#include "forms/Widgets.h"
#include "kernel/db/Query.h"
#include "forms/frmCalendar.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

CardDescription TfrmMvtStk_Carb::Description()
{
    CardDescription d;
    d.name = QStringLiteral("frmMvtStk_Carb");
    d.caption = QStringLiteral("Régularisation des stocks carburant");
    d.rightsKey = QStringLiteral("mnRegulStock");
    d.sql = QStringLiteral("SELECT * FROM MVT_STK_CARB ORDER BY DATE_MVT");
    d.idField = QStringLiteral("ID_MVT");
    d.generator = QStringLiteral("GEN_ID_MVT_STK");
    d.size = QSize(560, 300);
    d.closeQuestion = DefaultCloseQuestion;
    // Yes saves and the window stays, in browse; No closes without saving.
    d.closeAfterSave = false;
    d.cancelOnNo = true;
    d.startOnLastRow = true;
    d.rightAskedByCommands = true;
    d.deleteRule.statements = {Stock::AdjustmentDeletion(QStringLiteral("MVT_STK_CARB"))};
    d.writtenColumns = Stock::AdjustmentColumns(QStringLiteral("ID_CUVE"));
    return d;
}

TfrmMvtStk_Carb::TfrmMvtStk_Carb(QWidget *owner) : TStockMovementCard(owner, Description())
{
    btnPost->setText(QStringLiteral("Enregistrer"));
    btnPost->setToolTip(QStringLiteral("Enregistrer les informations"));
    mnClose->setText(QStringLiteral("Quitter"));
    // The tool bar's moves have their popup twins too.
    mnPrior = new QAction(QStringLiteral("Précédent"), PopMenu);
    mnPrior->setObjectName(QStringLiteral("mnPrior"));
    mnNext = new QAction(QStringLiteral("Suivant"), PopMenu);
    mnNext->setObjectName(QStringLiteral("mnNext"));
    // Both insertions go before mnAdd, which gives Précédent, Suivant, separator, mnAdd. In the
    // opposite order the separator would come first.
    PopMenu->insertActions(mnAdd, {mnPrior, mnNext});
    PopMenu->insertSeparator(mnAdd);
    connect(mnPrior, &QAction::triggered, this, Command([this] { btnPriorClick(); }));
    connect(mnNext, &QAction::triggered, this, Command([this] { btnNextClick(); }));

    cmbCuve = new TLookupCombo(pnlMain);
    cmbCuve->setObjectName(QStringLiteral("cmbCuve"));
    cmbCuve->setMinimumWidth(240);
    cmbCuve->setMaximumWidth(320);
    AddField(QStringLiteral("Cuve : "), cmbCuve);
    AddMovementFields(QStringLiteral("Prix unitaire : "));
    setTabOrder(cmbCuve, edDate);

    // activated is raised only by the user's own choice, so showing a stored row through
    // setKeyValue does not replace its unit price.
    connect(cmbCuve, &QComboBox::activated, this, Command(this, &TfrmMvtStk_Carb::cmbCuveCloseUp));
}

void TfrmMvtStk_Carb::OpenLookups()
{
    cmbCuve->Open(QStringLiteral("SELECT ID_CUVE, ID_CARB, LIBELLE FROM T_CUVE"), QStringLiteral("ID_CUVE"),
                  QStringLiteral("LIBELLE"));
}

void TfrmMvtStk_Carb::ShowFields(bool hasRow)
{
    cmbCuve->setKeyValue(hasRow ? Rows().field(QStringLiteral("ID_CUVE")).asInteger() : -1);
    ShowMovementFields(hasRow);
}

void TfrmMvtStk_Carb::ClearFields()
{
    CurrentId = -1;
    ClearMovementFields(ProposedMotive);
    cmbCuve->setKeyValue(-1);
}

QWidget *TfrmMvtStk_Carb::FirstField()
{
    return cmbCuve;
}

void TfrmMvtStk_Carb::cmbCuveCloseUp()
{
    if (cmbCuve->KeyValue() < 0)
        return;
    DataSet &tanks = cmbCuve->ListRows();
    // The price is read from the tank list's current row, so a key that is not found must stop
    // here, or another tank's fuel would be priced.
    if (!tanks.locate(QStringLiteral("ID_CUVE"), cmbCuve->KeyValue()))
        return;
    edPu->setAsCurrency(Lookups(DM->db()).FuelSalePrice(int(tanks.field(QStringLiteral("ID_CARB")).asInteger())));
}

bool TfrmMvtStk_Carb::CheckFields()
{
    // The tank is checked first, and the common movement checks run only once one is chosen.
    if (cmbCuve->KeyValue() < 0)
        return RefuseSave(QStringLiteral("La cuve est manquante !"), cmbCuve);
    return CheckMovementFields();
}

// The id must be settled before the call, for an insert too: it is passed on to Stock and returned
// unchanged.
qint64 TfrmMvtStk_Carb::WriteRow(bool insert, qint64 id)
{
    Stock(DM->db()).WriteFuelAdjustment(ActionStamp(), insert, id, cmbCuve->KeyValue(), Movement(), AsRead());
    return id;
}
