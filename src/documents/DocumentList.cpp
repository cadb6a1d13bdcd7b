/*
 * Shows a list of documents in a grid with a period, a filter dialog, type-ahead on the partner's
 * name, sorting and a total. The list's kind supplies the texts, table names and SQL pieces; from
 * these a statement is kept whose condition or order changes before Reopen reads it again. A
 * change of condition goes through Reopen and then ShowTotal, in that order, because Reopen
 * records which condition is to be counted and ShowTotal tries to get that count in the same query
 * as the sum. BindListParams serves the list, count and total queries alike, so the parameters
 * must match the condition in use.
 */
#include "documents/DocumentList.h"
#include "forms/WriteRights.h"
#include "kernel/Clock.h"

#include "ui/Colors.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "reports/frmRptListFact.h"
#include "kernel/Globals.h"
#include "forms/GridLayouts.h"
#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "documents/frmFilterFact.h"
#include "patterns/ListWindow.h"
#include "ui/WindowLook.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The name prefix is also looked for with its letters a to z in capitals; accented letters
// stay as typed, so "é" finds "éclair" and not "Éden".
QString UpperAToZ(const QString &text)
{
    // Works on a copy, because the text as typed is searched for too: "dupré" becomes "DUPRé".
    QString upper = text;
    for (QChar &c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - u'a' + u'A');
    return upper;
}

} // namespace

DataSetColumn DocumentTotalColumn(const QTableView *grid, int width)
{
    DataSetColumn total = AmountColumn(QStringLiteral("TOT"), QStringLiteral("Total T.T.C"), width);
    // Starts from the grid's own font, so the total differs from the other columns in weight
    // alone.
    QFont bold = grid->font();
    bold.setBold(true);
    total.font = bold;
    return total;
}

// Only totals strictly below zero are marked. The text colour set here replaces the one chosen
// from the payment mode, so this must run after that choice.
void PaintNegativeTotalRow(const DataSet &rows, int row, CellLook &look)
{
    if (rows.fieldAt(row, QStringLiteral("TOT")).asAmount() < Amount()) {
        look.text = TColorToQColor(clWindowText);
        look.background = QColor(251, 231, 170);
    }
}

TDocumentList::TDocumentList(QWidget *owner, const DocumentListKind &kind) : TBaseForm(owner), m_kind(kind), m_tables(TablesOf(kind.kind))
{
    resize(720, 480);
    PeriodEnd = Today();

    auto *top = new QWidget(this);
    auto *tools = new QHBoxLayout(top);
    tools->setContentsMargins(2, 2, 2, 2);
    edSearch = new QLineEdit(top);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setFixedWidth(80);
    // The label is created with the widest amount text as its sample, so that its width suits
    // large totals before the first one is known.
    lTotFact = NewFigureLabel(top, QStringLiteral("lTotFact"), QStringLiteral("Total :  ") + WidestAmountText(AmountDigits));
    lTotFact->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lTotFact->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
    btnMenu = NewButton(top, QStringLiteral("btnMenu"), QStringLiteral("Menu"), QStringLiteral("Afficher un menu contextuel"));
    btnFilter = NewButton(top, QStringLiteral("btnFilter"), QStringLiteral("Filtrer"));
    btnPrint = NewButton(top, QStringLiteral("btnPrint"), QStringLiteral("Imprimer"), QStringLiteral("Imprimer le listing"));
    btnEdit = NewButton(top, QStringLiteral("btnEdit"), QStringLiteral("Modifier"), QStringLiteral("Modifier les informations"));
    btnClose = NewButton(top, QStringLiteral("btnClose"), QStringLiteral("Fermer"));
    auto *searchCaption = new QLabel(QStringLiteral("Chercher"), top);
    // The same widgets are laid out in one of two orders. In both, the total has the stretch
    // factor and takes up the spare width.
    if (m_kind.commandsLead()) {
        for (QWidget *w : {static_cast<QWidget *>(btnEdit), static_cast<QWidget *>(btnFilter),
                           static_cast<QWidget *>(btnPrint), static_cast<QWidget *>(searchCaption),
                           static_cast<QWidget *>(edSearch)})
            tools->addWidget(w);
        tools->addWidget(lTotFact, 1);
        tools->addWidget(btnMenu);
        tools->addWidget(btnClose);
    } else {
        tools->addWidget(searchCaption);
        tools->addWidget(edSearch);
        tools->addWidget(lTotFact, 1);
        for (QPushButton *b : {btnMenu, btnFilter, btnPrint, btnEdit, btnClose})
            tools->addWidget(b);
    }

    Grid = new TListGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    qFent = new DataSetModel(this);
    // NOM and LMP are not read by the list's statement: Reopen adds them to the rows as a lookup
    // and a calculated field. The two layouts differ in widths and in the alignment of the date.
    if (m_kind.commandsLead())
        qFent->setColumns({GridColumn(QStringLiteral("NOFACT"), QStringLiteral("No Fact."), 60, Qt::AlignCenter),
                           GridColumn(QStringLiteral("DFACT"), QStringLiteral("Date"), 83, Qt::AlignCenter),
                           GridColumn(QStringLiteral("NOM"), m_kind.partnerTitle, 222), DocumentTotalColumn(Grid, 107),
                           GridColumn(QStringLiteral("LMP"), QStringLiteral("Paiement"), 106)});
    else
        qFent->setColumns({GridColumn(QStringLiteral("NOFACT"), QStringLiteral("No Fact."), 80, Qt::AlignCenter),
                           GridColumn(QStringLiteral("DFACT"), QStringLiteral("Date"), 90),
                           GridColumn(QStringLiteral("NOM"), m_kind.partnerTitle, 222), DocumentTotalColumn(Grid, 130),
                           GridColumn(QStringLiteral("LMP"), QStringLiteral("Paiement"), 90)});
    Grid->setModel(qFent);
    qFent->attachView(Grid);
    Painter = new RowDelegate(Grid, qFent);
    // Colours a row by payment mode: "0" is black, "1" and "3" are green, other values are red.
    // Rows without an MP field count as "0". The negative-total check comes last so that its
    // colours win.
    Painter->Cells = [](const DataSet &rows, int row, const QString &, CellLook &look) {
        const QString mode = rows.hasField(QStringLiteral("MP")) ? rows.fieldAt(row, QStringLiteral("MP")).asString()
                                                                  : QStringLiteral("0");
        look.text = mode == QLatin1String("0")                                   ? QColor(Qt::black)
                    : (mode == QLatin1String("1") || mode == QLatin1String("3")) ? TColorToQColor(clGreen)
                                                                                 : QColor(Qt::red);
        PaintNegativeTotalRow(rows, row, look);
    };
    Grid->setItemDelegate(Painter);

    PopMenu = new QMenu(this);
    mnEdit = NewMenuItem(PopMenu, QStringLiteral("mnEdit"), m_kind.editCaption);
    mnPartner = NewMenuItem(PopMenu, QStringLiteral("mnPartner"), m_kind.partnerCaption);
    if (m_kind.commandsLead())
        PopMenu->addSeparator();
    mnFilter = NewMenuItem(PopMenu, QStringLiteral("mnFilter"), QStringLiteral("Filtrer"));
    mnCancelFilter = NewMenuItem(PopMenu, QStringLiteral("mnCancelFilter"), QStringLiteral("Annuler le filtre"));
    if (m_kind.commandsLead())
        PopMenu->addSeparator();
    mnPrint = NewMenuItem(PopMenu, QStringLiteral("mnPrint"), QStringLiteral("&Imprimer"));
    PopMenu->addSeparator();
    Fermer1 = NewMenuItem(PopMenu, QStringLiteral("Fermer1"), QStringLiteral("Fermer"));
    AttachPopupMenu(Grid, PopMenu);

    // The panels are, in order, the user's name, the row count, the exercise year and the text
    // typed ahead. Other methods address them by these positions, 0 to 3.
    stBar = new TStatusPanels(this, m_kind.commandsLead() ? QList<int>{100, 200, 60, 300} : QList<int>{120, 110, 60, 150});
    stBar->setObjectName(QStringLiteral("stBar"));

    auto *layout = new QVBoxLayout(this);
    // The window is never narrower than its tool row: a total shows whole, never under a button.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(top);
    layout->addWidget(Grid, 1);
    layout->addWidget(stBar);

    connect(btnMenu, &QPushButton::clicked, this, [this] { PopUpUnder(btnMenu, PopMenu); });
    connect(btnFilter, &QPushButton::clicked, this, Command(this, &TDocumentList::btnFilterClick));
    connect(mnFilter, &QAction::triggered, this, Command(this, &TDocumentList::btnFilterClick));
    connect(mnCancelFilter, &QAction::triggered, this, Command(this, &TDocumentList::mnCancelFilterClick));
    // The button, the menu item, a double click and Enter share one handler, so a change to it
    // affects these four ways of opening a document.
    connect(btnEdit, &QPushButton::clicked, this, Command(this, &TDocumentList::btnEditClick));
    connect(mnEdit, &QAction::triggered, this, Command(this, &TDocumentList::btnEditClick));
    connect(Grid, &QAbstractItemView::doubleClicked, this, Command(this, &TDocumentList::btnEditClick));
    connect(Grid, &TListGrid::enterPressed, this, Command(this, &TDocumentList::btnEditClick));
    // This handler takes an argument, so it is wrapped in RunCommand by a lambda; the handlers
    // without arguments go through Command.
    connect(Grid, &TListGrid::charTyped, this,
            [this](QChar ch) { RunCommand([&] { GridKeyPress(ch); }); });
    connect(Grid, &TListGrid::backspacePressed, this, Command(this, &TDocumentList::TypeAheadBackspace));
    connect(mnPartner, &QAction::triggered, this, Command(this, &TDocumentList::mnPartnerClick));
    connect(btnPrint, &QPushButton::clicked, this, Command(this, &TDocumentList::btnPrintClick));
    connect(mnPrint, &QAction::triggered, this, Command(this, &TDocumentList::btnPrintClick));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(Fermer1, &QAction::triggered, this, &QWidget::close);
    connect(edSearch, &QLineEdit::textChanged, this, Command(this, &TDocumentList::edSearchChange));
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { RunCommand([&] { GridTitleClick(column); }); });

    // A kind with no listing title has no listing to print. The menu item is handled in
    // UpdateCommands, since it may carry a submenu.
    btnPrint->setEnabled(!m_kind.listingTitle.isEmpty());

    // Escape has two stages, so the default closing is switched off. While text is typed ahead,
    // the first press drops it and reads the list again; with no text left, the next press closes
    // the window.
    Behaviour->escapeCloses = false;
    Behaviour->bindKey(QKeySequence(Qt::Key_Escape), [this] {
        if (TypeAheadText.isEmpty()) {
            close();
            return;
        }
        TypeAheadText.clear();
        ApplyFilter();
        stBar->setPanel(3, QString());
    });
    BindCalculatorAndCalendarKeys(Behaviour);
    Behaviour->formShow = [this] { FormShow(); };
    // Only the opening command follows the write state here: the rest of the update
    // counts rows, which a failed opening could not read.
    Behaviour->updateCommands = [this] { UpdateEditCommands(); };
    Behaviour->formClose = [this] {
        SaveFormPosition(this);
        // The rows go first: the layout's commit would read the rest of them.
        qFent->setDataSet(DataSet());
        RunCommand([this] { SaveGridLayout(*DM, CurrentUserName, Grid); });
    };
}

// Builds the statement from the kind each time the window is shown, then reads the rows and the
// total. The rows use OpeningCondition and the total uses PeriodCondition, so the two may cover
// different invoices at first; ShowTotal allows for that.
void TDocumentList::FormShow()
{
    WriteAllowed = HasWriteRight(m_kind.rightsKey);
    m_params.clear();
    QString columns = m_kind.columns;
    // The kind's column list names the partner column ID_CLIENT; replacing it with the real name
    // lets the same list serve tables that call it something else.
    columns.replace(QStringLiteral("ID_CLIENT"), m_tables.partner);
    // The total expression is appended directly, so the kind's column list must end with its own
    // separating comma.
    m_statement.select = QStringLiteral("SELECT ") + columns + m_kind.total + QStringLiteral(" AS TOT FROM ") + m_tables.header;
    m_statement.condition = OpeningCondition();
    Reopen();
    ShowTotal(PeriodCondition());
    stBar->setPanel(0, CurrentUserName);
    stBar->setPanel(2, QString::number(ExerciseYear));
}

void TDocumentList::BindListParams(Query &q) const
{
    // A condition may or may not mention the period, so parameters are set only where the
    // statement has them. DATE_D and DATE_F go together: a condition that uses the first must use
    // the second.
    if (q.hasParam(QStringLiteral("DATE_D"))) {
        q.setParam(QStringLiteral("DATE_D"), PeriodStart);
        q.setParam(QStringLiteral("DATE_F"), PeriodEnd);
    }
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        if (q.hasParam(it.key()))
            q.setValue(it.key(), it.value());
}

void TDocumentList::Reopen(RowCount rowCount)
{
    WaitCursor wait;
    Query q(DM->db(), m_statement.text());
    BindListParams(q);
    // The grid reads the rows as it scrolls. The server counts them for the status bar,
    // in the total's pass over the table when the total covers the same rows.
    // Ordered by the invoice's key after the list's order, so that rows of the same date or
    // partner come back in one sequence if the list has to read again.
    DataSet rows = q.openInBlocks(QStringLiteral("ID_FACT"));
    // Remembers the condition whose rows need counting and marks the old count as stale. The text
    // is simplified so that ShowTotal can compare conditions without being misled by spacing. A
    // caller that changes only the order passes Keep and spares the server a count.
    if (rowCount == RowCount::Recount) {
        m_countedCondition = m_statement.condition.simplified();
        m_rowCountKnown = false;
    }
    // The names are read once per opening and matched on the client, so the list's statement needs
    // no join and its conditions can use plain column names.
    const DataSet partners = Query(DM->db(), QStringLiteral("SELECT ") + m_tables.partner + QStringLiteral(",  NOM FROM ")
                                                 + m_kind.partnerTable).open();
    rows.addLookupField(QStringLiteral("NOM"), m_tables.partner, partners, m_tables.partner,
                        QStringLiteral("NOM"));
    if (rows.hasField(QStringLiteral("MP"))) {
        rows.addCalculatedField(QStringLiteral("LMP"), FieldKind::Text, [](const RowRef &r) {
            const QString mode = r.field(QStringLiteral("MP")).asString();
            const int index = mode.toInt();
            return QVariant(IsNumeric(mode) && index >= 0 && index < PaymentModeNames.size() ? PaymentModeNames[index]
                                                                                            : QStringLiteral("???"));
        });
    }
    // The added fields must be in place before the rows are moved to the model, and `rows` must
    // not be used after this line.
    qFent->setDataSet(std::move(rows));
    qFent->dataSet().first();
    qFent->syncViewToCursor();
}

void TDocumentList::UpdateEditCommands()
{
    btnEdit->setEnabled(Behaviour->mayWrite());
    // The menu item copies the button's state, so the two cannot disagree.
    mnEdit->setEnabled(btnEdit->isEnabled());
}

void TDocumentList::UpdateCommands()
{
    UpdateEditCommands();
    const bool rows = !qFent->dataSet().isEmpty();
    // Reached with an unknown count only when ShowTotal could not obtain it along with the sum;
    // otherwise no extra query is made.
    if (!m_rowCountKnown)
        CountRows();
    stBar->setPanel(1, QString::number(m_rowCount) + m_kind.countWord);
    // An empty list has nothing to narrow down, so this item is disabled. mnCancelFilter is left
    // as it is, which keeps a way back from a filter that matched nothing.
    mnFilter->setEnabled(rows);
    // A print submenu holds its own commands, each enabled or not.
    mnPrint->setEnabled(rows && (btnPrint->isEnabled() || mnPrint->menu()));
}

void TDocumentList::ApplyFilter()
{
    Behaviour->refresh([this] { ReadFiltered(); });
}

// Builds the condition afresh from the period, the dialog's choices and the typed text, so that
// earlier filters do not pile up. Each part is appended with AND, which means PeriodCondition must
// never be empty when another part follows.
void TDocumentList::ReadFiltered()
{
    WaitCursor wait;
    // The old total is removed first: if the reading fails, no figure remains that belongs to
    // another filter.
    lTotFact->clear();
    m_params.clear();
    QString w = PeriodCondition();
    if (FilterPartnerId != -1)
        w += QStringLiteral(" AND (") + m_tables.partner + QStringLiteral("=") + QString::number(FilterPartnerId) + QStringLiteral(")");
    // 255 means no choice of mode. Values above 3 select on AVOIR=-1 instead of a payment mode; 0
    // to 3 are compared with MP as text, for example MP='2'.
    if (FilterMode != 255) {
        if (FilterMode > 3)
            w += QStringLiteral(" AND (AVOIR=-1)");
        else
            w += QStringLiteral(" AND (MP='") + QString::number(FilterMode) + QStringLiteral("')");
    }
    // A bound of zero means no bound, so each limit is applied only when positive and the two work
    // independently.
    if (FilterAmountMin > Amount())
        w += QStringLiteral(" AND (") + FilteredTotal() + QStringLiteral(">=") + FilterAmountMin.toString() + QStringLiteral(")");
    if (FilterAmountMax > Amount())
        w += QStringLiteral(" AND (") + FilteredTotal() + QStringLiteral("<=") + FilterAmountMax.toString() + QStringLiteral(")");
    if (!TypeAheadText.isEmpty()) {
        // The typed text goes to the server as values, never into the statement.
        w += QStringLiteral(" AND ") + m_tables.partner + QStringLiteral(" IN (SELECT ") + m_tables.partner
             + QStringLiteral(" FROM ") + m_kind.partnerTable
             + QStringLiteral("      WHERE NOM STARTING WITH :NOM_TYPED      OR NOM STARTING WITH :NOM_UPPER)");
        // The search covers the text as typed and in capitals: "dup" finds names starting with
        // "dup" or "DUP", but not "Dup".
        m_params.insert(QStringLiteral("NOM_TYPED"), TypeAheadText);
        m_params.insert(QStringLiteral("NOM_UPPER"), UpperAToZ(TypeAheadText));
    }
    m_statement.condition = w;
    Reopen();
    // The same condition as the list's, so ShowTotal can sum and count in a single pass.
    ShowTotal(w);
}

// Counts by the condition recorded at the last recount, not by the one the total uses. It is the
// fallback for an opening condition that is not empty and differs from the total's.
void TDocumentList::CountRows()
{
    const ListStatement counted{QStringLiteral("SELECT COUNT(*) AS N FROM ") + m_tables.header, m_countedCondition, QString()};
    Query count(DM->db(), counted.text());
    BindListParams(count);
    m_rowCount = int(count.open().field(QStringLiteral("N")).asInteger());
    m_rowCountKnown = true;
}

void TDocumentList::ShowTotal(const QString &condition)
{
    // One pass over the invoices gives the total and, when the list's rows are still to be
    // counted, their count: the list holds the rows of the total, or every row of the table.
    const QString table = QStringLiteral(" FROM ") + m_tables.header;
    const QString predicate = condition.simplified();
    // SameRows adds a COUNT to the sum, since both cover the same rows. WholeTable applies when
    // the list has no condition but the total has one: all rows are counted while a CASE restricts
    // the sum. Separate asks for the sum alone and leaves a missing count to CountRows.
    enum { Separate, SameRows, WholeTable } count = Separate;
    if (!m_rowCountKnown && predicate == m_countedCondition)
        count = SameRows;
    else if (!m_rowCountKnown && m_countedCondition.isEmpty() && !predicate.isEmpty())
        count = WholeTable;
    ListStatement totals;
    if (count == WholeTable)
        totals.select = QStringLiteral("SELECT SUM(CASE WHEN ") + predicate + QStringLiteral(" THEN ") + m_kind.total
                        + QStringLiteral(" END) AS TOTFACT, COUNT(*) AS N") + table;
    else
        totals = {QStringLiteral("SELECT SUM") + m_kind.total + QStringLiteral(" AS TOTFACT")
                      + (count == SameRows ? QStringLiteral(", COUNT(*) AS N") : QString()) + table,
                  predicate, QString()};
    Query q(DM->db(), totals.text());
    BindListParams(q);
    const DataSet sum = q.open();
    // The count must be stored before UpdateCommands runs below, or that call would query the
    // server for it again.
    if (count != Separate) {
        m_rowCount = int(sum.field(QStringLiteral("N")).asInteger());
        m_rowCountKnown = true;
    }
    lTotFact->setText(QStringLiteral("Total :  ") + FormatAmount(sum.field(QStringLiteral("TOTFACT")).asAmount()).trimmed());
    UpdateCommands();
}

// The dialog starts from the current filter, and its values are copied back only when it is
// accepted, so cancelling leaves both the filter and the list alone. Text typed ahead stays in
// force, because ApplyFilter adds it to the new choices.
void TDocumentList::btnFilterClick()
{
    TfrmFilterFact filter(this);
    filter.DocKind = m_kind.filterKind;
    filter.PartnerId = FilterPartnerId;
    filter.PartnerName = FilterPartnerName;
    filter.PayModeIndex = FilterMode;
    filter.AmountMin = FilterAmountMin;
    filter.AmountMax = FilterAmountMax;
    filter.DateFrom = FilterDialogStart();
    filter.DateTo = PeriodEnd;
    if (Modal::exec(&filter) != QDialog::Accepted)
        return;
    FilterPartnerId = filter.PartnerId;
    FilterPartnerName = filter.PartnerName;
    FilterMode = filter.PayModeIndex;
    FilterAmountMin = filter.AmountMin;
    FilterAmountMax = filter.AmountMax;
    PeriodStart = filter.DateFrom;
    PeriodEnd = filter.DateTo;
    ApplyFilter();
}

// Goes back to the period alone. The parameters are cleared because the condition no longer names
// them. The dialog's choices are kept in their members, so the dialog opens with them next time.
void TDocumentList::mnCancelFilterClick()
{
    m_params.clear();
    m_statement.condition = PeriodCondition();
    Reopen();
    ShowTotal(m_statement.condition);
}

void TDocumentList::btnEditClick()
{
    DataSet &rows = qFent->dataSet();
    // The key is taken before the document opens, since Reopen puts the cursor back on the first
    // row. An empty list passes -1.
    const qint64 id = rows.isEmpty() ? -1 : rows.field(QStringLiteral("ID_FACT")).asInteger();
    const bool signed_ = !rows.isEmpty() && rows.hasField(QStringLiteral("AVOIR"));
    // The second argument is the row's AVOIR value, or 1 when the list is empty or has no such
    // field. A result of false means there is nothing to read again.
    if (!OpenDocument(id, signed_ ? int(rows.field(QStringLiteral("AVOIR")).asInteger()) : 1))
        return;
    // Painting is off during the re-read, so the jump to the first row and back to the edited one
    // is not seen.
    Grid->setUpdatesEnabled(false);
    Behaviour->refresh([this, id] {
        Reopen();
        qFent->dataSet().locate(QStringLiteral("ID_FACT"), id);
        qFent->syncViewToCursor();
        ShowTotal(TotalAfterEditCondition());
    });
    Grid->setUpdatesEnabled(true);
}

// The partner's key is taken from the current row, so an empty list has no card to open.
void TDocumentList::mnPartnerClick()
{
    if (qFent->dataSet().isEmpty())
        return;
    OpenPartnerCard(qFent->dataSet().field(m_tables.partner).asInteger());
}

void TDocumentList::btnPrintClick()
{
    // Repeated here because the button's disabled state does not cover the menu item, which leads
    // to the same handler.
    if (m_kind.listingTitle.isEmpty())
        return;
    // The list as shown, in its order and under its filter; an empty one prints its
    // heading and zero totals.
    TfrmRptListFact report;
    report.lTitle->caption = m_kind.listingTitle;
    // The report walks the grid's own data set and not a copy, so moving through its rows moves
    // the cursor the grid uses.
    report.InvoiceData = &qFent->dataSet();
    report.Kind = m_kind.kind;
    report.FirstDay = PeriodStart;
    report.LastDay = PeriodEnd;
    report.PeriodText = QStringLiteral("Période du ") + DateToStr(PeriodStart) + QStringLiteral("  au ") + DateToStr(PeriodEnd);
    report.RptListFact->Preview();
}

// Runs on each change of the text and moves to an invoice whose number begins with it; the list is
// not filtered. Clearing the box leaves the current row where it is.
void TDocumentList::edSearchChange()
{
    if (edSearch->text().isEmpty())
        return;
    // The box is read-only during the search, so the text cannot be edited until the row is found;
    // the focus then returns to it for the next character.
    edSearch->setReadOnly(true);
    qFent->dataSet().locate(QStringLiteral("NOFACT"), edSearch->text(), LocatePartialKey);
    qFent->syncViewToCursor();
    edSearch->setReadOnly(false);
    edSearch->setFocus();
}

void TDocumentList::GridKeyPress(QChar ch)
{
    // Everything from '0' upwards is accepted, which takes in digits and letters, accented ones
    // included. Of the characters below it only the point, the asterisk and the blank pass; a
    // hyphen or an apostrophe is ignored.
    if (!(ch == QLatin1Char('.') || ch == QLatin1Char('*') || ch == QLatin1Char(' ') || ch >= QLatin1Char('0')))
        return;
    TypeAheadText += ch;
    ApplyFilter();
    stBar->setPanel(3, TypeAheadText);
}

void TDocumentList::TypeAheadBackspace()
{
    if (TypeAheadText.isEmpty())
        return;
    // Removing the last remaining character leaves the text empty, and ReadFiltered then drops the
    // name test altogether.
    TypeAheadText.chop(1);
    ApplyFilter();
    stBar->setPanel(3, TypeAheadText);
}

void TDocumentList::GridTitleClick(int column)
{
    if (column < 0 || column >= qFent->columnCount())
        return;
    QString term = qFent->visibleColumn(column).field.toUpper();
    // NOM and LMP exist only in the client's rows, so the server sorts by the columns behind them.
    // A click on the partner title therefore orders by the partner's key, not alphabetically by
    // name.
    if (term == QLatin1String("NOM"))
        term = m_tables.partner;
    else if (term == QLatin1String("LMP"))
        term = QStringLiteral("MP");
    // Sorting reads the list again from its first row, so the current invoice is remembered by key
    // and found again afterwards.
    const qint64 id = qFent->dataSet().isEmpty() ? -1 : qFent->dataSet().field(QStringLiteral("ID_FACT")).asInteger();
    m_statement.sortBy(term);
    // A new order leaves the set of rows unchanged, so the known count is kept and the total is
    // not computed again.
    Reopen(RowCount::Keep);
    qFent->dataSet().locate(QStringLiteral("ID_FACT"), id);
    qFent->syncViewToCursor();
}
