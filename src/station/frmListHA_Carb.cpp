/*
 * Lists the fuel purchase invoices of a period and their total, and rebuilds its SQL text each
 * time the filter, the typed supplier name or the sort changes. The statement last run stays in
 * m_sql; Head() and Order() cut it back into its select and its sort, so a new condition can be
 * placed between them. Reopen() runs the statement and adds the supplier and payment names on the
 * client, while ShowTotal() sums on the server and then refreshes the commands. Both bind the
 * period and the values in m_params, so these must be set before either is called.
 */
#include "station/frmListHA_Carb.h"

#include "core/Colors.h"
#include "core/Command.h"
#include "core/DataModule.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/GridLayouts.h"
#include "core/Modal.h"
#include "core/StatusPanels.h"
#include "core/WaitCursor.h"
#include "core/Widgets.h"
#include "core/WindowRegistry.h"
#include "core/db/DataSetModel.h"
#include "core/db/Query.h"
#include "core/frmCalendar.h"
#include "core/frmFilterFact.h"
#include "core/Messages.h"
#include "masterdata/ListWindow.h"
#include "masterdata/frmFour.h"
#include "station/frmHA_Carb.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

REGISTER_WINDOW("ListingdesBLs1", TfrmListHA_Carb);

namespace {

// Has no WHERE, as the condition is appended by the callers. TOT is computed per row: MTHT 1000,
// MTTVA 190, MTTMB 10 and MTREMISE 50 give 1150.
const QString ListSelect = QStringLiteral("SELECT ID_FACT, NOFACT, DFACT, HFACT, ID_FOUR, MP,        MTHT, MTTVA, MTTMB, "
                                          "MTREMISE, AVOIR,        (MTHT + MTTVA + MTTMB - MTREMISE) AS TOT FROM FENT_H");

} // namespace

TfrmListHA_Carb::TfrmListHA_Carb(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmListHA_Carb"));
    setWindowTitle(QStringLiteral("Listing des Achats de carburant"));
    setMinimumWidth(440);
    resize(720, 480);
    // The period starts with the exercise year but ends today, so for a past exercise it runs on
    // into the following years until the filter changes it.
    PeriodStart = QDate(ExerciseYear, 1, 1);
    PeriodEnd = QDate::currentDate();

    auto *top = new QWidget(this);
    auto *tools = new QHBoxLayout(top);
    tools->setContentsMargins(2, 2, 2, 2);
    edSearch = new QLineEdit(top);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setFixedWidth(80);
    lTotFact = new QLabel(top);
    lTotFact->setObjectName(QStringLiteral("lTotFact"));
    lTotFact->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
    QFont totalFont = lTotFact->font();
    totalFont.setBold(true);
    // Room for the largest period total.
    lTotFact->setMinimumWidth(QFontMetrics(totalFont).horizontalAdvance(QStringLiteral("Total :  999 999 999.99")) + 8);
    btnMenu = NewButton(top, QStringLiteral("btnMenu"), QStringLiteral("Menu"));
    btnFilter = NewButton(top, QStringLiteral("btnFilter"), QStringLiteral("Filtrer"));
    btnPrint = NewButton(top, QStringLiteral("btnPrint"), QStringLiteral("Imprimer"), QStringLiteral("Imprimer le listing"));
    btnEdit = NewButton(top, QStringLiteral("btnEdit"), QStringLiteral("Modifier"), QStringLiteral("Modifier les informations"));
    btnClose = NewButton(top, QStringLiteral("btnClose"), QStringLiteral("Fermer"));
    tools->addWidget(new QLabel(QStringLiteral("Chercher"), top));
    tools->addWidget(edSearch);
    tools->addWidget(lTotFact, 1);
    for (QPushButton *b : {btnMenu, btnFilter, btnPrint, btnEdit, btnClose})
        tools->addWidget(b);

    grdListHA_Carb = new TListGrid(this);
    grdListHA_Carb->setObjectName(QStringLiteral("grdListHA_Carb"));
    qFent = new DataSetModel(this);
    // Built apart from the other columns because its font must be made bold before it is handed to
    // the model.
    DataSetColumn total = GridColumn(QStringLiteral("TOT"), QStringLiteral("Total T.T.C"), 130,
                                     Qt::AlignRight | Qt::AlignVCenter, AmountCellText);
    QFont bold = grdListHA_Carb->font();
    bold.setBold(true);
    total.font = bold;
    qFent->setColumns({GridColumn(QStringLiteral("NOFACT"), QStringLiteral("No Fact."), 80, Qt::AlignCenter),
                       GridColumn(QStringLiteral("DFACT"), QStringLiteral("Date"), 90),
                       GridColumn(QStringLiteral("NOM"), QStringLiteral("Fournisseur"), 220), total,
                       GridColumn(QStringLiteral("LMP"), QStringLiteral("Paiement"), 90)});
    grdListHA_Carb->setModel(qFent);
    qFent->attachView(grdListHA_Carb);
    Painter = new RowDelegate(grdListHA_Carb, qFent);
    // The column name is ignored, so a whole row shares one look. Mode "0" is black, "1" and "3"
    // green, any other value, an empty one included, red. A negative total is tested last and
    // replaces that colour with plain text on a tinted background.
    Painter->Cells = [](const DataSet &rows, int row, const QString &, CellLook &look) {
        const QString mode = rows.fieldAt(row, QStringLiteral("MP")).asString();
        look.text = mode == QLatin1String("0")                                   ? QColor(Qt::black)
                    : (mode == QLatin1String("1") || mode == QLatin1String("3")) ? TColorToQColor(clGreen)
                                                                                 : QColor(Qt::red);
        if (rows.fieldAt(row, QStringLiteral("TOT")).asAmount() < Amount()) {
            look.text = TColorToQColor(clWindowText);
            look.background = QColor(251, 231, 170);
        }
    };
    grdListHA_Carb->setItemDelegate(Painter);

    PopMenu = new QMenu(this);
    mnEdit = NewMenuItem(PopMenu, QStringLiteral("mnEdit"), QStringLiteral("Mise à jour Achat"));
    mnFour = NewMenuItem(PopMenu, QStringLiteral("mnFour"), QStringLiteral("Fournisseur"));
    mnFilter = NewMenuItem(PopMenu, QStringLiteral("mnFilter"), QStringLiteral("Filtrer"));
    mnCancelFilter = NewMenuItem(PopMenu, QStringLiteral("mnCancelFilter"), QStringLiteral("Annuler le filtre"));
    mnPrint = NewMenuItem(PopMenu, QStringLiteral("mnPrint"), QStringLiteral("&Imprimer"));
    PopMenu->addSeparator();
    Fermer1 = NewMenuItem(PopMenu, QStringLiteral("Fermer1"), QStringLiteral("Fermer"));
    AttachPopupMenu(grdListHA_Carb, PopMenu);

    stBar = new TStatusPanels(this, {120, 110, 60, 150});
    stBar->setObjectName(QStringLiteral("stBar"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(top);
    layout->addWidget(grdListHA_Carb, 1);
    layout->addWidget(stBar);

    connect(btnMenu, &QPushButton::clicked, this, [this] { PopUpUnder(btnMenu, PopMenu); });
    connect(btnFilter, &QPushButton::clicked, this, Command(this, &TfrmListHA_Carb::btnFilterClick));
    connect(mnFilter, &QAction::triggered, this, Command(this, &TfrmListHA_Carb::btnFilterClick));
    connect(mnCancelFilter, &QAction::triggered, this, Command(this, &TfrmListHA_Carb::mnCancelFilterClick));
    connect(btnEdit, &QPushButton::clicked, this, Command(this, &TfrmListHA_Carb::btnEditClick));
    connect(mnEdit, &QAction::triggered, this, Command(this, &TfrmListHA_Carb::btnEditClick));
    connect(grdListHA_Carb, &QAbstractItemView::doubleClicked, this, Command(this, &TfrmListHA_Carb::btnEditClick));
    connect(grdListHA_Carb, &TListGrid::enterPressed, this, Command(this, &TfrmListHA_Carb::btnEditClick));
    connect(grdListHA_Carb, &TListGrid::charTyped, this,
            [this](QChar ch) { RunCommand([&] { grdListHA_CarbKeyPress(ch); }); });
    connect(grdListHA_Carb, &TListGrid::backspacePressed, this, Command(this, &TfrmListHA_Carb::TypeAheadBackspace));
    connect(mnFour, &QAction::triggered, this, Command(this, &TfrmListHA_Carb::mnFourClick));
    connect(btnPrint, &QPushButton::clicked, this, Command(this, &TfrmListHA_Carb::btnPrintClick));
    connect(mnPrint, &QAction::triggered, this, Command(this, &TfrmListHA_Carb::btnPrintClick));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(Fermer1, &QAction::triggered, this, &QWidget::close);
    connect(edSearch, &QLineEdit::textChanged, this, Command(this, &TfrmListHA_Carb::edSearchChange));
    connect(grdListHA_Carb->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { RunCommand([&] { grdListHA_CarbTitleClick(column); }); });

    // The listing report of invoices is a window of the printed reports, not built yet.
    btnPrint->setEnabled(false);

    // The default Escape is turned off because the key has two stages here: with typed text it
    // clears the text and reloads the list, without any it closes the window.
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
    // The grid layout is saved while the rows are still loaded; the empty set then releases them.
    Behaviour->formClose = [this] {
        SaveFormPosition(this);
        RunCommand([this] { DM->SaveGridLayout(CurrentUserName, grdListHA_Carb); });
        qFent->setDataSet(DataSet());
    };
    RestoreFormPosition(this);
}

// The blanks at both ends matter: callers append ORDER BY or AND directly to this text. DATE_D and
// DATE_F are left as parameters, bound by Reopen and ShowTotal.
QString TfrmListHA_Carb::PeriodCondition()
{
    return QStringLiteral(" WHERE (IS_CARB=1) AND (DFACT BETWEEN :DATE_D AND :DATE_F) ");
}

// Starts from the bare period with no extra parameters, sorted by descending invoice number. That
// sort stays in m_sql, where Order() finds it when a filter is applied later.
void TfrmListHA_Carb::FormShow()
{
    WriteAllowed = DM->HasWriteAccess(QStringLiteral("mnListHA"), CurrentUserId);
    m_params.clear();
    m_condition = PeriodCondition();
    Reopen(ListSelect + m_condition + QStringLiteral("ORDER BY NOFACT DESC"));
    ShowTotal(m_condition);
    stBar->setPanel(0, CurrentUserName);
    stBar->setPanel(2, QString::number(ExerciseYear));
}

// Runs the statement, records it as the current one and leaves the cursor on the first row. A
// caller that wants to stay on an invoice must note its ID_FACT beforehand and locate it
// afterwards.
void TfrmListHA_Carb::Reopen(const QString &sql)
{
    WaitCursor wait;
    m_sql = sql;
    Query q(DM->db(), sql);
    q.setParam(QStringLiteral("DATE_D"), PeriodStart);
    q.setParam(QStringLiteral("DATE_F"), PeriodEnd);
    // The typed-name values are bound just where the statement has their parameters, so one
    // routine serves statements with and without them.
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        if (q.hasParam(it.key()))
            q.setValue(it.key(), it.value());
    DataSet rows = q.open();
    rows.setKeyFields(QStringLiteral("ID_FACT"));
    // Supplier names are read anew at each opening, so a renamed supplier appears at the next one.
    // NOM is attached on the client and is not a column of the statement, which matters when
    // sorting.
    const DataSet suppliers = Query(DM->db(), QStringLiteral("SELECT ID_FOUR, NOM FROM FFR")).open();
    rows.addLookupField(QStringLiteral("NOM"), QStringLiteral("ID_FOUR"), suppliers, QStringLiteral("ID_FOUR"),
                        QStringLiteral("NOM"));
    rows.addCalculatedField(QStringLiteral("LMP"), FieldKind::Text, [](const RowRef &r) {
        const QString mode = r.field(QStringLiteral("MP")).asString();
        const int index = mode.toInt();
        return QVariant(IsNumeric(mode) && index >= 0 && index < PaymentModeNames.size() ? PaymentModeNames[index]
                                                                                        : QStringLiteral("???"));
    });
    qFent->setDataSet(std::move(rows));
    qFent->dataSet().first();
    qFent->syncViewToCursor();
}

// Reads the loaded rows, so it must run after Reopen; ShowTotal ends with it. The print item
// follows btnPrint, which the constructor disables, and so stays disabled even when there are
// rows.
void TfrmListHA_Carb::UpdateCommands()
{
    const bool rows = !qFent->dataSet().isEmpty();
    stBar->setPanel(1, QString::number(qFent->dataSet().recordCount()) + QStringLiteral(" Factures"));
    mnFilter->setEnabled(rows);
    mnPrint->setEnabled(rows && btnPrint->isEnabled());
}

// Cuts at the first "WHERE ", which is the main one: the subquery on supplier names has its own,
// but it comes later in the text.
QString TfrmListHA_Carb::Head() const
{
    const int where = m_sql.indexOf(QLatin1String("WHERE "));
    QString head = (where < 0 ? m_sql : m_sql.left(where)).trimmed();
    // A FIRST clause would cut the filtered list short.
    const int first = head.indexOf(QLatin1String("FIRST"), 0, Qt::CaseInsensitive);
    // Removes from FIRST up to ID_FACT: "SELECT FIRST 50 ID_FACT, NOFACT" becomes "SELECT ID_FACT,
    // NOFACT". This relies on ID_FACT being the first column selected.
    if (first >= 0) {
        const int id = head.indexOf(QLatin1String("ID_FACT"), first);
        if (id > first)
            head.remove(first, id - first);
    }
    return head;
}

// Returns the sort of the current statement, such as "ORDER BY NOFACT DESC", reading at most 60
// characters from ORDER BY on. A statement without a sort gets descending date.
QString TfrmListHA_Carb::Order() const
{
    const int order = m_sql.indexOf(QLatin1String("ORDER BY "));
    return order < 0 ? QStringLiteral(" ORDER BY DFACT DESC ") : m_sql.mid(order, 60).trimmed();
}

// Rebuilds the whole condition from the filter fields and the typed text, so the criteria add up
// and a cleared one simply drops out.
void TfrmListHA_Carb::ApplyFilter()
{
    WaitCursor wait;
    // Blanked first: if reopening throws, no figure from the previous filter stays on screen.
    lTotFact->clear();
    m_params.clear();
    QString w = PeriodCondition();
    // -1 stands for every supplier.
    if (FilterSupplierId != -1)
        w += QStringLiteral("AND (ID_FOUR=") + QString::number(FilterSupplierId) + QStringLiteral(")  ");
    // 255 means no choice. Up to 3 the value is compared as text with MP, so 2 adds (MP='2');
    // above 3 it selects on AVOIR instead, so 4 adds (AVOIR=-1).
    if (FilterMode != 255) {
        if (FilterMode > 3)
            w += QStringLiteral("AND (AVOIR=") + QStringLiteral("-1") + QStringLiteral(")  ");
        else
            w += QStringLiteral("AND (MP='") + QString::number(FilterMode) + QStringLiteral("')  ");
    }
    // A bound of zero or less counts as none; 500 and 1000 keep totals from 500 to 1000 inclusive.
    // The sum is written out because a WHERE clause cannot use the alias TOT, which ShowTotal's
    // statement does not have either.
    if (FilterAmountMin > Amount())
        w += QStringLiteral("AND ( (MTHT+MTTVA+MTTMB-MTREMISE)>=") + FilterAmountMin.toString() + QStringLiteral(")  ");
    if (FilterAmountMax > Amount())
        w += QStringLiteral("AND ( (MTHT+MTTVA+MTTMB-MTREMISE)<=") + FilterAmountMax.toString() + QStringLiteral(")  ");
    if (!TypeAheadText.isEmpty()) {
        // The typed text goes to the server as values, never into the statement.
        w += QStringLiteral(" AND ID_FOUR IN (SELECT ID_FOUR FROM FFR      WHERE NOM STARTING WITH :NOM_TYPED      OR NOM "
                            "STARTING WITH :NOM_UPPER)");
        // The text is tried as typed and in capitals: "dup" finds names starting with "dup" or
        // with "DUP".
        m_params.insert(QStringLiteral("NOM_TYPED"), TypeAheadText);
        m_params.insert(QStringLiteral("NOM_UPPER"), TypeAheadText.toUpper());
    }
    m_condition = w;
    // List and total get the same condition and the same m_params, which keeps the figure in step
    // with the rows.
    Reopen(Head() + QLatin1Char(' ') + w + QLatin1Char(' ') + Order() + QLatin1Char(' '));
    ShowTotal(w);
}

// Expects a condition that begins with WHERE. An aggregate returns one row even when no invoice
// matches, so the field is read without testing for rows.
void TfrmListHA_Carb::ShowTotal(const QString &condition)
{
    Query q(DM->db(), QStringLiteral("SELECT SUM(MTHT+MTTVA+MTTMB-MTREMISE) AS TOTFACT FROM FENT_H ") + condition);
    q.setParam(QStringLiteral("DATE_D"), PeriodStart);
    q.setParam(QStringLiteral("DATE_F"), PeriodEnd);
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        if (q.hasParam(it.key()))
            q.setValue(it.key(), it.value());
    const DataSet sum = q.open();
    lTotFact->setText(QStringLiteral("Total :  ") + FormatAmount(sum.field(QStringLiteral("TOTFACT")).asAmount()).trimmed());
    UpdateCommands();
}

// The dialog starts from the filter in force and its values are copied back after acceptance, so
// cancelling changes nothing. Text typed in the grid is not part of the dialog and still applies
// afterwards.
void TfrmListHA_Carb::btnFilterClick()
{
    TfrmFilterFact filter(this);
    filter.DocKind = QStringLiteral("H");
    filter.PartnerId = FilterSupplierId;
    filter.PartnerName = FilterSupplierLabel;
    filter.PayModeIndex = FilterMode;
    filter.AmountMin = FilterAmountMin;
    filter.AmountMax = FilterAmountMax;
    filter.DateFrom = PeriodStart;
    filter.DateTo = PeriodEnd;
    if (Modal::exec(&filter) != QDialog::Accepted)
        return;
    FilterSupplierId = filter.PartnerId;
    FilterSupplierLabel = filter.PartnerName;
    FilterMode = filter.PayModeIndex;
    FilterAmountMin = filter.AmountMin;
    FilterAmountMax = filter.AmountMax;
    PeriodStart = filter.DateFrom;
    PeriodEnd = filter.DateTo;
    ApplyFilter();
}

// Goes back to the bare period condition while keeping the sort in force. The period itself is not
// reset to its starting dates.
void TfrmListHA_Carb::mnCancelFilterClick()
{
    m_params.clear();
    m_condition = PeriodCondition();
    Reopen(Head() + QLatin1Char(' ') + m_condition + QLatin1Char(' ') + Order() + QLatin1Char(' '));
    ShowTotal(m_condition);
}

// On an empty list the window opens with id -1 and sign 1, as there is no row to take them from.
// The Modified flag is copied out before the inner block destroys the window.
void TfrmListHA_Carb::btnEditClick()
{
    DataSet &rows = qFent->dataSet();
    const qint64 id = rows.isEmpty() ? -1 : rows.field(QStringLiteral("ID_FACT")).asInteger();
    bool modified = false;
    {
        TfrmHA_Carb invoice(this);
        invoice.CurrentId = id;
        invoice.InvoiceSign = rows.isEmpty() ? 1 : int(rows.field(QStringLiteral("AVOIR")).asInteger());
        invoice.PeriodStart = PeriodStart;
        invoice.PeriodEnd = PeriodEnd;
        invoice.setWindowModality(Qt::ApplicationModal);
        Modal::exec(&invoice);
        modified = invoice.Modified;
    }
    if (!modified)
        return;
    // Painting is held because Reopen first jumps to the top row; the user sees the list again
    // once the cursor is back on the invoice.
    grdListHA_Carb->setUpdatesEnabled(false);
    Reopen(m_sql);
    qFent->dataSet().locate(QStringLiteral("ID_FACT"), id);
    qFent->syncViewToCursor();
    grdListHA_Carb->setUpdatesEnabled(true);
    ShowTotal(PeriodCondition());
}

// Needs a current row for its supplier id, hence the test for an empty list.
void TfrmListHA_Carb::mnFourClick()
{
    if (qFent->dataSet().isEmpty())
        return;
    TfrmFour card(this);
    card.IdFour = qFent->dataSet().field(QStringLiteral("ID_FOUR")).asInteger();
    Modal::exec(&card);
}

void TfrmListHA_Carb::btnPrintClick()
{
    // Waits for the invoice listing report (its command stays disabled until then).
}

// Searches the loaded rows for a number starting with the text, without a query. The box is
// read-only while the cursor moves, then takes the focus back so typing can go on.
void TfrmListHA_Carb::edSearchChange()
{
    if (edSearch->text().isEmpty())
        return;
    edSearch->setReadOnly(true);
    qFent->dataSet().locate(QStringLiteral("NOFACT"), edSearch->text(), LocatePartialKey);
    qFent->syncViewToCursor();
    edSearch->setReadOnly(false);
    edSearch->setFocus();
}

// Accepts the point, the star, the blank and every character coded from '0' upwards, which takes
// in digits and letters. '-' comes before '0' and is ignored, as are control characters. Each
// accepted key reloads the list.
void TfrmListHA_Carb::grdListHA_CarbKeyPress(QChar ch)
{
    if (!(ch == QLatin1Char('.') || ch == QLatin1Char('*') || ch == QLatin1Char(' ') || ch >= QLatin1Char('0')))
        return;
    TypeAheadText += ch;
    ApplyFilter();
    stBar->setPanel(3, TypeAheadText);
}

// Shortening "DUP" to "DU" widens the list again; removing the last character drops the name
// condition altogether.
void TfrmListHA_Carb::TypeAheadBackspace()
{
    if (TypeAheadText.isEmpty())
        return;
    TypeAheadText.chop(1);
    ApplyFilter();
    stBar->setPanel(3, TypeAheadText);
}

// Sorts on the server by rewriting m_sql, then returns to the same invoice. m_params is left
// alone, since the statement may still contain the typed-name parameters. The rows stay the same,
// so the total is not read again.
void TfrmListHA_Carb::grdListHA_CarbTitleClick(int column)
{
    if (column < 0 || column >= qFent->columnCount())
        return;
    // NOM and LMP exist on the client alone, so the columns behind them are used. Sorting by
    // supplier therefore follows ID_FOUR, not the alphabet.
    QString term = qFent->visibleColumn(column).field.toUpper();
    if (term == QLatin1String("NOM"))
        term = QStringLiteral("ID_FOUR");
    else if (term == QLatin1String("LMP"))
        term = QStringLiteral("MP");
    const qint64 id = qFent->dataSet().isEmpty() ? -1 : qFent->dataSet().field(QStringLiteral("ID_FACT")).asInteger();
    Reopen(SortedSql(m_sql, term));
    qFent->dataSet().locate(QStringLiteral("ID_FACT"), id);
    qFent->syncViewToCursor();
}
