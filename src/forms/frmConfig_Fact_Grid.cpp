/*
 * Edits the look of a grid's columns directly on the grid's model. Execute hands over the grid and
 * its field lists before the dialog is shown, because the first show event fills the list of
 * columns from them. Selecting a row loads that column into the boxes through ShowColumn; a change
 * in a box goes back through ChangeColumn, which alters one entry in a copy of the model's columns
 * and sets the whole list again. ColumnIndex links the two sides by turning a list row into a
 * model column, and m_showing keeps the loading of the boxes from being taken for an edit.
 */
#include "forms/frmConfig_Fact_Grid.h"

#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "forms/GridLayouts.h"
#include "ui/Modal.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "ui/WindowLook.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// Null for a missing grid or one with another kind of model. ColumnIndex turns that into -1, so
// code that has an index of 0 or more can use the model without testing it again.
DataSetModel *ModelOf(const QTableView *grid)
{
    return grid ? qobject_cast<DataSetModel *>(grid->model()) : nullptr;
}

} // namespace

TfrmConfig_Fact_Grid::TfrmConfig_Fact_Grid(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmConfig_Fact_Grid"));
    setWindowTitle(QStringLiteral("Configuration de la grille"));

    lblTitle = new QLabel(QStringLiteral("Configuration des colonnes"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 2);
    lblTitle->setFont(titleFont);

    grdCols = NewStringGrid(this, QStringLiteral("grdCols"), {QStringLiteral("Colonnes")});
    grdCols->horizontalHeader()->setStretchLastSection(true);
    grdCols->setFixedWidth(170);

    edTitle = new QLineEdit(this);
    edTitle->setObjectName(QStringLiteral("edTitle"));
    edTitle->setMaxLength(40);
    edFonte = new QLineEdit(this);
    edFonte->setObjectName(QStringLiteral("edFonte"));
    // This box is a sample, not an input: ShowLook writes the font's family in it with the
    // column's own font and colours, and BitBtn2Click starts the font dialog from its font.
    edFonte->setReadOnly(true);
    edFonte->setFocusPolicy(Qt::NoFocus);
    edWidth = new TNimraNumEdit(this);
    edWidth->setObjectName(QStringLiteral("edWidth"));
    edWidth->setDecimals(0);
    // A column's width in pixels.
    edWidth->setIntegerDigits(4);
    edWidth->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edWidth->setFixedWidth(70);
    UpDownUp = new QToolButton(this);
    UpDownUp->setObjectName(QStringLiteral("UpDownUp"));
    UpDownUp->setArrowType(Qt::UpArrow);
    // Held down, the arrow keeps sending clicked, and each one is a step of one pixel.
    UpDownUp->setAutoRepeat(true);
    UpDownDown = new QToolButton(this);
    UpDownDown->setObjectName(QStringLiteral("UpDownDown"));
    UpDownDown->setArrowType(Qt::DownArrow);
    UpDownDown->setAutoRepeat(true);
    for (QToolButton *b : {UpDownUp, UpDownDown}) {
        b->setFixedSize(18, 11);
        // Clicking an arrow leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
    }
    shpColor = new QFrame(this);
    shpColor->setObjectName(QStringLiteral("shpColor"));
    shpColor->setFrameShape(QFrame::Box);
    shpColor->setFixedSize(70, 20);
    shpColor->setAutoFillBackground(true);
    btnGetColor = NewButton(this, QStringLiteral("btnGetColor"), QStringLiteral("..."), QStringLiteral("Couleur de la colonne"));
    btnGetColor->setFixedWidth(30);
    cmbAlign = new QComboBox(this);
    cmbAlign->setObjectName(QStringLiteral("cmbAlign"));
    cmbAlign->addItems({QStringLiteral("Gauche"), QStringLiteral("Centré"), QStringLiteral("Droite")});
    BitBtn2 = NewButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Fonte..."), QStringLiteral("Police de la colonne"));
    btnClose = NewButton(this, QStringLiteral("btnClose"), QStringLiteral("Fermer"));

    auto *updown = new QVBoxLayout;
    updown->setSpacing(0);
    updown->addWidget(UpDownUp);
    updown->addWidget(UpDownDown);
    auto *widthRow = new QHBoxLayout;
    widthRow->setSpacing(1);
    widthRow->addWidget(edWidth);
    widthRow->addLayout(updown);
    widthRow->addStretch(1);
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(shpColor);
    colorRow->addWidget(btnGetColor);
    colorRow->addStretch(1);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(edFonte, 1);
    fontRow->addWidget(BitBtn2);

    auto *fields = new QGridLayout;
    auto caption = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    fields->addWidget(caption(QStringLiteral("Titre : ")), 0, 0);
    fields->addWidget(edTitle, 0, 1);
    fields->addWidget(caption(QStringLiteral("Fonte : ")), 1, 0);
    fields->addLayout(fontRow, 1, 1);
    fields->addWidget(caption(QStringLiteral("Largeur : ")), 2, 0);
    fields->addLayout(widthRow, 2, 1);
    fields->addWidget(caption(QStringLiteral("Couleur : ")), 3, 0);
    fields->addLayout(colorRow, 3, 1);
    fields->addWidget(caption(QStringLiteral("Alignement : ")), 4, 0);
    fields->addWidget(cmbAlign, 4, 1, Qt::AlignLeft);
    fields->setRowStretch(5, 1);

    auto *body = new QHBoxLayout;
    body->addWidget(grdCols);
    body->addLayout(fields, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    setFixedSize(520, 300);

    // The signal also gives the column and the previous cell; the lambda takes just the new row,
    // which is -1 when no cell is current.
    connect(grdCols, &QTableWidget::currentCellChanged, this,
            [this](int row) { RunCommand([&] { ShowColumn(row); }); });
    connect(edTitle, &QLineEdit::textChanged, this, Command(this, &TfrmConfig_Fact_Grid::edTitleChange));
    connect(edWidth, &QLineEdit::textChanged, this, Command(this, &TfrmConfig_Fact_Grid::edWidthChange));
    connect(UpDownUp, &QToolButton::clicked, this, [this] { RunCommand([this] { StepWidth(1); }); });
    connect(UpDownDown, &QToolButton::clicked, this, [this] { RunCommand([this] { StepWidth(-1); }); });
    connect(btnGetColor, &QPushButton::clicked, this, Command(this, &TfrmConfig_Fact_Grid::btnGetColorClick));
    connect(BitBtn2, &QPushButton::clicked, this, Command(this, &TfrmConfig_Fact_Grid::BitBtn2Click));
    // activated comes from the user's choice and not from setCurrentIndex, so loading a column
    // into the boxes does not trigger it.
    connect(cmbAlign, &QComboBox::activated, this, Command(this, &TfrmConfig_Fact_Grid::cmbAlignCloseUp));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // Saves the position that FormShow restores at the next opening.
    Behaviour->formClose = [this] { SaveFormPosition(this); };
}

// The grid stays the caller's and must outlive the call. Grid and Fields are set before exec
// because FormShow reads both.
void TfrmConfig_Fact_Grid::Execute(QWidget *owner, QTableView *grid, const GridFields &fields)
{
    TfrmConfig_Fact_Grid w(owner);
    w.Grid = grid;
    w.Fields = fields;
    Modal::exec(&w);
}

void TfrmConfig_Fact_Grid::showEvent(QShowEvent *e)
{
    TBaseForm::showEvent(e);
    // A window hidden and shown again gets another show event; the flag keeps that from refilling
    // the list and moving the selection back to the first row.
    if (!m_shown) {
        m_shown = true;
        RunCommand([this] { FormShow(); });
    }
}

void TfrmConfig_Fact_Grid::FormShow()
{
    RestoreFormPosition(this);
    grdCols->setRowCount(int(Fields.titles.size()));
    for (int r = 0; r < Fields.titles.size(); ++r)
        grdCols->setItem(r, 0, new QTableWidgetItem(Fields.titles[r]));
    if (grdCols->rowCount() > 0)
        grdCols->setCurrentCell(0, 0);
    // With an empty list no cell becomes current and no signal comes; this call, with row -1, then
    // disables the boxes.
    ShowColumn(grdCols->currentRow());
}

// Gives the model column for a list row, looked up by field name without regard to case. A row
// beyond the names yields an empty name, which matches nothing and leaves the decision to the
// position.
int TfrmConfig_Fact_Grid::ColumnIndex(int row) const
{
    const DataSetModel *model = ModelOf(Grid);
    if (!model || row < 0)
        return -1;
    const QList<DataSetColumn> columns = model->columns();
    // The lists follow the grid's order as the stored layout left it; the field's own
    // column is preferred should the two have drifted apart.
    const QString name = Fields.names.value(row);
    for (int i = 0; i < columns.size(); ++i)
        if (!name.isEmpty() && columns[i].field.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    // No column has the name, so the row itself serves as index if the grid is wide enough: with 4
    // columns, row 3 gives 3 and row 4 gives -1.
    return row < columns.size() ? row : -1;
}

void TfrmConfig_Fact_Grid::ShowColumn(int row)
{
    const int at = ColumnIndex(row);
    const bool has = at >= 0;
    // Without a column behind the row there is nothing to edit; the list and the close button stay
    // usable.
    for (QWidget *w : std::initializer_list<QWidget *>{edTitle, edWidth, UpDownUp, UpDownDown, btnGetColor, cmbAlign, BitBtn2})
        w->setEnabled(has);
    if (!has)
        return;
    const DataSetColumn c = ModelOf(Grid)->columns().at(at);
    // Setting the texts raises textChanged at once, while the boxes still mix the old column's
    // values with the new one's. The flag makes ChangeColumn ignore these signals, so browsing the
    // list writes nothing to the model.
    m_showing = true;
    edTitle->setText(c.title);
    edWidth->setAsInteger(c.width);
    // Codes follow the order of the combo's entries; cmbAlignCloseUp converts the other way with
    // GridAlignmentOf.
    cmbAlign->setCurrentIndex(GridAlignmentCode(c.alignment));
    m_showing = false;
    ShowLook(c);
}

void TfrmConfig_Fact_Grid::ShowLook(const DataSetColumn &c)
{
    // A column without a font or colour of its own is shown with the grid's, taken from its font
    // and palette.
    const QFont font = c.font.value_or(Grid->font());
    const QColor back = c.color.isValid() ? c.color : Grid->palette().color(QPalette::Base);
    const QColor text = c.fontColor.isValid() ? c.fontColor : Grid->palette().color(QPalette::Text);
    edFonte->setText(font.family());
    edFonte->setFont(font);
    QPalette pal = edFonte->palette();
    pal.setColor(QPalette::Base, back);
    pal.setColor(QPalette::Text, text);
    edFonte->setPalette(pal);
    QPalette sample = shpColor->palette();
    sample.setColor(QPalette::Window, back);
    shpColor->setPalette(sample);
}

template <typename F>
void TfrmConfig_Fact_Grid::ChangeColumn(F change)
{
    // The single way by which edits reach the grid. The row is resolved afresh at each call, and
    // nothing happens while the boxes are being loaded or when the row has no column.
    const int at = ColumnIndex(grdCols->currentRow());
    if (m_showing || at < 0)
        return;
    DataSetModel *model = ModelOf(Grid);
    QList<DataSetColumn> columns = model->columns();
    change(columns[at]);
    // The change was made in a local copy, so the grid sees it only once the whole list is handed
    // back; the sample is then redrawn from the same copy.
    model->setColumns(columns);
    ShowLook(columns[at]);
}

void TfrmConfig_Fact_Grid::edTitleChange()
{
    ChangeColumn([this](DataSetColumn &c) { c.title = edTitle->text(); });
}

// The width typed so far; none while the text is no number yet (empty, a lone sign).
static std::optional<long long> TypedWidth(const TNimraNumEdit *box)
{
    try {
        if (box->text().trimmed().isEmpty())
            return std::nullopt;
        // Kept between 0 and MaxWidth: a typed -5 counts as 0.
        return std::clamp<long long>(box->AsInteger(), 0, TfrmConfig_Fact_Grid::MaxWidth);
    } catch (const ConversionError &) {
        // Text that is no number yet is normal while typing, so it gives no value instead of
        // letting the error reach the command's guard.
        return std::nullopt;
    }
}

void TfrmConfig_Fact_Grid::edWidthChange()
{
    // While no number can be read, the column keeps its width: emptying the box to type a new one
    // does not shrink the column to 0.
    if (const std::optional<long long> width = TypedWidth(edWidth))
        ChangeColumn([w = int(*width)](DataSetColumn &c) { c.width = w; });
}

void TfrmConfig_Fact_Grid::StepWidth(int step)
{
    // Only the box is changed here; its textChanged signal then runs edWidthChange, which sets the
    // column. From 120 a step of 1 gives 121; an empty box counts as 0, so a step up gives 1 and a
    // step down stays at 0.
    edWidth->setAsInteger(std::clamp<long long>(TypedWidth(edWidth).value_or(0) + step, 0, MaxWidth));
}

void TfrmConfig_Fact_Grid::btnGetColorClick()
{
    const int at = ColumnIndex(grdCols->currentRow());
    if (at < 0)
        return;
    const DataSetColumn c = ModelOf(Grid)->columns().at(at);
    // Starts on the column's own colour, or on the grid's background when it has none.
    QColorDialog dlg(c.color.isValid() ? c.color : Grid->palette().color(QPalette::Base), this);
    dlg.setObjectName(QStringLiteral("ColorDialog1"));
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    const int result = Modal::exec(&dlg);
    if (result != QDialog::Accepted || !dlg.selectedColor().isValid())
        return;
    const QColor color = dlg.selectedColor();
    // The index found above served the starting colour; ChangeColumn looks the column up again
    // after the dialog.
    ChangeColumn([color](DataSetColumn &col) { col.color = color; });
}

void TfrmConfig_Fact_Grid::BitBtn2Click()
{
    if (ColumnIndex(grdCols->currentRow()) < 0)
        return;
    // The sample box already carries the column's font, or the grid's when the column has none, so
    // it gives the right starting font in both cases.
    QFontDialog dlg(edFonte->font(), this);
    dlg.setObjectName(QStringLiteral("FontDialog1"));
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    const int result = Modal::exec(&dlg);
    if (result != QDialog::Accepted)
        return;
    const QFont font = dlg.selectedFont();
    // From here on the column has a font of its own and ShowLook no longer falls back to the
    // grid's.
    ChangeColumn([font](DataSetColumn &col) { col.font = font; });
}

void TfrmConfig_Fact_Grid::cmbAlignCloseUp()
{
    // The list holds the stored codes in order: "Gauche", "Centré", "Droite".
    const Qt::Alignment a = GridAlignmentOf(qMax(0, cmbAlign->currentIndex()));
    ChangeColumn([a](DataSetColumn &c) { c.alignment = a; });
}
