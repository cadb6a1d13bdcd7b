/*
 * Puts a fuel chooser on top of the inherited stock card and ties the two together. Opening the
 * window clears the choice and turns "OK" off; picking a fuel sets the inherited combo's key,
 * empties the grid and turns "OK" on. The inherited code does the building and comes back here for
 * the opening stock and for the message about a missing fuel.
 */
#include "purchases/frmInventDet.h"
#include "rules/Stock.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "forms/LookupCombo.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "ui/DataSetModel.h"
#include "masterdata/frmListCarb.h"
#include "patterns/StockPeriod.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_WINDOW("mnInventDet", TfrmInventDet);

namespace {

// Made by a function because the base constructor takes the panel as an argument, before any
// member of this class exists.
QWidget *NewFuelPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("pnlCarb"));
    return panel;
}

} // namespace

TfrmInventDet::TfrmInventDet(QWidget *owner) : TfrmInventDet(owner, NewFuelPanel()) {}

// The base is initialised before pnlCarb, so the panel travels as a parameter; reading the member
// in the base's argument would read an unset pointer.
TfrmInventDet::TfrmInventDet(QWidget *owner, QWidget *panel) : TfrmInventDet_Carb(owner, panel), pnlCarb(panel)
{
    setObjectName(QStringLiteral("frmInventDet"));
    QWidget *FuelChooser = pnlCarb;
    auto *row = new QHBoxLayout(FuelChooser);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    edCodeCarb = new QLineEdit(FuelChooser);
    edCodeCarb->setObjectName(QStringLiteral("edCodeCarb"));
    edCodeCarb->setReadOnly(true);
    edCodeCarb->setFocusPolicy(Qt::ClickFocus);
    edCodeCarb->setFixedWidth(50);
    btnGetCarb = new QPushButton(QStringLiteral("..."), FuelChooser);
    btnGetCarb->setObjectName(QStringLiteral("btnGetCarb"));
    btnGetCarb->setToolTip(QStringLiteral("Choisir le carburant (F3)"));
    btnGetCarb->setFixedWidth(26);
    btnGetCarb->setAutoDefault(false);
    lDesig = new QLabel(FuelChooser);
    lDesig->setObjectName(QStringLiteral("lDesig"));
    QFont bold = lDesig->font();
    bold.setBold(true);
    lDesig->setFont(bold);
    lDesig->setMinimumWidth(140);
    row->addWidget(edCodeCarb);
    row->addWidget(btnGetCarb);
    row->addWidget(lDesig);
    btnOk->setToolTip(QStringLiteral("Afficher l'inventaire"));
    PrintNeedsRows = true;
    PrintKeyWhileOff = true;

    connect(btnGetCarb, &QPushButton::clicked, this, Command(this, &TfrmInventDet::btnGetCarbClick));
    Behaviour->bindKey(QKeySequence(Qt::Key_F3), [this] { btnGetCarbClick(); });
    // Enter builds even while "OK" waits for a fuel, so that the missing fuel is told.
    for (int key : {Qt::Key_Return, Qt::Key_Enter})
        Behaviour->bindKey(QKeySequence(key), [this] { btnOkClick(); });
}

void TfrmInventDet::FormShow()
{
    TfrmInventDet_Carb::FormShow();
    edCodeCarb->clear();
    lDesig->clear();
    // LastFuelId only preselects a row in the picker, so each showing starts without a fuel.
    btnOk->setEnabled(false);
    btnGetCarb->setFocus();
}

void TfrmInventDet::btnGetCarbClick()
{
    // The end of this method empties the grid, which must not happen under a ledger being built.
    if (Building())
        return;
    TfrmListCarb picker(this);
    picker.PickerMode = true;
    picker.SelectedId = LastFuelId;
    if (Modal::exec(&picker) != QDialog::Accepted || picker.SelectedId < 0)
        return;
    // Reached only with an accepted choice: a cancelled picker leaves the former fuel and its
    // ledger as they were.
    LastFuelId = picker.SelectedId;
    // The picker's card may have made the fuel since the list was read.
    cmbCarb->Refresh();
    // Needs the refreshed list above: the key may be that of a fuel made a moment ago.
    cmbCarb->setKeyValue(LastFuelId);
    edCodeCarb->setText(QString::number(LastFuelId));
    lDesig->setText(picker.SelectedLabel);
    DateDeb->setFocus();
    // Another fuel: the ledger shown belongs to the former one.
    qInvent->setDataSet(DataSet());
    btnPrint->setEnabled(false);
    btnOk->setEnabled(true);
}

void TfrmInventDet::RefuseMissingFuel()
{
    ShowInfo(QStringLiteral("Veuillez sélectionner un article SVP !"));
    edCodeCarb->setFocus();
}

Amount TfrmInventDet::OpeningStock(qint64 fuelId, const QDate &dayBefore)
{
    return Amount(Stock(DM->db()).FuelStockWithOpening(int(fuelId), dayBefore, ExerciseYear));
}
