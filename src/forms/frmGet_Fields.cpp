/*
 * Lets the user choose which fields a grid shows and in what order, by moving them from a list of
 * available fields to a list of chosen ones. On first show, FormShow fills the left list from the
 * grid's model and copies its visible columns to the right. The state lives in the two tables:
 * hidden cells hold field names and a chosen flag, and Count is both the number of chosen fields
 * and the next free row on the right, so the chosen rows must stay together from row 0. OK stores
 * the right list as the grid's layout, and Execute then loads that layout for its caller.
 */
#include "forms/frmGet_Fields.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "forms/GridLayouts.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Columns of both lists. The name identifies a field and the title is what the user sees; the
// flag, "1" for a chosen field and "0" for a free one, is filled in the left list alone.
enum { NameCol = 0, TitleCol = 1, FlagCol = 2 };

const QColor ChosenText(192, 192, 192);   // silver
const QColor SelectedBack(0, 0, 128);    // navy

// The fields' list: the selected row in white on navy, a field already chosen in silver.
class SourceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const bool selected = opt.state & QStyle::State_Selected;
        // The painted cell is the title, so the flag is read from the hidden cell of the same row.
        const bool chosen = index.sibling(index.row(), FlagCol).data().toString() == QLatin1String("1");
        // The view uses one painter for its cells; without save and restore, this cell's pen would
        // carry over to the next.
        p->save();
        p->fillRect(opt.rect, selected ? SelectedBack : opt.palette.color(QPalette::Base));
        p->setPen(selected ? QColor(Qt::white) : chosen ? ChosenText : opt.palette.color(QPalette::Text));
        p->drawText(opt.rect.adjusted(3, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop, opt.text);
        p->restore();
    }
};

QTableWidget *NewFieldGrid(QWidget *parent, const QString &name, const QString &header)
{
    QTableWidget *g = NewStringGrid(parent, name, {QString(), header, QString()});
    g->setColumnHidden(NameCol, true);
    g->setColumnHidden(FlagCol, true);
    g->setColumnWidth(TitleCol, 185);
    g->horizontalHeader()->setSectionResizeMode(TitleCol, QHeaderView::Stretch);
    g->setMinimumWidth(205);
    return g;
}

// A cell that was never filled has no item and reads as empty, so the unused rows on the right
// need no preparation.
QString Cell(const QTableWidget *g, int row, int col)
{
    const QTableWidgetItem *item = g->item(row, col);
    return item ? item->text() : QString();
}

void SetCell(QTableWidget *g, int row, int col, const QString &text)
{
    // Reuses the item already there; a new one belongs to the table once set.
    if (QTableWidgetItem *item = g->item(row, col))
        item->setText(text);
    else
        g->setItem(row, col, new QTableWidgetItem(text));
}

void SelectRow(QTableWidget *g, int row)
{
    // The title is the one visible column, so the current cell is put there. On the left list a
    // change of row also runs UpdateButtons through currentCellChanged.
    g->setCurrentCell(row, TitleCol);
}

} // namespace

TfrmGet_Fields::TfrmGet_Fields(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmGet_Fields"));
    setWindowTitle(QStringLiteral("Configuration de la grille"));

    Label1 = new QLabel(QStringLiteral("Sélectionner les champs à inclure dans la grille"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    grdSrc = NewFieldGrid(this, QStringLiteral("grdSrc"), QStringLiteral("Champs disponibles"));
    // setItemDelegate does not take ownership; the grid as parent is what frees the delegate.
    grdSrc->setItemDelegate(new SourceDelegate(grdSrc));
    grdDst = NewFieldGrid(this, QStringLiteral("grdDst"), QStringLiteral("Champs à afficher"));
    // A starting size only: Choose and btnAddAllClick add rows when more fields are chosen.
    grdDst->setRowCount(DstRows);

    btnAdd = NewButton(this, QStringLiteral("btnAdd"), QStringLiteral(">"), QStringLiteral("Ajouter le champs sélectionné à la liste"));
    btnAddAll = NewButton(this, QStringLiteral("btnAddAll"), QStringLiteral(">>"), QStringLiteral("Ajouter tous les champs à la liste"));
    btnRetire = NewButton(this, QStringLiteral("btnRetire"), QStringLiteral("<"), QStringLiteral("Retirer le champs sélectionné de la liste"));
    btnRetireAll = NewButton(this, QStringLiteral("btnRetireAll"), QStringLiteral("<<"), QStringLiteral("Retirer tous les champs de la liste"));
    btnUp = NewButton(this, QStringLiteral("btnUp"), QString(), QStringLiteral("Déplacer ver le haut le champs sélectionné"));
    btnUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btnDown = NewButton(this, QStringLiteral("btnDown"), QString(), QStringLiteral("Déplacer ver le bas le champs sélectionné"));
    btnDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btnOk = NewButton(this, QStringLiteral("btnOk"), QStringLiteral("OK"), QStringLiteral("OK"));
    btnOk->setDefault(true);
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("Annuler"));
    for (QPushButton *b : {btnAdd, btnAddAll, btnRetire, btnRetireAll, btnUp, btnDown})
        b->setFixedWidth(40);

    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    for (QPushButton *b : {btnAdd, btnAddAll, btnRetire, btnRetireAll})
        middle->addWidget(b);
    middle->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addStretch(1);
    right->addWidget(btnUp);
    right->addWidget(btnDown);
    right->addStretch(1);
    auto *lists = new QHBoxLayout;
    lists->addWidget(grdSrc, 1);
    lists->addLayout(middle);
    lists->addWidget(grdDst, 1);
    lists->addLayout(right);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    setFixedSize(540, 400);

    connect(btnAdd, &QPushButton::clicked, this, Command(this, &TfrmGet_Fields::btnAddClick));
    connect(btnAddAll, &QPushButton::clicked, this, Command(this, &TfrmGet_Fields::btnAddAllClick));
    connect(btnRetire, &QPushButton::clicked, this, Command(this, &TfrmGet_Fields::btnRetireClick));
    connect(btnRetireAll, &QPushButton::clicked, this, Command(this, &TfrmGet_Fields::btnRetireAllClick));
    connect(btnUp, &QPushButton::clicked, this, Command(this, &TfrmGet_Fields::btnUpClick));
    connect(btnDown, &QPushButton::clicked, this, Command(this, &TfrmGet_Fields::btnDownClick));
    connect(btnOk, &QPushButton::clicked, this, Command(this, &TfrmGet_Fields::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Whether a field can be added depends on the current row, so the buttons follow each change
    // of the current cell.
    connect(grdSrc, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
    connect(grdSrc, &QTableWidget::cellDoubleClicked, this, Command(this, &TfrmGet_Fields::btnAddClick));
    connect(grdDst, &QTableWidget::cellDoubleClicked, this, Command(this, &TfrmGet_Fields::btnRetireClick));
}

std::optional<GridFields> TfrmGet_Fields::Execute(QWidget *owner, QTableView *grid)
{
    TfrmGet_Fields w(owner);
    w.Grid = grid;
    if (Modal::exec(&w) != QDialog::Accepted)
        return std::nullopt;
    // The result is read back from storage, where btnOkClick has just saved it, and not taken from
    // the dialog's lists. A cancelled dialog gives nullopt.
    return LoadGridLayout(DM->db(), CurrentUserName, grid);
}

void TfrmGet_Fields::showEvent(QShowEvent *e)
{
    TBaseForm::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        if (QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
        RunCommand([this] { FormShow(); });
    }
}

void TfrmGet_Fields::FormShow()
{
    const auto *model = Grid ? qobject_cast<DataSetModel *>(Grid->model()) : nullptr;
    // Without a grid or a model of the expected kind, the lists stay empty and the buttons that
    // depend on a choice end up disabled.
    const QList<DataSetColumn> columns = model ? model->columns() : QList<DataSetColumn>();
    grdSrc->setRowCount(int(columns.size()));
    Fields = GridFields();
    for (int r = 0; r < columns.size(); ++r) {
        SetCell(grdSrc, r, NameCol, columns[r].field);
        SetCell(grdSrc, r, TitleCol, columns[r].title);
        SetCell(grdSrc, r, FlagCol, QStringLiteral("0"));
        if (columns[r].visible) {
            Fields.names << columns[r].field;
            Fields.titles << columns[r].title;
        }
    }
    if (!columns.isEmpty())
        SelectRow(grdSrc, 0);
    for (const QString &title : std::as_const(Fields.titles)) {
        // findItems searches the hidden columns too, so a field name equal to the title could
        // match; hits outside the title column are dropped, and the lowest row is kept.
        const QList<QTableWidgetItem *> found = grdSrc->findItems(title, Qt::MatchExactly);
        int r = -1;
        for (const QTableWidgetItem *item : found)
            if (item->column() == TitleCol && (r < 0 || item->row() < r))
                r = item->row();
        // The selection moves on from the current row, not from the row found: starting at row 0,
        // three chosen fields leave it on row 3 if the list is that long.
        if (r >= 0)
            Choose(r, grdSrc->currentRow());
    }
    // Needed for an empty list, where no row change has updated the buttons.
    UpdateButtons();
}

void TfrmGet_Fields::UpdateButtons()
{
    const bool chosen = Count > 0;
    btnOk->setEnabled(chosen);
    btnRetire->setEnabled(chosen);
    btnRetireAll->setEnabled(chosen);
    const int r = grdSrc->currentRow();
    const bool free = r >= 0 && Cell(grdSrc, r, FlagCol) == QLatin1String("0");
    btnAdd->setEnabled(free);
    btnAddAll->setEnabled(free);
    // The left list is painted from the hidden flags, and changing a hidden cell does not repaint
    // the title beside it; this redraws the visible rows.
    grdSrc->viewport()->update();
}

// Appends a field to the right list: with Count at 2, it goes into row 2 and Count becomes 3.
// `selected` is the row from which the selection moves on, which may differ from the row being
// copied.
void TfrmGet_Fields::Choose(int srcRow, int selected)
{
    if (Count >= grdDst->rowCount())
        grdDst->setRowCount(Count + 1);
    SetCell(grdDst, Count, NameCol, Cell(grdSrc, srcRow, NameCol));
    SetCell(grdDst, Count, TitleCol, Cell(grdSrc, srcRow, TitleCol));
    SetCell(grdSrc, srcRow, FlagCol, QStringLiteral("1"));
    ++Count;
    // The flag and Count are set before this because the new selection runs UpdateButtons, which
    // reads both. On the last row the selection stays put.
    if (selected + 1 < grdSrc->rowCount())
        SelectRow(grdSrc, selected + 1);
}

// Exact, case-sensitive search; -1 when the left list has no such field.
int TfrmGet_Fields::srcRowOfName(const QString &name) const
{
    for (int r = 0; r < grdSrc->rowCount(); ++r)
        if (Cell(grdSrc, r, NameCol) == name)
            return r;
    return -1;
}

void TfrmGet_Fields::btnAddClick()
{
    const int r = grdSrc->currentRow();
    if (r < 0)
        return;
    // The button is disabled on a chosen field, but a double-click in the list still arrives here.
    if (Cell(grdSrc, r, FlagCol) == QLatin1String("1")) {
        ShowInfo(QStringLiteral("Le champs est déjà sélectionné !"));
        return;
    }
    Choose(r, r);
    UpdateButtons();
}

void TfrmGet_Fields::btnAddAllClick()
{
    const int fields = grdSrc->rowCount();
    if (fields > grdDst->rowCount())
        grdDst->setRowCount(fields);
    // Rewrites the right list from row 0 in the order of the left one, so an order arranged before
    // is replaced.
    for (int r = 0; r < fields; ++r) {
        SetCell(grdDst, r, NameCol, Cell(grdSrc, r, NameCol));
        SetCell(grdDst, r, TitleCol, Cell(grdSrc, r, TitleCol));
        SetCell(grdSrc, r, FlagCol, QStringLiteral("1"));
    }
    // Rows chosen before beyond the fields' count cannot exist: every chosen row is a field.
    Count = fields;
    UpdateButtons();
}

void TfrmGet_Fields::btnRetireClick()
{
    const int r = grdDst->currentRow();
    if (r < 0)
        return;
    // Looked up before the rows shift, since the shift overwrites the name in row r.
    const int src = srcRowOfName(Cell(grdDst, r, NameCol));
    if (Cell(grdDst, r, NameCol).isEmpty() || src < 0)
        return;
    const int last = grdDst->rowCount() - 1;
    // Moves the rows below up by one to close the gap: with A, B, C, removing row 1 leaves A, C
    // and an empty row. Choose relies on this when it writes at row Count.
    for (int row = r; row < last; ++row) {
        SetCell(grdDst, row, NameCol, Cell(grdDst, row + 1, NameCol));
        SetCell(grdDst, row, TitleCol, Cell(grdDst, row + 1, TitleCol));
    }
    // Nothing lies below the last row to replace its text, so it is cleared by hand; otherwise a
    // full list would show its last field twice.
    SetCell(grdDst, last, NameCol, QString());
    SetCell(grdDst, last, TitleCol, QString());
    --Count;
    SetCell(grdSrc, src, FlagCol, QStringLiteral("0"));
    UpdateButtons();
}

void TfrmGet_Fields::btnRetireAllClick()
{
    for (int r = 0; r < grdDst->rowCount(); ++r) {
        SetCell(grdDst, r, NameCol, QString());
        SetCell(grdDst, r, TitleCol, QString());
    }
    // With the flags back at "0", the fields can be chosen again; the right list keeps its rows,
    // now empty.
    for (int r = 0; r < grdSrc->rowCount(); ++r)
        SetCell(grdSrc, r, FlagCol, QStringLiteral("0"));
    Count = 0;
    UpdateButtons();
}

void TfrmGet_Fields::moveDst(int step)
{
    const int r = grdDst->currentRow();
    const int other = r + step;
    if (r < 0 || other < 0 || other >= grdDst->rowCount())
        return;
    // An empty neighbour marks the end of the chosen fields. With three chosen, moving row 2 down
    // meets the empty row 3 and does nothing, so no gap can open.
    if (Cell(grdDst, r, NameCol).isEmpty() || Cell(grdDst, other, NameCol).isEmpty())
        return;
    // Swaps the hidden name along with the title, so that each title keeps its field.
    for (int col : {NameCol, TitleCol}) {
        const QString text = Cell(grdDst, r, col);
        SetCell(grdDst, r, col, Cell(grdDst, other, col));
        SetCell(grdDst, other, col, text);
    }
    // The selection follows the moved field, so repeated clicks carry the same one further.
    SelectRow(grdDst, other);
}

void TfrmGet_Fields::btnUpClick()
{
    moveDst(-1);
}

void TfrmGet_Fields::btnDownClick()
{
    moveDst(1);
}

void TfrmGet_Fields::btnOkClick()
{
    Fields = GridFields();
    for (int r = 0; r < grdDst->rowCount(); ++r) {
        // Skips the unused rows under the chosen ones. Name and title are added together, so the
        // same index in both lists means the same field.
        if (Cell(grdDst, r, TitleCol).trimmed().isEmpty())
            continue;
        Fields.names << Cell(grdDst, r, NameCol);
        Fields.titles << Cell(grdDst, r, TitleCol);
    }
    bool stored = false;
    {
        // The inner block ends the wait cursor's life before the dialog is closed.
        WaitCursor wait;
        stored = SaveListedGridLayout(*DM, CurrentUserName, Grid, ListedLook::Columns, Fields);
    }
    // If the layout was not stored, the dialog stays open with the choices as they are.
    if (stored)
        accept();
}
