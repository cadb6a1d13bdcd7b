/*
 * Lists the slips of FENT_B for a period and reopens the list whenever a filter, a typed supplier
 * prefix or the period changes. ApplySlipListFilter composes a condition and its values from the
 * filter fields; OpenWith adds the dates, opens the rows, returns to the current slip and
 * refreshes the total. m_conditionParams holds the condition's values without the dates, which
 * lets btnPostClick put another period on the same condition. ShowSlipListTotals reads Condition
 * and SqlParams, so both must already describe the open rows when it is called.
 */
#include "station/frmListBord.h"
#include "forms/GridLayouts.h"
#include "kernel/db/ServerClock.h"
#include "kernel/Clock.h"

#include "ui/Colors.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "forms/DeskKeys.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "forms/Widgets.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"
#include "documents/frmFilterFact.h"
#include "masterdata/frmFour.h"
#include "station/frmBord.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// The same key is given as rightsKey in Description.
REGISTER_WINDOW("mnListBord", TfrmListBord);

namespace {

// The names after the colons are the period's bounds, bound by BeforeShow and OpenWith, and not
// the table's columns DATE_D and DATE_F. BETWEEN includes both days. The brackets let further
// conditions follow with AND.
const QString DateCondition = QStringLiteral("(DFACT BETWEEN :DATE_D AND :DATE_F)");
// An empty from-date of the filter reaches back to the first slip.
const QDate EarliestDate(1900, 1, 1);

} // namespace

// Static because the constructor passes the result to the base class before this object's own
// members exist.
ListDescription TfrmListBord::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListBord");
    d.caption = QStringLiteral("Listing des Bordereaux");
    d.rightsKey = QStringLiteral("mnListBord");
    d.statement.select = QStringLiteral("SELECT ID_FACT,  NOFACT, DFACT, ID_FOUR, MONTANT,        DATE_D, DATE_F, NOFACT_FOUR, DATE_DED "
                                        "FROM FENT_B");
    d.statement.condition = DateCondition;
    d.statement.order = QStringLiteral("DFACT DESC");
    d.idField = QStringLiteral("ID_FACT");
    d.labelField = QStringLiteral("NOFACT");
    d.gridName = QStringLiteral("grdBord");
    d.size = QSize(920, 500);
    // Panel 1 takes the count, panel 2 the exercise year and panel 3 the supplier letters typed in
    // the grid.
    d.panelWidths = {120, 110, 70, 200};
    d.countPanel = 1;
    d.countText = QStringLiteral(" Bords.");
    d.editButton = QStringLiteral("btnEdit");
    d.editCaption = QStringLiteral("Mise à jour Achat");
    // The constructor reaches the supplier column by its position, index 2; a column put before it
    // means changing that index too.
    d.columns = {GridColumn(QStringLiteral("NOFACT"), QStringLiteral("No Bord."), 80),
                 GridColumn(QStringLiteral("DFACT"), QStringLiteral("Date"), 80),
                 GridColumn(QStringLiteral("ID_FOUR"), QStringLiteral("Fournisseur"), 200),
                 GridColumn(QStringLiteral("DATE_D"), QStringLiteral("Date déb."), 80),
                 GridColumn(QStringLiteral("DATE_F"), QStringLiteral("Date fin"), 80),
                 AmountColumn(QStringLiteral("MONTANT"), QStringLiteral("Total "), 120),
                 GridColumn(QStringLiteral("NOFACT_FOUR"), QStringLiteral("N° Fact. Déduct."), 130),
                 GridColumn(QStringLiteral("DATE_DED"), QStringLiteral("Date Déduct."), 90)};
    // Deducted slips (a supplier invoice number present) in green letters.
    d.cells = [](const DataSet &rows, int visibleRow, const QString &, CellLook &look) {
        // Trimmed first, so a number made of blanks counts as not deducted.
        const bool deducted = !rows.fieldAt(visibleRow, QStringLiteral("NOFACT_FOUR")).asString().trimmed().isEmpty();
        look.text = TColorToQColor(deducted ? clGreen : clBlack);
    };
    return d;
}

TfrmListBord::TfrmListBord(QWidget *owner) : TListWindow(owner, Description())
{
    grdBord = Grid;
    // FilterDateFrom is still invalid here, so letters typed in the grid before any filter is set
    // search from EarliestDate up to today.
    FilterDateTo = Today();
    // The supplier's name, looked up in the names read when the list opens.
    d.columns[2].format = [this](const Field &f) { return m_supplierNames.value(f.asInteger()); };
    // The supplier format captures this object and so cannot be part of the static Description;
    // the description is applied again with it in place.
    ApplyDescription();

    btnDelete->hide();
    mnDelete->setVisible(false);
    mnPrintList->setVisible(false);

    auto *buttons = qobject_cast<QHBoxLayout *>(pnlButtons->layout());
    edFind = new QLineEdit(pnlButtons);
    edFind->setObjectName(QStringLiteral("edFind"));
    edFind->setFixedWidth(100);
    // Created with the widest total it may have to show, then set to zero until the rows are read.
    lTotal = NewFigureLabel(pnlButtons, QStringLiteral("lTotal"), QStringLiteral("Total :  ") + WidestAmountText(AmountDigits));
    lTotal->setText(QStringLiteral("Total :  0.00"));
    QFont bold = lTotal->font();
    bold.setBold(true);
    lTotal->setFont(bold);
    btnFilter = NewButton(pnlButtons, QStringLiteral("btnFilter"), QStringLiteral("Filtrer"));
    buttons->insertWidget(0, NewCaption(pnlButtons, QStringLiteral("lFind"), QStringLiteral("Chercher")));
    buttons->insertWidget(1, edFind);
    buttons->insertWidget(2, lTotal);
    // Looked up by position after the three inserts above have moved btnEdit, so the filter button
    // lands directly before it.
    buttons->insertWidget(buttons->indexOf(btnEdit), btnFilter);

    pnlPeriod = new QWidget(this);
    pnlPeriod->setObjectName(QStringLiteral("pnlPeriod"));
    pnlPeriod->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *period = new QHBoxLayout(pnlPeriod);
    period->setContentsMargins(4, 4, 4, 4);
    dtpDateD = NewDateBox(pnlPeriod, QStringLiteral("dtpDateD"));
    dtpDateF = NewDateBox(pnlPeriod, QStringLiteral("dtpDateF"));
    dtpDateD->setDate(QDate(ExerciseYear, 1, 1));
    dtpDateF->setDate(QDate(ExerciseYear, 12, 31));
    btnPost = NewButton(pnlPeriod, QStringLiteral("btnPost"), QStringLiteral("OK"));
    period->addWidget(NewCaption(pnlPeriod, QStringLiteral("lDu"), QStringLiteral("Du")));
    period->addWidget(dtpDateD);
    period->addWidget(NewCaption(pnlPeriod, QStringLiteral("lAu"), QStringLiteral("Au")));
    period->addWidget(dtpDateF);
    period->addWidget(btnPost);
    period->addStretch(1);
    auto *main = qobject_cast<QVBoxLayout *>(layout());
    // Inserted at the status bar's index, which puts the period directly above it.
    main->insertWidget(main->indexOf(StatusBar), pnlPeriod);

    mnFour = new QAction(QStringLiteral("Fournisseur"), PopMenu);
    mnFour->setObjectName(QStringLiteral("mnFour"));
    mnFilter = new QAction(QStringLiteral("Filtrer"), PopMenu);
    mnFilter->setObjectName(QStringLiteral("mnFilter"));
    PopMenu->insertAction(mnCancelFilter, mnFour);
    PopMenu->insertAction(mnCancelFilter, mnFilter);
    // Removes every connection the base class made to this action, so the cancel runs only
    // mnCancelFilterClick. It has to come before the connect calls below, or it would remove the
    // new connection as well.
    disconnect(mnCancelFilter, &QAction::triggered, nullptr, nullptr);

    connect(btnFilter, &QPushButton::clicked, this, Command(this, &TfrmListBord::btnFilterClick));
    connect(mnFilter, &QAction::triggered, this, Command(this, &TfrmListBord::btnFilterClick));
    connect(mnFour, &QAction::triggered, this, Command(this, &TfrmListBord::mnFourClick));
    connect(mnCancelFilter, &QAction::triggered, this, Command(this, &TfrmListBord::mnCancelFilterClick));
    connect(btnPost, &QPushButton::clicked, this, Command(this, &TfrmListBord::btnPostClick));
    connect(edFind, &QLineEdit::textChanged, this, Command(this, &TfrmListBord::edFindChange));
    connect(Grid, &TListGrid::charTyped, this, [this](QChar ch) { RunCommand([&] { SupplierPrefixChar(ch); }); });
    connect(Grid, &TListGrid::backspacePressed, this, Command(this, &TfrmListBord::SupplierPrefixBackspace));

    // The base handler is kept and called for the keys not treated here; replacing it without this
    // copy would lose the list's other shortcuts.
    auto listKeys = Behaviour->shortCut;
    Behaviour->shortCut = [this, listKeys](QKeyEvent *e) {
        // The keypad flag is masked out so a key of the numeric pad still counts as pressed
        // without modifiers.
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier) {
            // Escape is decided by EscapeKey alone: with no prefix typed it answers false, and
            // listKeys is not asked.
            if (e->key() == Qt::Key_Escape)
                return EscapeKey();
            if (e->key() == Qt::Key_F5) {
                DeskKeys::RunCalculator();
                return true;
            }
            if (e->key() == Qt::Key_F6) {
                DeskKeys::ShowCalendar();
                return true;
            }
        }
        return listKeys(e);
    };
    auto listClose = Behaviour->formClose;
    Behaviour->formClose = [this, listClose] {
        // The layout is saved before the base handler closes the list, while the grid is still as
        // the user left it.
        RunCommand([this] { SaveGridLayout(*DM, CurrentUserName, Grid); });
        listClose();
    };
}

// Reads all names at once so that drawing a cell needs no query. Clearing first drops suppliers
// that no longer exist; a slip whose supplier is not in the hash shows an empty name.
void TfrmListBord::LoadSupplierNames()
{
    m_supplierNames.clear();
    DataSet names = Query(DM->db(), QStringLiteral("SELECT ID_FOUR, NOM FROM FFR")).open();
    for (names.first(); !names.eof(); names.next())
        m_supplierNames.insert(names.field(QStringLiteral("ID_FOUR")).asInteger(),
                               names.field(QStringLiteral("NOM")).asString().trimmed());
}

// Prepares the first opening with the values DateCondition needs. The names come first because the
// supplier column is drawn from them.
void TfrmListBord::BeforeShow()
{
    LoadSupplierNames();
    m_from = dtpDateD->date();
    m_to = dtpDateF->date();
    m_conditionParams.clear();
    SqlParams.clear();
    SqlParams.insert(QStringLiteral("DATE_D"), m_from);
    SqlParams.insert(QStringLiteral("DATE_F"), m_to);
}

void TfrmListBord::AfterShow()
{
    mnCancelFilter->setVisible(true);
    StatusBar->setPanel(2, QString::number(ExerciseYear));
    ShowSlipListTotals();
}

// Every later opening goes through here. The order matters: values are bound before the rows are
// opened, and the total is read after.
void TfrmListBord::OpenWith(const QString &condition, const QDate &from, const QDate &to)
{
    // Only the start has a substitute; the end is bound as given.
    m_from = from.isValid() ? from : EarliestDate;
    m_to = to;
    // Assigned, not merged, so values of an earlier condition disappear. After a supplier filter
    // is dropped, ID_FOUR is no longer among the parameters.
    SqlParams = m_conditionParams;
    SqlParams.insert(QStringLiteral("DATE_D"), m_from);
    SqlParams.insert(QStringLiteral("DATE_F"), m_to);
    // Read before OpenWhere replaces the rows; -1 marks a list that was empty.
    const qint64 id = Rows().isEmpty() ? -1 : CurrentId();
    OpenWhere(condition, Order::Current);
    // A slip that the new condition leaves out cannot be found again, and the list then starts at
    // its first row.
    if (id < 0 || !Rows().locate(d.idField, id))
        Rows().first();
    Model->syncViewToCursor();
    ShowSlipListTotals();
    UpdateListButtons();
}

void TfrmListBord::ShowSlipListTotals()
{
    // The total follows the rows shown: the same condition, bound to the same values.
    Query q(DM->db(), QStringLiteral("SELECT SUM(MONTANT) AS TOTFACT FROM FENT_B WHERE ") + Condition());
    for (auto it = SqlParams.cbegin(); it != SqlParams.cend(); ++it)
        if (q.hasParam(it.key()))
            q.setValue(it.key(), it.value());
    const DataSet rows = q.open();
    const Amount total = rows.isEmpty() ? Amount() : rows.field(QStringLiteral("TOTFACT")).asAmount();
    lTotal->setText(QStringLiteral("Total :  ") + FormatAmount(total).trimmed());
    mnFilter->setEnabled(!Rows().isEmpty());
    ShowCount();
}

// Starts from the period and adds one AND for each filter in use, with its value stored under the
// same name. Supplier 12 with a minimum of 100 gives the period, ID_FOUR=:ID_FOUR and
// MONTANT>=:MT_MIN, with 12 and 100 bound.
void TfrmListBord::ApplySlipListFilter()
{
    QString condition = DateCondition;
    m_conditionParams.clear();
    // An id of 0 is a supplier like the others; only a negative one means no filter.
    if (FilterSupplierId >= 0) {
        condition += QStringLiteral(" AND (ID_FOUR=:ID_FOUR)");
        m_conditionParams.insert(QStringLiteral("ID_FOUR"), FilterSupplierId);
    }
    // Both amounts are inclusive bounds, and zero switches a bound off.
    if (!FilterAmountMin.isZero()) {
        condition += QStringLiteral(" AND (MONTANT>=:MT_MIN)");
        m_conditionParams.insert(QStringLiteral("MT_MIN"), QVariant::fromValue(FilterAmountMin));
    }
    if (!FilterAmountMax.isZero()) {
        condition += QStringLiteral(" AND (MONTANT<=:MT_MAX)");
        m_conditionParams.insert(QStringLiteral("MT_MAX"), QVariant::fromValue(FilterAmountMax));
    }
    if (!SupplierPrefix.isEmpty()) {
        // The typed text is bound, never put into the statement.
        condition += QStringLiteral(" AND (ID_FOUR IN (SELECT ID_FOUR FROM FFR WHERE (NOM STARTING WITH :PREFIX) OR "
                                    "(NOM STARTING WITH :PREFIX_UP)))");
        m_conditionParams.insert(QStringLiteral("PREFIX"), SupplierPrefix);
        // The prefix is tried as typed and in capitals: "du" also finds names beginning with "DU".
        m_conditionParams.insert(QStringLiteral("PREFIX_UP"), SupplierPrefix.toUpper());
    }
    OpenWith(condition, FilterDateFrom, FilterDateTo);
}

// The dialog works on copies, so leaving it without accepting changes neither the filter nor the
// list.
void TfrmListBord::btnFilterClick()
{
    TfrmFilterFact dlg(this);
    dlg.DocKind = QStringLiteral("B");
    dlg.PartnerId = FilterSupplierId;
    dlg.PartnerName = FilterSupplierName;
    // Fixed to all modes and not read back, since the slip condition has no part for it.
    dlg.PayModeIndex = TfrmFilterFact::AllPayModes;
    dlg.AmountMin = FilterAmountMin;
    dlg.AmountMax = FilterAmountMax;
    // With no start date set, the dialog proposes the first of the server's current month in the
    // exercise year: in May with exercise 2023, 1 May 2023.
    dlg.DateFrom = FilterDateFrom.isValid() ? FilterDateFrom : QDate(ExerciseYear, ServerDateTime(DM->db()).date().month(), 1);
    dlg.DateTo = FilterDateTo;
    if (Modal::exec(&dlg) != QDialog::Accepted)
        return;
    FilterSupplierId = dlg.PartnerId;
    FilterSupplierName = dlg.PartnerName;
    FilterDateFrom = dlg.DateFrom;
    FilterDateTo = dlg.DateTo;
    FilterAmountMin = dlg.AmountMin;
    FilterAmountMax = dlg.AmountMax;
    ApplySlipListFilter();
}

// Goes back to the bare period condition between the filter's dates. The other filter fields keep
// their values, so the filter window shows them when it is opened again.
void TfrmListBord::mnCancelFilterClick()
{
    m_conditionParams.clear();
    OpenWith(DateCondition, FilterDateFrom, FilterDateTo);
}

// Keeps the open condition with its values and changes only the days. They are not copied into the
// filter fields, so the next filter or typed letter uses the filter's own dates again.
void TfrmListBord::btnPostClick()
{
    OpenWith(Condition(), dtpDateD->date(), dtpDateF->date());
}

void TfrmListBord::mnFourClick()
{
    if (Rows().isEmpty())
        return;
    TfrmFour card(this);
    card.IdFour = Rows().field(QStringLiteral("ID_FOUR")).asInteger();
    Modal::exec(&card);
}

// After a changed slip the names are read again along with the total, so a supplier new to the
// hash can be shown by name.
qint64 TfrmListBord::OpenCard(qint64 id)
{
    TfrmBord slip(this);
    slip.CurrentId = id;
    Modal::exec(&slip);
    if (slip.Changed) {
        LoadSupplierNames();
        ShowSlipListTotals();
    }
    return id;
}

void TfrmListBord::edFindChange()
{
    // Stops a change of the text during a search from starting another search inside it.
    if (m_searching)
        return;
    m_searching = true;
    edFind->setReadOnly(true);
    const QString text = edFind->text();
    // A partial match moves to the first slip whose number begins with the text: "12" can stop at
    // 1207. An empty or unmatched text leaves the current slip where it is.
    if (!text.isEmpty() && Rows().locate(QStringLiteral("NOFACT"), text, LocatePartialKey))
        Model->syncViewToCursor();
    edFind->setReadOnly(false);
    edFind->setFocus();
    m_searching = false;
}

// Accepts the point, the star, the blank and every character from "0" upwards, which covers digits
// and letters, accented ones too. The comma and the hyphen lie below "0" and are ignored.
void TfrmListBord::SupplierPrefixChar(QChar ch)
{
    if (!(ch == u'.' || ch == u'*' || ch == u' ' || ch.unicode() >= u'0'))
        return;
    SupplierPrefix += ch;
    // The rows are queried again for each character, so the list narrows as the user types.
    ApplySlipListFilter();
    StatusBar->setPanel(3, SupplierPrefix);
}

void TfrmListBord::SupplierPrefixBackspace()
{
    if (SupplierPrefix.isEmpty())
        return;
    // Removing the last letter leaves an empty prefix, and the condition built next has no
    // supplier name part.
    SupplierPrefix.chop(1);
    ApplySlipListFilter();
    StatusBar->setPanel(3, SupplierPrefix);
}

// Returns true when it has used the key to clear the prefix, false when there was nothing to
// clear.
bool TfrmListBord::EscapeKey()
{
    if (SupplierPrefix.isEmpty())
        return false;
    SupplierPrefix.clear();
    ApplySlipListFilter();
    StatusBar->setPanel(3, QString());
    return true;
}
