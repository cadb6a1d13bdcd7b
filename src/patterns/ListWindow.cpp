/*
 * Shows the rows of one SQL statement in a grid and lets the user search, sort, open, delete,
 * print or pick one, as the description d directs. The constructor builds the widgets; the first
 * show runs FormShow, which reads the rows through OpenStatement. TListGrid turns keys into
 * signals that drive the typed filter, and RowDelegate paints the cells. The cursor of Rows() is
 * the state they share: CurrentId, the delete and the picked result read it, so it must stand on
 * the right row before the view is synchronised with it.
 */
#include "patterns/ListWindow.h"
#include "kernel/Later.h"
#include "rules/Documents.h"
#include "forms/WriteRights.h"

#include "ui/Command.h"
#include "ui/FigureColumns.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "kernel/db/Query.h"
#include "reports/frmRptDyn_List.h"
#include "ui/WindowLook.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>


// ---------------------------------------------------------------------------------------

RowDelegate::RowDelegate(QTableView *grid, DataSetModel *model)
    : QStyledItemDelegate(grid), m_grid(grid), m_model(model)
{
}

// The stripe is laid first and the Cells callback receives the look afterwards, so a list can
// replace the stripe's colour for a cell. Rows count from 0: the second, fourth and sixth visible
// rows are striped, whatever the sort or filter.
CellLook RowDelegate::LookOf(int visibleRow, int column) const
{
    CellLook look;
    if (Zebra.isValid() && visibleRow % 2 == 1)
        look.background = Zebra;
    if (Cells && column >= 0 && column < m_model->columnCount())
        Cells(m_model->dataSet(), visibleRow, m_model->visibleColumn(column).field, look);
    return look;
}

// Draws the cell itself from the look, so the focus frame and the style's own selection are not
// painted. Colours are chosen from the most particular to the most general: the cell's, then the
// list's, then the palette's.
void RowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const CellLook look = LookOf(index.row(), index.column());
    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette &pal = m_grid->palette();
    QColor background = look.background.isValid() ? look.background : pal.color(QPalette::Base);
    QColor text = look.text.isValid() ? look.text : pal.color(QPalette::Text);
    if (selected) {
        // The Active group is named outright, so the selected row keeps its strong colour when the
        // focus leaves the grid. The cell's own background is dropped here; only its selectedText
        // survives a selection.
        background = SelectionBackground.isValid() ? SelectionBackground : pal.color(QPalette::Active, QPalette::Highlight);
        text = look.selectedText.isValid() ? look.selectedText
               : SelectionText.isValid()   ? SelectionText
                                           : pal.color(QPalette::Active, QPalette::HighlightedText);
    }
    painter->save();
    painter->fillRect(opt.rect, background);
    QFont font = opt.font;
    if (look.bold)
        font.setBold(true);
    painter->setFont(font);
    painter->setPen(text);
    const QRect r = opt.rect.adjusted(TextIndent, WordWrap ? 2 : 0, -2, 0);
    int flags = int(opt.displayAlignment);
    // The vertical alignment is cleared before top is set, as two vertical flags together would
    // contradict each other; lines then fill the row from its upper edge.
    if (WordWrap)
        flags = (flags & ~Qt::AlignVertical_Mask) | Qt::AlignTop | Qt::TextWordWrap;
    painter->drawText(r, flags, opt.text.trimmed());
    painter->restore();
    if (WordWrap) {
        // A text wrapped over more lines than the row shows makes its row grow.
        const int textHeight = QFontMetrics(font).boundingRect(r, flags, opt.text.trimmed()).height();
        const int row = index.row();
        if (textHeight > m_grid->rowHeight(row)) {
            // A text 32 pixels high asks for a row of 35; one under 16 asks for 19, the grid's
            // default height.
            const int grown = textHeight < 16 ? 19 : textHeight + 3;
            QPointer<QTableView> grid = m_grid;
            // The height is changed after the paint, not during it, because resizing a row lays
            // the grid out and paints it again. By then the grid may be gone, the row filtered
            // out, or another cell of the row may have made it taller, hence the three tests; a
            // row only ever grows here.
            Later::Call(m_grid, [grid, row, grown] {
                if (grid && row < grid->model()->rowCount() && grid->rowHeight(row) < grown)
                    grid->setRowHeight(row, grown);
            });
        }
    }
}

// ---------------------------------------------------------------------------------------

TListGrid::TListGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control instead of walking through the cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(19);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
}

void TListGrid::keyPressEvent(QKeyEvent *e)
{
    // Shift is ignored so that capitals count as plain typing, and the keypad flag so that its
    // Enter and digits work like the others. Ctrl and Alt remain, and such combinations fall
    // through to the table.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        emit enterPressed();
        return;
    }
    if (e->key() == Qt::Key_Backspace && mods == Qt::NoModifier) {
        emit backspacePressed();
        return;
    }
    const QString text = e->text();
    // Taken before QTableView sees it, whose own keyboard search would otherwise move the current
    // row while the window filters.
    if (text.size() == 1 && text[0].isPrint() && (mods == Qt::NoModifier)) {
        emit charTyped(text[0]);
        return;
    }
    QTableView::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The searched column is found by its field name, without regard to case, so the mark follows
    // the field wherever the column stands.
    const bool searched = orientation == Qt::Horizontal && !SearchField.isEmpty() && SearchTitleColor.isValid()
                          && section >= 0 && section < columnCount()
                          && visibleColumn(section).field.compare(SearchField, Qt::CaseInsensitive) == 0;
    if (searched && role == Qt::ForegroundRole)
        return SearchTitleColor;
    if (searched && role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return DataSetModel::headerData(section, orientation, role);
}

// ---------------------------------------------------------------------------------------

void UsePeopleListManners(ListDescription &d)
{
    // A preset to apply to a description before its window is built or shown: it overwrites these
    // settings and leaves the others alone.
    d.sortable = false;
    d.zebra = QColor(245, 245, 245);
    d.selectionBackground = QColor(0, 0, 128);
    d.selectionText = Qt::white;
    d.enterOpensCard = false;
    d.writeRightToOpenCard = true;
    d.ctrlFCloses = false;
    d.editNeedsRowsOnceReadAgain = true;
}

DataSetColumn GridColumn(const QString &field, const QString &title, int width, Qt::Alignment alignment,
                         std::function<QString(const Field &)> format)
{
    DataSetColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.alignment = alignment;
    c.format = std::move(format);
    return c;
}


DataSetColumn AmountColumn(const QString &field, const QString &title, int width, int integerDigits)
{
    DataSetColumn c = GridColumn(field, title, width, Qt::AlignRight | Qt::AlignVCenter, AmountCellText);
    c.widest = WidestAmountText(integerDigits);
    return c;
}

DataSetColumn WholeNumberColumn(const QString &field, const QString &title, int width, int integerDigits,
                                Qt::Alignment alignment)
{
    DataSetColumn c = GridColumn(field, title, width, alignment, WholeNumberCellText);
    c.widest = WidestIntText(integerDigits);
    return c;
}

QString AmountCellText(const Field &f)
{
    return FormatAmount(f.asAmount());
}

QString WholeNumberCellText(const Field &f)
{
    return FormatIntAmount(f.asInteger());
}

bool ExtendsTypeAhead(QChar ch, bool blankAllowed)
{
    // Compares character codes: letters and the digits 1 to 9 pass, while 0 itself and lower codes
    // such as the hyphen or the full stop do not. TypeAheadChar lets 0 in separately, for lists
    // that ask for it.
    return ch.unicode() > u'0' || (blankAllowed && ch == u' ');
}

// ---------------------------------------------------------------------------------------

TListWindow::TListWindow(QWidget *owner, ListDescription description, QString *typeAheadText)
    : TBaseForm(owner), d(std::move(description)), m_typeAhead(typeAheadText ? typeAheadText : &m_ownTypeAhead)
{
    // A caller that lends its own typeAheadText keeps the typed filter beyond this window, and
    // that string must outlive the window; otherwise the text lives and dies with it.
    resize(d.size);
    setSizeGripEnabled(true);

    Grid = new TListGrid(this);
    Model = new ListModel(this);
    Model->attachView(Grid);
    Delegate = new RowDelegate(Grid, Model);
    Grid->setItemDelegate(Delegate);

    pnlSearch = new QWidget(this);
    pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    auto *searchRow = new QHBoxLayout(pnlSearch);
    searchRow->setContentsMargins(4, 2, 4, 2);
    searchRow->addWidget(new QLabel(QStringLiteral("Rechercher ...."), pnlSearch));
    edSearch = new QLineEdit(pnlSearch);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    searchRow->addWidget(edSearch, 1);
    pnlSearch->hide();

    pnlButtons = new QWidget(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    pnlSearch->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(4, 4, 4, 4);
    btnOk = NewButton(pnlButtons, QStringLiteral("btnOk"), QStringLiteral("OK"));
    btnEdit = NewButton(pnlButtons, QStringLiteral("btnModif"), QStringLiteral("Modifier"), QStringLiteral("Modifier les informations"));
    btnDelete = NewButton(pnlButtons, QStringLiteral("btnDelete"), QStringLiteral("Supprimer"),
                           QStringLiteral("Supprimer l'enregistrement courant"));
    btnPrint = NewButton(pnlButtons, QStringLiteral("btnPrint"), QStringLiteral("Imprimer"));
    btnMenu = NewButton(pnlButtons, QStringLiteral("btnMenu"), QStringLiteral("&Menu..."));
    btnClose = NewButton(pnlButtons, QStringLiteral("btnClose"), QStringLiteral("Fermer"), QStringLiteral("Quitter cet écran"));
    for (QPushButton *b : {btnOk, btnEdit, btnDelete, btnPrint, btnMenu})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    btnOk->hide();
    btnPrint->hide();

    PopMenu = new QMenu(this);
    PopMenu->setObjectName(QStringLiteral("PopMenu"));
    mnModif = NewMenuItem(PopMenu, QStringLiteral("mnModif"), QStringLiteral("Ajouter/Modifier"));
    mnDelete = NewMenuItem(PopMenu, QStringLiteral("mnDelete"), QStringLiteral("Supprimer l'enregistrement"));
    mnCancelFilter = NewMenuItem(PopMenu, QStringLiteral("mnCancelFilter"), QStringLiteral("Annuler le filtre"));
    mnPrintList = NewMenuItem(PopMenu, QStringLiteral("mnPrintList"), QStringLiteral("Imprimer le listing"));
    PopMenu->addSeparator();
    mnClose = NewMenuItem(PopMenu, QStringLiteral("mnClose"), QStringLiteral("Fermer"), QKeySequence(Qt::CTRL | Qt::Key_F));
    StatusBar = new TStatusPanels(this, d.panelWidths);

    StackPanels(this, {pnlButtons, pnlSearch, Grid, StatusBar}, Grid);

    connect(btnOk, &QPushButton::clicked, this, Command(this, &TListWindow::btnOkClick));
    connect(btnEdit, &QPushButton::clicked, this, Command(this, &TListWindow::btnModifClick));
    connect(btnDelete, &QPushButton::clicked, this, Command(this, &TListWindow::btnDeleteClick));
    connect(btnPrint, &QPushButton::clicked, this, Command(this, &TListWindow::mnPrintListClick));
    connect(btnMenu, &QPushButton::clicked, this, Command(this, &TListWindow::btnMenuClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(mnModif, &QAction::triggered, this, Command(this, &TListWindow::btnModifClick));
    connect(mnDelete, &QAction::triggered, this, Command(this, &TListWindow::btnDeleteClick));
    connect(mnCancelFilter, &QAction::triggered, this, Command(this, &TListWindow::CancelFilter));
    connect(mnPrintList, &QAction::triggered, this, Command(this, &TListWindow::mnPrintListClick));
    connect(mnClose, &QAction::triggered, this, &QDialog::close);
    connect(Grid, &QAbstractItemView::doubleClicked, this, Command([this] { GridDoubleClick(); }));
    connect(Grid, &TListGrid::enterPressed, this, Command([this] { GridEnter(); }));
    connect(Grid, &TListGrid::charTyped, this, [this](QChar ch) { RunCommand([&] { TypeAheadChar(ch); }); });
    connect(Grid, &TListGrid::backspacePressed, this, Command(this, &TListWindow::TypeAheadBackspace));
    // The section is checked against the model before its field is looked up, and the field is
    // copied out first because sorting reads the rows again.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (!d.sortable || section < 0 || section >= Model->columnCount())
            return;
        const QString field = Model->visibleColumn(section).field;
        RunCommand([&] { SortByField(field); });
    });

    // Returning true marks the key as handled. Escape is handled only while EscapeKey has
    // something to undo; F3 opens the search panel only on lists with a search box.
    Behaviour->shortCut = [this](QKeyEvent *e) {
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier)
            return EscapeKey();
        if (e->key() == Qt::Key_F3 && mods == Qt::NoModifier && d.searchBox) {
            pnlSearch->show();
            edSearch->setFocus();
            return true;
        }
        return false;
    };
    // Sets the columns before the one that gives way is laid below. FormShow applies the
    // description again, so that changes made in BeforeShow take effect.
    ApplyDescription();
    // Laid once, by the description the window is made with: the grid lays the column again
    // itself as its columns, its width and its scroll bars change.
    if (!d.givingWay.isEmpty())
        GiveRoomLeft(Grid, [this] { return Model->visibleColumnOf(d.givingWay); }, d.givingWayLeast);
    Behaviour->updateCommands = [this] { UpdateListButtons(); };
    Behaviour->formClose = [this] {
        if (d.keepsPosition)
            SaveFormPosition(this);
        // The chosen row is read from the dataset, so this has to come before the rows are closed.
        TakeResults(m_closing == QDialog::Accepted);
        Rows().close();
    };
}

TListWindow::~TListWindow() = default;

void TListWindow::ApplyDescription()
{
    setObjectName(d.name);
    setWindowTitle(d.caption);
    Grid->setObjectName(d.gridName);
    Model->SearchField = d.searchField;
    Model->SearchTitleColor = d.searchTitleColor;
    Model->setColumns(d.columns);
    Delegate->Zebra = d.zebra;
    Delegate->SelectionBackground = d.selectionBackground;
    Delegate->SelectionText = d.selectionText;
    Delegate->WordWrap = d.wordWrap;
    Delegate->Cells = d.cells;
    Grid->horizontalHeader()->setSectionsClickable(d.sortable);
    btnEdit->setObjectName(d.editButton);
    mnModif->setText(d.editCaption);
    btnMenu->setVisible(d.hasPopup);
    mnCancelFilter->setVisible(d.search != SearchKind::None);
    mnClose->setShortcut(d.ctrlFCloses ? QKeySequence(Qt::CTRL | Qt::Key_F) : QKeySequence());
    mnPrintList->setVisible(!d.printTitle.isEmpty() || d.printItemWithoutPrint);
    // This method runs more than once, and the test keeps the same menu from being attached again.
    if (d.hasPopup && AttachedPopupMenu(this) != PopMenu)
        AttachPopupMenu(this, PopMenu);
}

// Creates the two date boxes and hands them back through `from` and `to`; the button is the
// caller's and only moves into the panel. Connecting the controls and computing the total are left
// to the caller.
QLabel *TListWindow::AddPeriodPanel(QDateEdit *&from, QDateEdit *&to, QPushButton *button, const QString &totalName)
{
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(4, 4, 4, 4);
    from = NewDateBox(bottom, QStringLiteral("edDateD"));
    to = NewDateBox(bottom, QStringLiteral("edDateF"));
    button->setParent(bottom);
    // A sum over the period's rows.
    QLabel *total = NewFigureLabel(bottom, totalName, WidestAmountText(AmountDigits));
    total->setText(QStringLiteral("0.00"));
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    row->addWidget(new QLabel(QStringLiteral("Du :"), bottom));
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("Au :"), bottom));
    row->addWidget(to);
    row->addWidget(button);
    row->addStretch(1);
    row->addWidget(new QLabel(QStringLiteral("Total :"), bottom));
    row->addWidget(total);
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    // Placed just above the status bar, so the window's panels must already be stacked in their
    // vertical layout.
    layout->insertWidget(layout->indexOf(StatusBar), bottom);
    return total;
}

void TListWindow::showEvent(QShowEvent *e)
{
    TBaseForm::showEvent(e);
    if (!m_shown) {
        // Set before the window opens, as Qt sends a show event each time a hidden window comes
        // back, and the rows must not be opened again by it.
        m_shown = true;
        Behaviour->open([this] { FormShow(); });
    }
}

void TListWindow::resizeEvent(QResizeEvent *e)
{
    TBaseForm::resizeEvent(e);
}

void TListWindow::FormShow()
{
    BeforeShow();
    // Follows BeforeShow, where a derived list may still change d, and precedes the reading of the
    // rows, which the columns display.
    ApplyDescription();
    if (d.keepsPosition)
        RestoreFormPosition(this);
    // A list without a rights key is open to writing; otherwise the user's right decides.
    WriteAllowed = d.rightsKey.isEmpty() || HasWriteRight(d.rightsKey);
    StatusBar->setPanel(0, CurrentUserName);
    if (d.yearInPanel1)
        StatusBar->setPanel(1, QString::number(ExerciseYear));
    SearchFieldName = d.searchField;
    btnOk->setVisible(PickerMode);
    btnOk->setDefault(PickerMode);
    btnPrint->setVisible(false);
    OpenStatement(d.statement);
    // A SelectedId set before the show makes the list open on that row; a negative one means the
    // first row.
    if (SelectedId >= 0)
        Rows().locate(d.idField, SelectedId);
    else
        Rows().first();
    Model->syncViewToCursor();
    AfterShow();
    UpdateListButtons();
    Grid->setFocus();
}

void TListWindow::OpenWhere(const QString &condition, Order order, const RowKey &standOn)
{
    // Starts from the statement in force, so a sort chosen by the user survives a new condition,
    // unless the described order is asked for.
    ListStatement statement = m_statement;
    if (order == Order::Described)
        statement.order = d.statement.order;
    statement.condition = condition;
    OpenStatement(statement, standOn);
}

void TListWindow::OpenStatement(const ListStatement &statement, const RowKey &standOn)
{
    WaitCursor wait;
    // Kept so that a later sort or condition builds on what is really displayed.
    m_statement = statement;
    Query q(DM->db(), m_statement.text());
    for (auto it = SqlParams.cbegin(); it != SqlParams.cend(); ++it)
        if (q.hasParam(it.key()))
            q.setValue(it.key(), it.value());
    DataSet rows = q.open();
    rows.setKeyFields(d.idField);
    PrepareRows(rows);
    // The rows are moved into the model and `rows` must not be used after this. The typed filter
    // is then laid on the new rows, and the count comes last so that it follows the filter.
    Model->setDataSet(std::move(rows), standOn);
    ApplyTypeAheadFilter();
    ShowCount();
}

void TListWindow::ShowCount()
{
    if (!d.countText.isEmpty())
        StatusBar->setPanel(d.countPanel, QString::number(Rows().recordCount()) + d.countText);
}

// Gives 0 when no row is visible, and that 0 is what OpenCard receives on an empty list.
qint64 TListWindow::CurrentId()
{
    if (Rows().isEmpty())
        return 0;
    return Rows().field(d.idField).asInteger();
}

void TListWindow::UpdateListButtons()
{
    const bool hasRows = !Rows().isEmpty();
    const bool may = Behaviour->mayWrite();
    // Lists that never offer Modify keep it disabled themselves: this only takes it away,
    // and gives back what the list offered once the window has read its rows.
    if (!may && !m_editTaken) {
        m_editTaken = true;
        // Recorded only on the first pass without the right to write: a second pass would read the
        // buttons already disabled and lose what the list had offered.
        m_editOffered = {btnEdit->isEnabled(), mnModif->isEnabled()};
    } else if (may && m_editTaken) {
        m_editTaken = false;
        btnEdit->setEnabled(m_editOffered.first);
        mnModif->setEnabled(m_editOffered.second);
    }
    if (!may) {
        btnEdit->setEnabled(false);
        mnModif->setEnabled(false);
    }
    // Three conditions together: Behaviour allows writing now, the user holds the list's right,
    // and there is a row to delete.
    btnDelete->setEnabled(may && WriteAllowed && hasRows);
    mnDelete->setEnabled(btnDelete->isEnabled());
    mnPrintList->setEnabled((hasRows || d.printsEmptyList) && !d.printTitle.isEmpty());
}

// Reads the rows again and stands on `id`. A negative id, or one that is no longer among the rows,
// leads to the first row.
void TListWindow::ReloadAndLocate(qint64 id, bool recount)
{
    pnlButtons->setEnabled(false);
    Behaviour->refresh([this, id, recount] {
        WaitCursor wait;
        Model->refresh();
        if (id < 0 || !Rows().locate(d.idField, id))
            Rows().first();
        Model->syncViewToCursor();
        if (recount)
            ShowCount();
    });
    pnlButtons->setEnabled(true);
    // Comes before UpdateListButtons, which has the last word and disables the buttons again when
    // writing is not allowed.
    if (d.editNeedsRowsOnceReadAgain)
        OfferEdit(!Rows().isEmpty());
    UpdateListButtons();
}

void TListWindow::OfferEdit(bool on)
{
    if (m_editTaken) {
        // While the buttons are taken away, the offer is only noted; UpdateListButtons applies it
        // when writing becomes possible again.
        m_editOffered = {on, on};
        return;
    }
    btnEdit->setEnabled(on);
    mnModif->setEnabled(on);
}

void TListWindow::SortByField(const QString &field)
{
    const int column = Rows().fieldIndex(field);
    // A calculated field does not exist in the database, so the statement could not order by it.
    if (column < 0 || Rows().fieldDef(column).calculated)
        return;
    ListStatement sorted = m_statement;
    sorted.sortBy(field);
    // A click that leaves the statement as it was costs no new reading.
    if (sorted == m_statement)
        return;
    // Noted before the rows are replaced, so the user stays on the same record at its new place;
    // if it cannot be found, the first row is taken.
    const qint64 id = CurrentId();
    OpenStatement(sorted);
    if (!Rows().locate(d.idField, id))
        Rows().first();
    Model->syncViewToCursor();
    UpdateListButtons();
}

void TListWindow::ApplyTypeAheadFilter()
{
    if (d.search != SearchKind::TypeAhead)
        return;
    // Matches the beginning of the field without regard to case: typing "al" keeps "Alger" and
    // "ALMA" but not "Oral". An empty text removes the filter.
    const QString text = TypeAheadText().toUpper();
    if (text.isEmpty()) {
        if (Rows().filtered())
            Model->setFilter(nullptr);
    } else {
        const QString field = SearchFieldName;
        // The text and the field name are captured by value because the model keeps the filter
        // after this method returns.
        Model->setFilter([text, field](const RowRef &row) {
            return row.field(field).asString().left(text.size()).toUpper() == text;
        });
    }
    if (d.filterInStatusBar) {
        StatusBar->setPanel(3, text.isEmpty() ? QString() : QStringLiteral("Filtre ..."));
        StatusBar->setPanel(4, TypeAheadText());
    }
    if (d.typedTextPanel >= 0)
        StatusBar->setPanel(d.typedTextPanel, TypeAheadText());
    // A panel opened by hand stays visible on a list with a search box; otherwise it shows only
    // while there is typed text and the list displays its filter there.
    pnlSearch->setVisible((d.filterInSearchPanel && !TypeAheadText().isEmpty()) || (pnlSearch->isVisible() && d.searchBox));
}

void TListWindow::TypeAheadChar(QChar ch)
{
    // A 0 is refused by ExtendsTypeAhead and accepted only through zeroExtendsSearch, so by
    // default it is dropped without touching the filter.
    if (d.search != SearchKind::TypeAhead
        || !(ExtendsTypeAhead(ch, d.blankExtendsSearch) || (d.zeroExtendsSearch && ch == u'0')))
        return;
    TypeAheadText() += ch;
    ApplyTypeAheadFilter();
    edSearch->setText(TypeAheadText());
    ShowCount();
    UpdateListButtons();
}

void TListWindow::TypeAheadBackspace()
{
    if (d.search != SearchKind::TypeAhead || TypeAheadText().isEmpty())
        return;
    TypeAheadText().chop(1);
    ApplyTypeAheadFilter();
    edSearch->setText(TypeAheadText());
    ShowCount();
    UpdateListButtons();
}

void TListWindow::CancelFilter()
{
    TypeAheadText().clear();
    edSearch->clear();
    // Hidden before the filter is applied again, since ApplyTypeAheadFilter keeps a visible panel
    // open on a list with a search box.
    pnlSearch->hide();
    ApplyTypeAheadFilter();
    ShowCount();
    UpdateListButtons();
}

// Undoes one thing at a time: the first press clears the typed text and the panel with it; with no
// text, a press closes an open panel. False means nothing was left to undo.
bool TListWindow::EscapeKey()
{
    if (d.search == SearchKind::None)
        return false;
    if (!TypeAheadText().isEmpty()) {
        CancelFilter();
        return true;
    }
    if (pnlSearch->isVisible()) {
        pnlSearch->hide();
        Grid->setFocus();
        return true;
    }
    return false;
}

void TListWindow::btnModifClick()
{
    if (d.writeRightToOpenCard && !WriteAllowed) {
        DenyWrite();
        return;
    }
    // OpenCard returns the key to stand on afterwards, which lets a derived list end on a record
    // just created. This class opens nothing and returns the same key.
    ReloadAndLocate(OpenCard(CurrentId()), d.recountAfterCard);
}

qint64 TListWindow::OpenCard(qint64 id)
{
    return id;
}

QString TListWindow::UsageMessage(qint64 id)
{
    return d.deleteRule.UsageMessage(id);
}

bool TListWindow::ConfirmDelete()
{
    return d.deleteRule.Confirm();
}

void TListWindow::DeleteRow(qint64 id)
{
    // The values to compare come from the current row, not from `id`, so the cursor must still
    // stand on the row being deleted.
    d.deleteRule.Delete(id, RowAsRead::of(Rows(), d.deleteRule.comparedColumns));
}

void TListWindow::btnDeleteClick()
{
    if (!WriteAllowed) {
        DenyWrite();
        return;
    }
    if (Rows().isEmpty()) {
        // The question is asked for its own sake: there is no row, so the answer changes nothing.
        if (d.emptyListDeleteAsks)
            ConfirmDelete();
        return;
    }
    // Its destructor brings the buttons up to date on each way out from here, whether refused,
    // declined, finished or left by an exception.
    struct Restore {
        TListWindow *w;
        ~Restore() { w->UpdateListButtons(); }
    } restore{this};
    const qint64 id = CurrentId();
    QString inUse;
    {
        // The inner block ends the wait cursor before a message or a question appears.
        WaitCursor wait;
        inUse = UsageMessage(id);
    }
    if (!inUse.isEmpty()) {
        if (!d.deleteRule.refusesSilently)
            ShowInfo(inUse);
        return;
    }
    if (!ConfirmDelete())
        return;
    {
        WaitCursor wait;
        DeleteRow(id);
    }
    // Runs whether or not the delete was stored, so the list shows what the table now holds, from
    // its first row.
    ReloadAndLocate(-1);
}

void TListWindow::mnPrintListClick()
{
    if (d.printTitle.isEmpty() || (Rows().isEmpty() && !d.printsEmptyList))
        return;
    PrintGridListing(this, Grid, d.printTitle);
}

void TListWindow::btnMenuClick()
{
    PopUpUnder(btnMenu, PopMenu);
}

void TListWindow::btnOkClick()
{
    accept();
}

void TListWindow::GridDoubleClick()
{
    if (PickerMode)
        btnOkClick();
    else
        btnModifClick();
}

void TListWindow::GridEnter()
{
    // In a picker, Enter chooses the row only while OK is visible, enabled and the default button;
    // failing that, it may open the card like an ordinary list.
    if (PickerMode && btnOk->isVisible() && btnOk->isEnabled() && btnOk->isDefault())
        btnOkClick();
    else if (d.enterOpensCard)
        btnModifClick();
}

void TListWindow::TakeResults(bool ok)
{
    // OK on an empty list chooses no row: identifier 0 and no label; a cancel gives -1.
    if (ok && !Rows().isEmpty()) {
        SelectedId = Rows().field(d.idField).asInteger();
        SelectedLabel = d.labelField.isEmpty() ? QString() : Rows().field(d.labelField).asString();
    } else {
        SelectedId = ok ? 0 : -1;
        SelectedLabel.clear();
    }
}

void TListWindow::done(int r)
{
    // Noted before the base closes the window, because formClose reads it to tell an accepted
    // choice from a cancel.
    m_closing = r;
    TBaseForm::done(r);
}
