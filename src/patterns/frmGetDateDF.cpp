/*
 * Collects a date range and, when the caller asks for them, a supplier and a fuel family. The
 * constructor only lays out the widgets and connects the signals; the lists are queried in
 * FormShow, so AskSupplier and AskFuelFamily have to be set before the form is shown. Picking a
 * supplier copies its text into SupplierName, while the keys are read from the boxes on demand. OK
 * checks the supplier, then the fuel family, then the period, and closes the form only when all
 * three pass.
 */
#include "patterns/frmGetDateDF.h"

#include "controls/Gradient.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "ui/Messages.h"
#include "forms/Widgets.h"
#include "kernel/db/Query.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QComboBox *lookupBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(200);
    return box;
}

} // namespace

TfrmGetDateDF::TfrmGetDateDF(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmGetDateDF"));
    setWindowTitle(QStringLiteral("Impression"));
    setFixedSize(360, 240);

    Gradient1 = new TGradient(this);
    Gradient1->setObjectName(QStringLiteral("Gradient1"));
    Gradient1->BeginUpdate();
    Gradient1->setColorBegin(clWhite);
    Gradient1->setColorEnd(clSilver);
    Gradient1->setStyle(gsRadialC);
    Gradient1->setReverse(true);
    Gradient1->EndUpdate();
    Gradient1->setAlign(alClient);
    Gradient1->lower();

    lReport = NewCaption(this, QStringLiteral("lReport"), QStringLiteral("Impression de la Récap."));
    QFont bold = lReport->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lReport->setFont(bold);
    lReport->setAlignment(Qt::AlignCenter);
    lDateD = NewCaption(this, QStringLiteral("lDateD"), QStringLiteral("Du : "));
    edDateD = NewDateBox(this, QStringLiteral("edDateD"));
    lDateF = NewCaption(this, QStringLiteral("lDateF"), QStringLiteral("Au : "));
    edDateF = NewDateBox(this, QStringLiteral("edDateF"));
    lCarb = NewCaption(this, QStringLiteral("lCarb"), QStringLiteral("Carburant : "));
    cmbCarb = lookupBox(this, QStringLiteral("cmbCarb"));
    lFour = NewCaption(this, QStringLiteral("lFour"), QStringLiteral("Fournisseur : "));
    cmbFour = lookupBox(this, QStringLiteral("cmbFour"));
    QHBoxLayout *buttons = NewOkCancelRow(this, btnOk, btnCancel);
    btnOk->setDefault(true);

    auto *fields = new QGridLayout;
    fields->addWidget(lDateD, 0, 0);
    fields->addWidget(edDateD, 0, 1, Qt::AlignLeft);
    fields->addWidget(lDateF, 1, 0);
    fields->addWidget(edDateF, 1, 1, Qt::AlignLeft);
    fields->addWidget(lCarb, 2, 0);
    fields->addWidget(cmbCarb, 2, 1);
    fields->addWidget(lFour, 3, 0);
    fields->addWidget(cmbFour, 3, 1);
    fields->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lReport);
    layout->addSpacing(6);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(cmbFour, &QComboBox::activated, this, Command(this, &TfrmGetDateDF::cmbFourChange));
    connect(btnOk, &QPushButton::clicked, this, Command(this, &TfrmGetDateDF::btnOkClick));
    Behaviour->formShow = [this] { FormShow(); };
}

// With no row selected the box has no data, and converting that to a number would give 0, which
// could pass for a key. Hence the explicit -1, which btnOkClick recognises as "below 0".
qint64 TfrmGetDateDF::KeyOf(const QComboBox *box)
{
    return box->currentIndex() < 0 ? -1 : box->currentData().toLongLong();
}

void TfrmGetDateDF::Load(QComboBox *box, const QString &sql)
{
    box->clear();
    DataSet rows = Query(DM->db(), sql).open();
    for (rows.first(); !rows.eof(); rows.next())
        box->addItem(rows.field(1).asString(), rows.field(0).asInteger());
    // A combo box selects its first item by itself when it is filled from empty. Back at -1, a row
    // nobody chose cannot pass the checks of btnOkClick.
    box->setCurrentIndex(-1);
}

void TfrmGetDateDF::FormShow()
{
    cmbFour->setEnabled(AskSupplier);
    lFour->setEnabled(AskSupplier);
    // Loaded even when AskSupplier is false, so a single supplier still fills SupplierName and
    // gives its key through SupplierId.
    Load(cmbFour, QStringLiteral("SELECT ID_FOUR, NOM FROM FFR ORDER BY NOM"));
    if (cmbFour->count() == 1) {
        // The only supplier there is: nothing to ask.
        cmbFour->setCurrentIndex(0);
        // Copied by hand because setCurrentIndex does not emit activated, so cmbFourChange does
        // not run for this preselection.
        SupplierName = cmbFour->currentText();
        cmbFour->setEnabled(false);
        lFour->setEnabled(false);
    }
    cmbCarb->setEnabled(AskFuelFamily);
    lCarb->setEnabled(AskFuelFamily);
    // Unlike the suppliers, the families are queried only on request.
    if (AskFuelFamily)
        Load(cmbCarb, QStringLiteral("SELECT ID_FAM, LIBELLE FROM T_FAM_CARB ORDER BY LIBELLE"));
}

void TfrmGetDateDF::cmbFourChange()
{
    SupplierName = cmbFour->currentText();
}

void TfrmGetDateDF::btnOkClick()
{
    // The isEnabled test lets through the box FormShow locked on its one supplier. With no
    // suppliers at all the box stays enabled at -1, and OK is refused.
    if (AskSupplier && cmbFour->isEnabled() && SupplierId() < 0) {
        ShowInfo(QStringLiteral("Veuillez choisir un Fournisseur SVP !"));
        cmbFour->setFocus();
        return;
    }
    if (AskFuelFamily && FuelFamilyId() < 0) {
        ShowInfo(QStringLiteral("Veuillez choisir un carburant SVP !"));
        cmbCarb->setFocus();
        return;
    }
    if (CheckPeriod(edDateD, edDateF))
        accept();
}

bool CheckPeriod(QDateEdit *from, QDateEdit *to)
{
    // Equal dates pass: from the 5th to the 5th is a one-day period, from the 6th to the 5th is
    // refused. With the start date disabled nothing is compared and any end date is accepted.
    if (from->isEnabled() && from->date() > to->date()) {
        ShowInfo(QStringLiteral("La date de fin période est inférieure à celle de début !"));
        to->setFocus();
        return false;
    }
    return true;
}
