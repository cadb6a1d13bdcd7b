/*
 * Adds a tank row to the document line dialog, so that a fuel line names the tank it fills.
 * Showing the dialog runs the inherited show step, then FormShow, which lists the tanks of the
 * line's fuel and reads the levels of the one in IdCuve. A choice in the list updates IdCuve and
 * reads the levels again. OK checks the quantity, the tank and the room left, in that order, and
 * only then calls StoreLine.
 */
#include "station/frmQte_Carb.h"
#include "rules/FuelInventory.h"
#include "rules/Hectolitres.h"
#include "forms/Widgets.h"

#include "controls/Gradient.h"
#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "rules/Documents.h"
#include "kernel/Format.h"
#include "forms/LookupCombo.h"
#include "ui/Messages.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A caption over a number, on the red-to-black band of the tank boxes.
TGradient *levelBox(QWidget *parent, const QString &name, const QString &caption, QLabel *&value,
                    const QString &valueName)
{
    // The labels and the layout belong to the box, which belongs to `parent`. The figure's label
    // goes back through `value`, for the caller to fill later.
    auto *box = new TGradient(parent);
    box->setObjectName(name);
    box->setColorBegin(clRed);
    box->setColorEnd(clBlack);
    box->setStyle(gsLinearV);
    // A least width set on the box would stand for its layout's and let the figure be cut.
    box->setMinimumHeight(48);
    auto *title = new QLabel(caption, box);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));
    value = NewFigureLabel(box, valueName, WidestIntText(ColumnDigits::Integer));
    value->setText(QStringLiteral("0"));
    value->setAlignment(Qt::AlignCenter);
    value->setStyleSheet(QStringLiteral("color: yellow; font-weight: bold; font-size: 11pt; background: transparent;"));
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(4, 2, 4, 2);
    l->addWidget(title);
    l->addWidget(value);
    // In a vertical layout a strut sets a least width: 96 pixels here, and more when the caption
    // or the figure needs it.
    l->addStrut(96);
    return box;
}

} // namespace

TfrmQte_Carb::TfrmQte_Carb(QWidget *owner) : TfrmQte(owner)
{
    setObjectName(QStringLiteral("frmQte_Carb"));
    setFixedSize(std::max(470, width()), 270);  // no narrower than the line dialog's boxes and total
    Kind = DocumentKind::FuelPurchase;
    TypeArt = ArticleTypeFuel;

    lCuve = new QLabel(QStringLiteral("Cuve : "), this);
    lCuve->setObjectName(QStringLiteral("lCuve"));
    cmbCuve = new TLookupCombo(this);
    cmbCuve->setObjectName(QStringLiteral("cmbCuve"));
    cmbCuve->setMinimumWidth(160);
    pnlStock = levelBox(this, QStringLiteral("pnlStock"), QStringLiteral("Stocks"), lQteStk, QStringLiteral("lQteStk"));
    pnlVolume = levelBox(this, QStringLiteral("pnlVolume"), QStringLiteral("Capacité"), lVolume, QStringLiteral("lVolume"));

    // The cast below holds only while the inherited dialog's layout is a QVBoxLayout, and place 2
    // counts the rows that dialog has already put in it.
    auto *row = new QHBoxLayout;
    row->addWidget(lCuve);
    row->addWidget(cmbCuve, 1);
    row->addSpacing(8);
    row->addWidget(pnlStock);
    row->addWidget(pnlVolume);
    // Under the quantity, price and rate boxes, above the buttons.
    static_cast<QVBoxLayout *>(layout())->insertLayout(2, row);
    setTabOrder(edTVA, cmbCuve);
    setTabOrder(cmbCuve, btnOk);

    connect(cmbCuve, qOverload<int>(&QComboBox::activated), this, Command(this, &TfrmQte_Carb::cmbCuveCloseUp));
    // The inherited step is copied before it is replaced: calling Behaviour->formShow from inside
    // the new function would call itself without end.
    const auto baseShow = Behaviour->formShow;
    Behaviour->formShow = [this, baseShow] {
        baseShow();
        FormShow();
    };
}

void TfrmQte_Carb::FormShow()
{
    // This query is not opened here. Only its text goes to the list, so the fuel's number is
    // written into the text instead of being bound as a parameter.
    Query tanks(DM->db(), QStringLiteral("SELECT * FROM T_CUVE WHERE ID_CARB=%1 ORDER BY LIBELLE").arg(IdArt));
    cmbCuve->Open(tanks.sql(), QStringLiteral("ID_CUVE"), QStringLiteral("LIBELLE"));
    // -1 stands for no tank; btnOkClick refuses a key of 0 or less.
    cmbCuve->setKeyValue(IdCuve > 0 ? IdCuve : -1);
    LoadTankLevels();
    edQte->setFocus();
}

void TfrmQte_Carb::cmbCuveCloseUp()
{
    IdCuve = int(cmbCuve->KeyValue());
    LoadTankLevels();
}

// Fills the two figures and the fields the overflow test reads, so it must run after each change
// of IdCuve. A number that matches no tank gives 0 for both.
void TfrmQte_Carb::LoadTankLevels()
{
    Query q(DM->db(), QStringLiteral("SELECT VOLUME, QT_ST FROM T_CUVE WHERE ID_CUVE=:ID_CUVE"));
    q.setParam(QStringLiteral("ID_CUVE"), IdCuve);
    const DataSet row = q.open();
    TankVolume = row.isEmpty() ? 0 : int(row.field(QStringLiteral("VOLUME")).asInteger());
    TankStock = row.isEmpty() ? 0 : int(row.field(QStringLiteral("QT_ST")).asInteger());
    lQteStk->setText(FormatIntAmount(TankStock));
    lVolume->setText(FormatIntAmount(TankVolume));
}

void TfrmQte_Carb::btnOkClick()
{
    Amount qty;
    if (!ReadQuantity(qty))
        return;
    if (cmbCuve->KeyValue() <= 0) {
        ShowInfo(QStringLiteral("La cuve est manquante !"));
        cmbCuve->setFocus();
        return;
    }
    // The quantity is in hectolitres; its fraction counts against the room left too.
    const Amount litres = LitresOfHectolitres(qty) * Amount(Sign);
    // Tank figures are in litres, hence the conversion above: 12.5 hectolitres are 1,250 litres,
    // multiplied by Sign.
    if (OverfillsTank(Amount(TankVolume), Amount(TankStock), OldQty, litres)) {
        ShowInfo(QStringLiteral("La capacité de la cuve est dépassée !"));
        edQte->setFocus();
        return;
    }
    // The line keeps the quantity as typed, in hectolitres; the litres serve the test alone.
    StoreLine(qty, int(cmbCuve->KeyValue()));
}
