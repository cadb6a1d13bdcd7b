/*
 * Dialog that edits the criteria of an invoice filter: partner, payment mode, period and amount
 * range. The caller sets the public fields before showing it; FormShow copies them into the boxes,
 * and btnOkClick copies the boxes back once the period is valid. Until then the fields keep their
 * earlier values, so a dialog closed without OK changes no criterion. DocKind decides whether the
 * partner is a customer or a supplier and whether payment modes apply.
 */
#include "documents/frmFilterFact.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "ui/Colors.h"
#include "ui/Command.h"
#include "kernel/Format.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "forms/Widgets.h"
#include "masterdata/frmListClient.h"
#include "masterdata/frmListFour.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Opening the list first clears the choice: closed without one, it means every mode.
class PayModeBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        // Done before the base call, so the popup opens with no entry selected. The list has no
        // entry for "every mode", so an index of -1 stands for it.
        setCurrentIndex(-1);
        QComboBox::showPopup();
    }
};

} // namespace

TfrmFilterFact::TfrmFilterFact(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmFilterFact"));
    setWindowTitle(QStringLiteral("Filtrer les factures"));
    // A filter the caller gives no dates covers today alone.
    DateFrom = DateTo = Today();

    lTiers = new QLabel(QStringLiteral("Client : "), this);
    lTiers->setObjectName(QStringLiteral("lTiers"));
    edCode = new QLineEdit(this);
    edCode->setObjectName(QStringLiteral("edCode"));
    // The code comes only from FormShow or the picker, never from typing, so btnOkClick can read
    // it back as a number or as empty.
    edCode->setReadOnly(true);
    edCode->setFocusPolicy(Qt::NoFocus);
    edCode->setFixedWidth(60);
    SetControlColor(edCode, QColor(242, 242, 242));
    lNom = new QLabel(this);
    lNom->setObjectName(QStringLiteral("lNom"));
    QFont bold = lNom->font();
    bold.setBold(true);
    lNom->setFont(bold);
    lNom->setMinimumWidth(180);
    btnTiers = NewButton(this, QStringLiteral("btnTiers"), QStringLiteral("..."), QStringLiteral("Choisir"));
    btnTiers->setFixedWidth(28);
    lMP = new QLabel(QStringLiteral("Mode Pmt : "), this);
    lMP->setObjectName(QStringLiteral("lMP"));
    cmbMP = new PayModeBox(this);
    cmbMP->setObjectName(QStringLiteral("cmbMP"));
    // PayModeIndex is a position in this list, from 0 for Espèce to 4 for A v o i r; reordering
    // the entries changes what a stored index selects.
    cmbMP->addItems({QStringLiteral("Espèce"), QStringLiteral("Chèque"), QStringLiteral("Terme"), QStringLiteral("Virement"),
                     QStringLiteral("A v o i r")});
    edDateD = NewDateBox(this, QStringLiteral("edDateD"));
    edDateF = NewDateBox(this, QStringLiteral("edDateF"));
    edMtMin = NewAmountBox(this, QStringLiteral("edMtMin"));
    edMtMax = NewAmountBox(this, QStringLiteral("edMtMax"));
    QHBoxLayout *buttons = NewOkCancelRow(this, btnOk, btnCancel);
    btnOk->setText(QStringLiteral("Appliquer"));
    btnOk->setDefault(true);

    auto *partner = new QHBoxLayout;
    partner->addWidget(edCode);
    partner->addWidget(btnTiers);
    partner->addWidget(lNom, 1);
    auto *grid = new QGridLayout;
    grid->addWidget(lTiers, 0, 0);
    grid->addLayout(partner, 0, 1, 1, 3);
    grid->addWidget(lMP, 1, 0);
    grid->addWidget(cmbMP, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Du : "), this), 2, 0);
    grid->addWidget(edDateD, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Au : "), this), 2, 2);
    grid->addWidget(edDateF, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Mt Min : "), this), 3, 0);
    grid->addWidget(edMtMin, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mt Max : "), this), 3, 2);
    grid->addWidget(edMtMax, 3, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Needs the filled layout, since sizeHint is computed from it; the width is at least 420 and
    // the height is what the rows ask for.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));

    connect(btnTiers, &QPushButton::clicked, this, Command(this, &TfrmFilterFact::btnTiersClick));
    connect(btnOk, &QPushButton::clicked, this, Command(this, &TfrmFilterFact::btnOkClick));
    connect(edMtMin, &TNimraNumEdit::Enter, this, Command(this, &TfrmFilterFact::edMtMinEnter));
    // Ends the mirroring, so a later change of the minimum made by code leaves the maximum alone.
    connect(edMtMin, &TNimraNumEdit::Exit, this, [this] { m_copyToMax = false; });
    connect(edMtMin, &QLineEdit::textChanged, this, Command(this, &TfrmFilterFact::edMtMinChange));
    Behaviour->formShow = [this] { FormShow(); };
}

bool TfrmFilterFact::SupplierKind() const
{
    // Both the partner's caption and the choice of picker rest on this test, so a new supplier
    // kind is added here.
    return DocKind == QLatin1String("H") || DocKind == QLatin1String("C") || DocKind == QLatin1String("B");
}

void TfrmFilterFact::FormShow()
{
    lTiers->setText(SupplierKind() ? QStringLiteral("Fournis.: ") : QStringLiteral("Client : "));
    edCode->setText(QString::number(PartnerId));
    lNom->setText(PartnerName);
    const bool modes = DocKind != QLatin1String("B");
    cmbMP->setEnabled(modes);
    lMP->setEnabled(modes);
    edDateD->setDate(DateFrom);
    edDateF->setDate(DateTo);
    // An index outside the list selects nothing: with five entries, 4 shows A v o i r, while 5 or
    // -1 leaves the box blank.
    cmbMP->setCurrentIndex(PayModeIndex >= 0 && PayModeIndex < cmbMP->count() ? PayModeIndex : -1);
    edMtMin->setAsCurrency(AmountMin);
    edMtMax->setAsCurrency(AmountMax);
}

void TfrmFilterFact::btnTiersClick()
{
    // The boxes are emptied before the picker opens, so leaving it without a choice removes the
    // partner from the filter.
    const qint64 previous = PartnerId;
    edCode->clear();
    lNom->clear();
    // Customers for the sales documents; the supplier documents pick among suppliers.
    std::unique_ptr<TPartnerList> picker;
    if (SupplierKind())
        picker = std::make_unique<TfrmListFour>(this);
    else
        picker = std::make_unique<TfrmListClient>(this);
    picker->PickMode = true;
    picker->SelectedId = previous;
    if (Modal::exec(picker.get()) == QDialog::Accepted && picker->SelectedId >= 0) {
        edCode->setText(QString::number(picker->SelectedId));
        lNom->setText(picker->SelectedName);
    }
}

void TfrmFilterFact::edMtMinEnter()
{
    // Decided once on entry, because the first copied digit already makes the maximum differ from
    // the default amount. With the maximum at that default, typing 150 carries 1, 15, then 150
    // across; a maximum already set is kept.
    m_copyToMax = edMtMax->AsCurrency() == Amount();
}

void TfrmFilterFact::edMtMinChange()
{
    if (m_copyToMax)
        edMtMax->setText(edMtMin->text());
}

void TfrmFilterFact::btnOkClick()
{
    // Checked before any field is written, so a refused period leaves the criteria whole. Equal
    // dates pass and give a one-day period.
    if (edDateD->date() > edDateF->date()) {
        ShowInfo(QStringLiteral("La Date de fin période est inférieure à la date de début !"));
        edDateF->setFocus();
        return;
    }
    DateFrom = edDateD->date();
    DateTo = edDateF->date();
    bool number = false;
    const qint64 code = edCode->text().trimmed().toLongLong(&number);
    // An empty code fails the conversion and is stored as -1, meaning no partner.
    PartnerId = number ? code : -1;
    PartnerName = lNom->text();
    PayModeIndex = cmbMP->currentIndex() < 0 ? AllPayModes : cmbMP->currentIndex();
    AmountMin = edMtMin->AsCurrency();
    AmountMax = edMtMax->AsCurrency();
    accept();
}
