// The index window's second page, "Versements": the attendant groups' payments of the day,
// one grid per kind, each row written as soon as it is entered, the group's totals and its
// counted money set against what it sold.
#include "station/IndexPaymentsPage.h"
#include "kernel/Later.h"
#include "forms/ActionStamp.h"
#include "forms/WriteRights.h"
#include "rules/Lookups.h"

#include "controls/NimraNumEdit.h"
#include "forms/LookupCombo.h"
#include "forms/Widgets.h"
#include "ui/Colors.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "session/LastSave.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "kernel/WaitCursor.h"
#include "ui/DataSetModel.h"
#include "ui/FigureColumns.h"
#include "kernel/db/Query.h"
#include "masterdata/frmGetGrpPpiste.h"
#include "patterns/ListWindow.h"
#include "rules/IndexDaySql.h"
#include "rules/MoneyCounts.h"
#include "station/IndexTotals.h"
#include "station/MoneyCount.h"
#include "station/StationLists.h"
#include "station/frmListVCR_P.h"
#include "station/frmMoney_P.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace IndexWindow;

namespace {

// The counts beside a kind's total, as QString::number writes them: a group's payments of
// the day (rows keyed by an INTEGER), and the vouchers they hold, a SMALLINT each.
const QString PaymentCountWidest = QStringLiteral("2147483647");
const QString VoucherCountWidest = QStringLiteral("-70366596661248");  // 32 768 x 2^31
// The lower bound of a SMALLINT sets the width because its sign makes it one character longer than
// 32767.
const QString VoucherLineCountWidest = QStringLiteral("-32768");

} // namespace

// The order of the steps matters. BuildPaymentGrid records each grid in Payments, the total labels
// must be there before kindBox lays them out, and the entry panels come last as children of grids
// that already exist. The lists and the combos get their rows later, in Open.
TIndexPaymentsPage::TIndexPaymentsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pgVcrP"));
    grdVCR_P = NewListGrid(this, QStringLiteral("grdVCR_P"), GridColumn(QStringLiteral("LIB_NOM"), QStringLiteral("Pompistes"), 220),
                           qGrpPpisteModel, grdVCR_PDelegate, [this] { qGrpPpisteAfterScroll(); });
    // A group with payments on the day is marked yellow (bold yellow text when selected).
    grdVCR_PDelegate->Cells = [](const DataSet &rows, int visibleRow, const QString &, CellLook &look) {
        // NB_VRS is the lookup field that RefreshGroupPaymentCounts adds from the day's counts, so
        // the yellow marks follow that refresh.
        if (rows.fieldAt(visibleRow, QStringLiteral("NB_VRS")).asInteger() > 0) {
            look.background = TColorToQColor(clYellow);
            look.selectedText = TColorToQColor(clYellow);
            look.bold = true;
        }
    };

    pnlToolsVCR = new QWidget(this);
    pnlToolsVCR->setObjectName(QStringLiteral("pnlToolsVCR"));
    auto *tools = new QHBoxLayout(pnlToolsVCR);
    tools->setContentsMargins(0, 0, 0, 0);
    btnModif_VCR = NewButton(pnlToolsVCR, QStringLiteral("btnModif_VCR"), QStringLiteral("Modifier"),
                             QStringLiteral("Ajouter ou Modifier un versement"));
    btnPost_VCR = NewButton(pnlToolsVCR, QStringLiteral("btnPost_VCR"), QStringLiteral("Valider"),
                            QStringLiteral("Valider les versements"));
    btnCancel_VCR = NewButton(pnlToolsVCR, QStringLiteral("btnCancel_VCR"), QStringLiteral("Annuler"),
                              QStringLiteral("Annuler les modifications"));
    lTot_Idx_P = NewTotalLabel(pnlToolsVCR, QStringLiteral("lTot_Idx_P"));
    lTot_VCR_P = NewTotalLabel(pnlToolsVCR, QStringLiteral("lTot_VCR_P"));
    lDiff_P = NewTotalLabel(pnlToolsVCR, QStringLiteral("lDiff_P"));
    tools->addWidget(btnModif_VCR, 0, Qt::AlignBottom);
    tools->addWidget(btnPost_VCR, 0, Qt::AlignBottom);
    tools->addWidget(btnCancel_VCR, 0, Qt::AlignBottom);
    tools->addStretch(1);
    auto *groupTitle = new QLabel(QStringLiteral("Totaux     pompiste : "), pnlToolsVCR);
    QFont bold = groupTitle->font();
    bold.setBold(true);
    groupTitle->setFont(bold);
    tools->addWidget(groupTitle, 0, Qt::AlignBottom);
    tools->addLayout(Captioned(pnlToolsVCR, QStringLiteral("Total Index"), lTot_Idx_P));
    tools->addLayout(Captioned(pnlToolsVCR, QStringLiteral("Total Versements"), lTot_VCR_P));
    tools->addLayout(Captioned(pnlToolsVCR, QStringLiteral("Différence"), lDiff_P));

    grdVCR_Esp = new QTableWidget(this);
    grdVCR_TPE = new QTableWidget(this);
    grdVCR_Tac = new QTableWidget(this);
    grdVCR_Trm = new QTableWidget(this);
    pgMoneyChq = new QTabWidget(this);
    pgMoneyChq->setObjectName(QStringLiteral("pgMoneyChq"));
    grdVCR_Chq = new QTableWidget(pgMoneyChq);
    grdMoney_P = new QTableWidget(pgMoneyChq);
    // Column 1 of each payment grid is hidden and holds the payment's id. The voucher grid also
    // hides the voucher's id in column 4, and the account grid the account's id in column 0. Rows
    // are written and read back through these numbers, so a column moved here must move in
    // LoadPayments, PaymentOfRow, EnterPaymentRow, ShowEntryPanel and EmptyPaymentGrid too.
    BuildPaymentGrid(vtEspeces, grdVCR_Esp, 20, {QStringLiteral("Montant"), QString()}, {1});
    BuildPaymentGrid(vtTac, grdVCR_Tac, 11,
                     {QStringLiteral("Désignation"), QString(), QStringLiteral("Nbre"), QStringLiteral("Montant "), QString()},
                     {1, 4});
    BuildPaymentGrid(vtTerme, grdVCR_Trm, 19,
                     {QString(), QString(), QStringLiteral("Désignation"), QStringLiteral("Montant")}, {0, 1});
    BuildPaymentGrid(vtCheque, grdVCR_Chq, 99,
                     {QStringLiteral("Montant "), QString(), QStringLiteral("N° Chèque"), QStringLiteral("Banque")}, {1});
    BuildPaymentGrid(vtTpe, grdVCR_TPE, 99, {QStringLiteral("Montant"), QString()}, {1});

    grdMoney_P->setObjectName(QStringLiteral("grdMoney_P"));
    grdMoney_P->setColumnCount(5);
    grdMoney_P->setHorizontalHeaderLabels({QStringLiteral("N°"), QStringLiteral("Désignation"), QStringLiteral("Nombre"),
                                           QString(), QString()});
    grdMoney_P->setColumnWidth(0, 24);
    grdMoney_P->setColumnWidth(1, 200);
    grdMoney_P->setColumnWidth(2, 60);  // room for its title
    grdMoney_P->setColumnHidden(3, true);
    grdMoney_P->setColumnHidden(4, true);
    grdMoney_P->verticalHeader()->hide();
    grdMoney_P->verticalHeader()->setDefaultSectionSize(19);
    grdMoney_P->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMoney_P->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMoney_P->setSelectionMode(QAbstractItemView::SingleSelection);
    pgMoneyChq->addTab(grdMoney_P, QStringLiteral("MONNAIE"));
    // The cheques' own count and total sit above their grid: the two labels below the
    // money grid belong to the money count.
    pgChq = new QWidget(pgMoneyChq);
    pgChq->setObjectName(QStringLiteral("pgChq"));
    lNbreChqVcr = NewFigureLabel(pgChq, QStringLiteral("lNbreChqVcr"), PaymentCountWidest);
    lNbreChqVcr->setText(QStringLiteral("0"));
    lTotChqVcr = NewTotalLabel(pgChq, QStringLiteral("lTotChqVcr"));
    auto *chqHead = new QHBoxLayout;
    chqHead->addStretch(1);
    chqHead->addWidget(lNbreChqVcr);
    chqHead->addWidget(lTotChqVcr);
    auto *chqBox = new QVBoxLayout(pgChq);
    chqBox->setContentsMargins(0, 0, 0, 0);
    chqBox->setSpacing(1);
    chqBox->addLayout(chqHead);
    // The grid was created as a child of the tab widget, before pgChq existed. It moves under
    // pgChq so that the tab shows the count, the total and the grid together.
    grdVCR_Chq->setParent(pgChq);
    chqBox->addWidget(grdVCR_Chq, 1);
    pgMoneyChq->addTab(pgChq, QStringLiteral("CHEQUES"));

    // Per kind: its caption, grid and totals.
    const auto kindBox = [this](const QString &caption, int kind, QWidget *body) {
        // This body runs at the calls further down, once the labels have been stored in Payments.
        // lTot is used without a test and must be set by then.
        auto *box = new QVBoxLayout;
        box->setSpacing(1);
        auto *title = new QLabel(caption, this);
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        auto *head = new QHBoxLayout;
        head->addWidget(title);
        head->addStretch(1);
        // Cash and card are given no count label, so this one is tested.
        if (Payments[kind].lNbre)
            head->addWidget(Payments[kind].lNbre);
        head->addWidget(Payments[kind].lTot);
        box->addLayout(head);
        box->addWidget(body, 1);
        return box;
    };
    lTotEsp = NewTotalLabel(this, QStringLiteral("lTotEsp"));
    lTotTPE = NewTotalLabel(this, QStringLiteral("lTotTPE"));
    lTotTac = NewTotalLabel(this, QStringLiteral("lTotTac"));
    lTotTrm = NewTotalLabel(this, QStringLiteral("lTotTrm"));
    lTotChq = NewTotalLabel(this, QStringLiteral("lTotChq"));
    lNbreTac = NewFigureLabel(this, QStringLiteral("lNbreTac"), VoucherCountWidest);
    lNbreTac->setText(QStringLiteral("0"));
    lNbreTrm = NewFigureLabel(this, QStringLiteral("lNbreTrm"), PaymentCountWidest);
    lNbreTrm->setText(QStringLiteral("0"));
    // Despite their names, lNbreChq and lTotChq do not show cheques: LoadGroupMoney writes the
    // counted money into lTotChq and ShowMoneyLine writes what is left into lNbreChq. The cheques'
    // own figures go to lNbreChqVcr and lTotChqVcr.
    lNbreChq = NewTotalLabel(this, QStringLiteral("lNbreChq"));
    lNbreChq->setText(QString());
    Payments[vtEspeces].lTot = lTotEsp;
    Payments[vtTpe].lTot = lTotTPE;
    Payments[vtTac].lTot = lTotTac;
    Payments[vtTac].lNbre = lNbreTac;
    Payments[vtTerme].lTot = lTotTrm;
    Payments[vtTerme].lNbre = lNbreTrm;
    Payments[vtCheque].lTot = lTotChqVcr;
    Payments[vtCheque].lNbre = lNbreChqVcr;

    btnMoney = NewButton(this, QStringLiteral("btnMoney"), QStringLiteral("Monnaie"),
                         QStringLiteral("Saisie de la monnaie des pompistes"));

    auto *gridArea = new QGridLayout;
    gridArea->addLayout(kindBox(QStringLiteral("ESPECES"), vtEspeces, grdVCR_Esp), 0, 0);
    gridArea->addLayout(kindBox(QStringLiteral("T.P.E"), vtTpe, grdVCR_TPE), 0, 1);
    gridArea->addLayout(kindBox(QStringLiteral("TERMES"), vtTerme, grdVCR_Trm), 0, 2);
    gridArea->addLayout(kindBox(QStringLiteral("T A C S"), vtTac, grdVCR_Tac), 1, 0, 1, 2);
    gridArea->addWidget(pgMoneyChq, 1, 2);
    auto *moneyRow = new QHBoxLayout;
    moneyRow->addWidget(btnMoney);
    moneyRow->addStretch(1);
    moneyRow->addWidget(lNbreChq);
    moneyRow->addWidget(lTotChq);
    gridArea->addLayout(moneyRow, 2, 2);
    gridArea->setColumnStretch(0, 1);
    gridArea->setColumnStretch(1, 1);
    gridArea->setColumnStretch(2, 2);

    auto *right = new QVBoxLayout;
    right->addWidget(pnlToolsVCR);
    right->addLayout(gridArea, 1);
    auto *page = new QHBoxLayout(this);
    page->addWidget(grdVCR_P);
    page->addLayout(right, 1);

    // The editor panels laid over the selected row of their grid.
    const auto panel = [](QTableWidget *grid, const QString &name) {
        // The parent is the grid itself and not its viewport, so ShowEntryPanel has to add the
        // header's height and the frame's width when it places the panel.
        auto *p = new QFrame(grid);
        p->setObjectName(name);
        p->setFrameShape(QFrame::Box);
        p->hide();
        return p;
    };
    pnlSaisieEsp = panel(grdVCR_Esp, QStringLiteral("pnlSaisieEsp"));
    edMtEsp = NewAmountBox(pnlSaisieEsp, QStringLiteral("edMtEsp"), 2);
    // Each box is stored with the column it stands over. ShowEntryPanel takes both its place and
    // its width from this pair, so the number must be that of a visible column.
    Payments[vtEspeces].boxes.append({edMtEsp, 0});
    pnlSaisieTPE = panel(grdVCR_TPE, QStringLiteral("pnlSaisieTPE"));
    edMtTPE = NewAmountBox(pnlSaisieTPE, QStringLiteral("edMtTPE"), 2);
    Payments[vtTpe].boxes.append({edMtTPE, 0});
    pnlSaisieTac = panel(grdVCR_Tac, QStringLiteral("pnlSaisieTac"));
    cmbTac = new TLookupCombo(pnlSaisieTac);
    cmbTac->setObjectName(QStringLiteral("cmbTac"));
    edNbTac = NewAmountBox(pnlSaisieTac, QStringLiteral("edNbTac"), -1, ColumnDigits::SmallInt);
    edTotTac = NewAmountBox(pnlSaisieTac, QStringLiteral("edTotTac"), 2);
    Payments[vtTac].boxes.append({cmbTac, 0});
    Payments[vtTac].boxes.append({edNbTac, 2});
    Payments[vtTac].boxes.append({edTotTac, 3});
    pnlSaisieTrm = panel(grdVCR_Trm, QStringLiteral("pnlSaisieTrm"));
    cmbTrm = new TLookupCombo(pnlSaisieTrm);
    cmbTrm->setObjectName(QStringLiteral("cmbTrm"));
    edMtTrm = NewAmountBox(pnlSaisieTrm, QStringLiteral("edMtTrm"), 2);
    Payments[vtTerme].boxes.append({cmbTrm, 2});
    Payments[vtTerme].boxes.append({edMtTrm, 3});
    pnlSaisieChq = panel(grdVCR_Chq, QStringLiteral("pnlSaisieChq"));
    edMtChq = NewAmountBox(pnlSaisieChq, QStringLiteral("edMtChq"), 2);
    edNoChq = new QLineEdit(pnlSaisieChq);
    edNoChq->setObjectName(QStringLiteral("edNoChq"));
    edBnq = new QLineEdit(pnlSaisieChq);
    edBnq->setObjectName(QStringLiteral("edBnq"));
    Payments[vtCheque].boxes.append({edMtChq, 0});
    Payments[vtCheque].boxes.append({edNoChq, 2});
    Payments[vtCheque].boxes.append({edBnq, 3});
    Payments[vtEspeces].panel = pnlSaisieEsp;
    Payments[vtTpe].panel = pnlSaisieTPE;
    Payments[vtTac].panel = pnlSaisieTac;
    Payments[vtTerme].panel = pnlSaisieTrm;
    Payments[vtCheque].panel = pnlSaisieChq;

    connect(btnModif_VCR, &QPushButton::clicked, this, Command(this, &TIndexPaymentsPage::btnModif_VCRClick));
    connect(btnPost_VCR, &QPushButton::clicked, this, Command(this, &TIndexPaymentsPage::btnPost_VCRClick));
    connect(btnCancel_VCR, &QPushButton::clicked, this, Command(this, &TIndexPaymentsPage::btnCancel_VCRClick));
    connect(btnMoney, &QPushButton::clicked, this, Command(this, &TIndexPaymentsPage::btnMoneyClick));
    // QComboBox sends activated for a choice the user makes and not for an index set by code, so
    // filling the combo from a row is not taken for a new choice.
    connect(cmbTac, qOverload<int>(&QComboBox::activated), this, Command(this, &TIndexPaymentsPage::cmbTacCloseUp));
    connect(edNbTac, &QLineEdit::textChanged, this, Command(this, &TIndexPaymentsPage::edNbTacChange));
}

// Prepares one grid and records it in Payments[kind]: grid, row count and amount column. The other
// methods reach the grid through that entry, so this has to run before any of them touches the
// kind.
void TIndexPaymentsPage::BuildPaymentGrid(int kind, QTableWidget *grid, int rows, const QStringList &titles, const QList<int> &hidden)
{
    // Indexed by kind, so the order of the names must stay that of the kinds' numbers, 0 to 4.
    static const char *names[5] = {"grdVCR_Esp", "grdVCR_Tac", "grdVCR_Trm", "grdVCR_Chq", "grdVCR_TPE"};
    grid->setObjectName(QString::fromLatin1(names[kind]));
    grid->setColumnCount(int(titles.size()));
    grid->setRowCount(rows);
    grid->setHorizontalHeaderLabels(titles);
    for (int c : hidden)
        grid->setColumnHidden(c, true);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(21);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cash and card select their one amount cell; the others whole rows.
    grid->setSelectionBehavior(kind == vtEspeces || kind == vtTpe ? QAbstractItemView::SelectItems
                                                                  : QAbstractItemView::SelectRows);
    grid->setTabKeyNavigation(false);
    // Vouchers and accounts have their amount in column 3, after what it is for; cash, cheques and
    // cards have it in column 0.
    const int amountCol = (kind == vtTac || kind == vtTerme) ? 3 : 0;
    // Each cell gets its item now, because SetCell writes through item() without testing it, and a
    // QTableWidget cell has none until one is set.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
            auto *item = new QTableWidgetItem;
            const bool amount = c == amountCol;
            item->setTextAlignment(amount ? (Qt::AlignRight | Qt::AlignVCenter)
                                   : (kind == vtTac && c == 2) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
            grid->setItem(r, c, item);
        }
    if (kind == vtTac) {
        grid->setColumnWidth(0, 160);
        grid->setColumnWidth(2, 50);
    } else if (kind == vtTerme) {
        grid->setColumnWidth(2, 170);
    } else if (kind == vtCheque) {
        grid->setColumnWidth(0, 100);
        grid->setColumnWidth(2, 100);
    }
    // Amounts of a DECIMAL(15,2) column, and a voucher line's count.
    QHash<int, QString> widest{{amountCol, WidestAmountText(ColumnDigits::Money)}};
    if (kind == vtTac)
        widest.insert(2, VoucherLineCountWidest);
    KeepFiguresWhole(grid, widest);
    Payments[kind].grid = grid;
    Payments[kind].rows = rows;
    Payments[kind].amountCol = amountCol;
    grid->installEventFilter(this);
    // Moving to another row lays the panel over it, but only while the user is in the grid or its
    // panel is already open. Loading also moves the current row, and in a grid not in use that
    // must open nothing. The row is -1 when no cell is current.
    connect(grid, &QTableWidget::currentCellChanged, this, [this, kind](int row) {
        if (row >= 0 && (Payments[kind].grid->hasFocus() || Payments[kind].panel->isVisible()))
            RunCommand([this, kind] { ShowEntryPanel(kind); });
    });
}

DataSet &TIndexPaymentsPage::qGrpPpiste()
{
    return qGrpPpisteModel->dataSet();
}

// Gives -1 when the list is empty or its cursor is on no row. Editing, saving and counting money
// test for a negative group and do nothing then.
int TIndexPaymentsPage::CurrentGroup()
{
    if (qGrpPpiste().isEmpty() || qGrpPpiste().recNo() < 0)
        return -1;
    return int(qGrpPpiste().field(QStringLiteral("ID_GRP")).asInteger());
}

void TIndexPaymentsPage::Open()
{
    for (const PaymentGrid &g : Payments)
        g.lTot->setText(QStringLiteral("0.00"));
    LoadMoneyGrid();
    // A second reading of the rows cmbTac lists: edNbTacChange needs the litres, the fuel and the
    // value of the chosen voucher, and finds them here by ID_TAC.
    qTac = Query(DM->db(), QStringLiteral("SELECT * FROM T_TAC ORDER BY NO_ORD")).open();
    cmbTac->Open(QStringLiteral("SELECT * FROM T_TAC ORDER BY NO_ORD"), QStringLiteral("ID_TAC"), QStringLiteral("LIBELLE"));
    cmbTrm->Open(QStringLiteral("SELECT * FROM T_TERME ORDER BY ID_TERME"), QStringLiteral("ID_TERME"),
                 QStringLiteral("LIBELLE"));
    // Keeps qGrpPpisteAfterScroll quiet while the list is put in place. The one call at the end
    // then loads the page for the first group.
    m_loading = true;
    RefreshGroupPaymentCounts();
    m_loading = false;
    qGrpPpiste().first();
    qGrpPpisteModel->syncViewToCursor();
    qGrpPpisteAfterScroll();
}

void TIndexPaymentsPage::SetDay(const QDate &day)
{
    // Set before anything else, since the counts, the totals and the payments below are all read
    // for Day.
    Day = day;
    // The same group stays selected if it is still listed. The list is replaced with m_loading
    // raised, so no scroll loads the page, and the two calls below have to do it.
    RefreshGroupPaymentCounts();
    // The page shows the new day at once: grids that look empty while the day has
    // payments would take a second payment beside a hidden one.
    ShowGroupTotals();
    LoadAllPayments();
}

// The group column takes what the window has beyond 665 pixels, and never less than 200. A window
// of 1000 gives it 335; one of 800 would leave 135, so it gets 200. The grid may be 4 pixels wider
// than its column.
void TIndexPaymentsPage::FitWidth(int windowWidth)
{
    // The grid gives up its width before the grids beside it do.
    const int groups = std::max(200, windowWidth - 665);
    qGrpPpisteModel->setColumnWidth(0, groups);
    grdVCR_P->setMaximumWidth(groups + 4);
}

// Watches the payment grids, on which BuildPaymentGrid installs it. The event is passed on to the
// base class and not consumed, so the grid still takes the focus in the usual way.
bool TIndexPaymentsPage::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn) {
        for (int kind = 0; kind < 5; ++kind)
            if (o == Payments[kind].grid)
                RunCommand([this, kind] { grdVCREnter(kind); });
    }
    return QWidget::eventFilter(o, e);
}

void TIndexPaymentsPage::qGrpPpisteAfterScroll()
{
    // The list is being replaced and its cursor moves for that reason alone. Open and SetDay load
    // the page themselves afterwards.
    if (m_loading)
        return;
    // The group's difference first: the money line below the grids is set against it.
    ShowGroupTotals();
    LoadAllPayments();
}

void TIndexPaymentsPage::ShowGroupTotals()
{
    // Kept in a member because ShowMoneyLine needs the same figures again when only the counted
    // money has changed.
    GroupFigures = StationDay(DM->db(), Day).GroupFigures(CurrentGroup());
    ShowFigures(lTot_Idx_P, lTot_VCR_P, lDiff_P, GroupFigures);
    ShowMoneyLine();
}

// Takes out the ordinary spaces, wherever they stand, before a text is tested or parsed as a
// number: "1 250.00" becomes "1250.00". Other kinds of blank are left in.
QString TIndexPaymentsPage::StripBlanks(const QString &text)
{
    QString out = text;
    out.remove(u' ');
    return out;
}

// Rows count from 1 here, as in SetCell, GridRow and SetGridRow, while Qt counts from 0. A column
// the grid does not have gives no item and so an empty text; PaymentOfRow relies on that when it
// asks each kind for column 4.
QString TIndexPaymentsPage::Cell(int kind, int row, int col) const
{
    const QTableWidgetItem *item = Payments[kind].grid->item(row - 1, col);
    return item ? item->text() : QString();
}

// A row outside 1 to the grid's row count is ignored. The column is not checked and must exist.
void TIndexPaymentsPage::SetCell(int kind, int row, int col, const QString &text)
{
    if (row < 1 || row > Payments[kind].rows)
        return;
    Payments[kind].grid->item(row - 1, col)->setText(text);
}

// With no current cell Qt gives -1, which becomes 0 and is raised to 1, so callers get a usable
// row in any case.
int TIndexPaymentsPage::GridRow(int kind) const
{
    return std::max(1, Payments[kind].grid->currentRow() + 1);
}

// A row past either end goes to the nearest one: 21 in the cash grid's 20 rows selects row 20. The
// move can send currentCellChanged, which may open the entry panel.
void TIndexPaymentsPage::SetGridRow(int kind, int row, int col)
{
    QTableWidget *grid = Payments[kind].grid;
    grid->setCurrentCell(std::clamp(row, 1, Payments[kind].rows) - 1, col);
}

void TIndexPaymentsPage::EmptyPaymentGrid(int kind)
{
    PaymentGrid &g = Payments[kind];
    for (int r = 1; r <= g.rows; ++r) {
        for (int c = 0; c < g.grid->columnCount(); ++c)
            SetCell(kind, r, c, QString());
        // -1 marks a row that holds no stored payment. In the voucher and account id cells below
        // it stands for nothing chosen, the same value the combos are given for that.
        SetCell(kind, r, 1, QStringLiteral("-1"));
        if (kind == vtTac)
            SetCell(kind, r, 4, QStringLiteral("-1"));
        if (kind == vtTerme)
            SetCell(kind, r, 0, QStringLiteral("-1"));
    }
    g.nextRow = 1;
    g.total = Amount();
    g.count = 0;
}

void TIndexPaymentsPage::ClearPaymentGrids()
{
    for (int kind = 0; kind < 5; ++kind)
        EmptyPaymentGrid(kind);
}

void TIndexPaymentsPage::ShowPaymentTotals(int kind)
{
    const PaymentGrid &g = Payments[kind];
    g.lTot->setText(FormatAmount(g.total));
    if (g.lNbre)
        g.lNbre->setText(QString::number(g.count));
}

// Reads the group's payments of the day in one go, then refills the grids of the given kinds and
// leaves the others as they are. Whatever was typed in the refilled grids is lost, and each of
// them ends on its first row.
void TIndexPaymentsPage::LoadPayments(const QList<int> &kinds)
{
    for (int kind : kinds)
        EmptyPaymentGrid(kind);
    // m_read keeps each shown payment as it was read, by id. The entries of the other kinds must
    // stay, since their grids still show rows that PaymentOfRow will match with them.
    m_read.removeIf([&kinds](const auto &read) { return kinds.contains(read.value().kind); });
    QHash<qint64, QString> termLabels, voucherLabels;
    // Looks a label up once for each id within this load: ten payments on one account ask the
    // database a single time. Nothing is kept for the next load, so a renamed account shows its
    // new name then.
    const auto label = [](QHash<qint64, QString> &cache, qint64 id, QString (Lookups::*lookup)(int)) {
        auto it = cache.find(id);
        if (it == cache.end())
            it = cache.insert(id, (Lookups(DM->db()).*lookup)(int(id)).trimmed());
        return *it;
    };
    const QList<GroupPayment> payments = StationDay(DM->db(), Day).GroupPayments(CurrentGroup());
    for (const GroupPayment &p : payments) {
        const int kind = p.kind;
        // The list holds the group's payments of all kinds, also when a single grid is being
        // reloaded.
        if (kind < 0 || kind > 4 || !kinds.contains(kind))
            continue;
        PaymentGrid &g = Payments[kind];
        const int row = g.nextRow;
        if (row > g.rows)
            continue;  // more payments than rows: counted, not shown
        ++g.nextRow;
        m_read.insert(p.id, p);
        SetCell(kind, row, g.amountCol, FormatAmount(p.amount));
        SetCell(kind, row, 1, QString::number(p.id));
        // Without particulars the row keeps the blanks and the -1 marks that EmptyPaymentGrid put
        // there; its amount and id are already set.
        if (!p.particulars)
            continue;
        if (kind == vtCheque) {
            SetCell(kind, row, 2, p.chequeNumber);
            SetCell(kind, row, 3, p.bank);
        } else if (kind == vtTerme) {
            SetCell(kind, row, 0, QString::number(p.account));
            SetCell(kind, row, 2, label(termLabels, p.account, &Lookups::TermAccountLabel));
        } else if (kind == vtTac) {
            SetCell(kind, row, 4, QString::number(p.voucher));
            SetCell(kind, row, 0, label(voucherLabels, p.voucher, &Lookups::VoucherKindLabel));
            SetCell(kind, row, 2, QString::number(p.count));
        }
    }
    // The totals are taken from the whole list and not from the rows filled: of 25 cash payments
    // the grid shows 20, while the total above it covers 25.
    const auto totals = StationDay::PaymentTotals(payments);
    for (int kind : kinds) {
        Payments[kind].total = totals[kind].total;
        Payments[kind].count = totals[kind].count;
        SetGridRow(kind, 1, 0);
        ShowPaymentTotals(kind);
    }
}

void TIndexPaymentsPage::LoadAllPayments()
{
    LoadPayments({vtEspeces, vtTac, vtTerme, vtCheque, vtTpe});
    // Hidden after the load, not before: moving a grid to its first row while its panel is visible
    // calls for the panel to be laid out again.
    for (const PaymentGrid &g : Payments)
        g.panel->hide();
    LoadGroupMoney(CurrentGroup(), Day);
}

void TIndexPaymentsPage::LoadPaymentGrid(int kind)
{
    LoadPayments({kind});
}

// Goes through the grids in the order of kinds, each from its first row down, and stops at the
// first row refused, after telling the user and selecting it. Empty rows are passed to
// CheckPayment as well. SavePaymentGrid passes false for all, SaveAllPayments passes true.
bool TIndexPaymentsPage::CheckPaymentRows(const QList<int> &kinds, bool all)
{
    // Leaves the kind and the column in RefusedKind and RefusedColumn for ShowRefusedRow, and the
    // row as the grid's current one. It does not open the panel, which is up to the caller once
    // the check has ended.
    const auto refuse = [this](int kind, int row, int col, const QString &message) {
        ShowInfo(message);
        SetGridRow(kind, row, col);
        Payments[kind].grid->setFocus();
        RefusedKind = kind;
        RefusedColumn = col;
    };
    for (int kind : kinds) {
        for (int r = 1; r <= Payments[kind].rows; ++r) {
            const QString id = Cell(kind, r, 1);
            const QString amount = Cell(kind, r, Payments[kind].amountCol);
            // A row that stands for a stored payment must still hold a number. Rows marked -1 are
            // left out here, as they may simply be empty.
            if ((kind == vtEspeces || kind == vtCheque || kind == vtTpe) && id != QLatin1String("-1")
                && !IsNumeric(StripBlanks(amount))) {
                refuse(kind, r, 0, QStringLiteral("Valeur non numérique !"));
                return false;
            }
            // Trimmed in the cells themselves, so that WritePaymentRows later reads the same text
            // that was checked.
            if (kind == vtCheque) {
                SetCell(kind, r, 2, Cell(kind, r, 2).trimmed());
                SetCell(kind, r, 3, Cell(kind, r, 3).trimmed());
            }
            try {
                StationDay::CheckPayment(PaymentOfRow(kind, r), all);
            } catch (const DayRefusal &refusal) {
                // The box named by the refusal becomes a column: the cheque number 2, the bank 3,
                // the account's label 2. Anything else points to the amount, which is column 3 for
                // vouchers and accounts and 0 for the other kinds.
                switch (refusal.box) {
                case DayRefusal::ChequeNumber: refuse(kind, r, 2, refusal.message); return false;
                case DayRefusal::Bank: refuse(kind, r, 3, refusal.message); return false;
                case DayRefusal::Account: refuse(kind, r, 2, refusal.message); Abort();
                default: refuse(kind, r, Payments[kind].amountCol, refusal.message); return false;
                }
            }
        }
    }
    return true;
}

// Gathers the rows of the given kinds, empty ones included, and hands them over in a single save.
// Having no group counts as success, since there is nothing to store. CheckPaymentRows has to come
// first: an amount that cannot be parsed would go out as zero.
bool TIndexPaymentsPage::WritePaymentRows(const QList<int> &kinds)
{
    const int group = CurrentGroup();
    if (group < 0)
        return true;  // no payment for a group that does not exist
    // The rows are built from the cells, where EnterPaymentRow has put what was typed in the
    // panel.
    QList<GroupPayment> rows;
    for (int kind : kinds)
        for (int r = 1; r <= Payments[kind].rows; ++r)
            rows.append(PaymentOfRow(kind, r));
    // One WriteAndCommit covers the rows of all the kinds, so that a refusal leaves none of them
    // stored.
    return DM->WriteAndCommit([&] { StationDay(DM->db(), Day).SavePayments(ActionStamp(), group, rows); },
                              AfterRefusal::StoredUnlessHeld);
}

// Reads the same columns for each kind, so the result means something only together with p.kind.
// In a cheque row numbered 123, column 2 gives both chequeNumber "123" and count 123, and the
// count has no meaning there. A text that is no whole number gives 0 for the voucher, the count
// and the account.
GroupPayment TIndexPaymentsPage::PaymentOfRow(int kind, int row) const
{
    GroupPayment p;
    const QString id = Cell(kind, row, 1);
    // An empty id cell counts like -1: no stored payment behind the row.
    p.id = id.isEmpty() ? -1 : id.toLongLong();
    p.kind = kind;
    const QString amount = Cell(kind, row, Payments[kind].amountCol);
    p.amount = Amount::parse(StripBlanks(amount)).value_or(Amount());
    // Tells a cell left blank from a zero that was entered, which p.amount cannot do as both parse
    // to zero. An empty cell and "0" give false, "0.00" gives true.
    p.amountShown = !amount.isEmpty() && amount != QLatin1String("0");
    p.voucher = Cell(kind, row, 4).toLongLong();
    p.count = Cell(kind, row, 2).trimmed().toLongLong();
    p.account = Cell(kind, row, 0).toLongLong();
    p.chequeNumber = Cell(kind, row, 2);
    p.bank = Cell(kind, row, 3);
    // For a payment that was loaded, the values read at that time go along with the new ones. A
    // new row has id -1, is not found in m_read and keeps the defaults.
    if (const auto read = m_read.constFind(p.id); read != m_read.cend()) {
        p.asRead = read->asRead;
        p.particularsAsRead = read->particularsAsRead;
    }
    return p;
}

// Checks and saves one grid. A row refused by the check returns at once, with nothing sent. After
// a write, a failure takes one of three ways: the page leaves edit, the typed rows stay, or the
// stored rows come back. RefusedKind is set in the last two, so that ShowRefusedRow can reopen the
// panel.
bool TIndexPaymentsPage::SavePaymentGrid(int kind)
{
    if (!CheckPaymentRows({kind}, false))
        return false;
    WaitCursor wait;
    const bool stored = WritePaymentRows({kind});
    if (!stored && DM->LastSaveShowsStored()) {
        // Another station changed the payments since they were read: the page shows them
        // as stored and leaves edit, so that nothing typed over them is offered for saving.
        ShowStoredPayments();
    } else if (!stored && LastSaveMetRowInUse(*DM)) {
        // Another station was saving the same payments: what was typed stays, and the panel
        // comes back over the row, to be entered again once the other station is done.
        RefusedKind = kind;
        RefusedColumn = 0;
    } else if (!stored) {
        // Nothing of the grid was written: it shows what is stored, and the panel comes
        // back over the row the user was on.
        const int row = GridRow(kind);
        // The load puts the grid on its first row, so the user's row is noted before it and
        // selected again after it.
        LoadPaymentGrid(kind);
        SetGridRow(kind, row, 0);
        RefusedKind = kind;
        RefusedColumn = 0;
    }
    // Sent after a failed write as well as after a good one, and the totals below are read again
    // in both cases.
    emit paid();
    ShowGroupTotals();
    return stored;
}

// True does not mean stored. A good save gives true, a refused check false, a row held by another
// station false, and any other refusal of the server true, upon which btnPost_VCRClick reloads the
// page. LastSaveMetRowInUse speaks of the latest save, so it has to be asked after
// WritePaymentRows.
bool TIndexPaymentsPage::SaveAllPayments()
{
    const QList<int> kinds = {vtEspeces, vtTac, vtTerme, vtCheque, vtTpe};
    if (!CheckPaymentRows(kinds, true))
        return false;
    // A refusal of the server ends the edit on what is stored, but a row another station
    // was saving at that moment does not: the grids keep what was typed for the next try.
    return WritePaymentRows(kinds) || !LastSaveMetRowInUse(*DM);
}

void TIndexPaymentsPage::HideEntryPanels()
{
    for (const PaymentGrid &g : Payments) {
        g.panel->hide();
        SetControlColor(g.grid, DisabledEditColor);
    }
}

void TIndexPaymentsPage::RefreshPaymentGrids()
{
    for (const PaymentGrid &g : Payments)
        g.grid->viewport()->update();
}

void TIndexPaymentsPage::RefreshGroupPaymentCounts()
{
    Query q(DM->db(), IndexDaySql::DayPaymentCounts);
    q.setParam(QStringLiteral("DATE_VCR"), Day);
    qVCR_P = q.open();
    // Noted before the list is replaced, so that the same group can be found again in the new one.
    // If there was none, or it is no longer listed, the first group is taken.
    const int group = CurrentGroup();
    DataSet groups = OpenAttendantGroups();
    groups.addLookupField(QStringLiteral("NB_VRS"), QStringLiteral("ID_GRP"), qVCR_P, QStringLiteral("ID_GRP_POMPISTE"),
                          QStringLiteral("NB_VRS"));
    if (group < 0 || !groups.locate(QStringLiteral("ID_GRP"), group))
        groups.first();
    // The former value is put back rather than false: Open calls this with the flag already
    // raised, and lowering it here would end Open's guard too early.
    const bool loading = m_loading;
    m_loading = true;
    qGrpPpisteModel->setDataSet(std::move(groups));
    m_loading = loading;
}

void TIndexPaymentsPage::grdVCREnter(int kind)
{
    FocusedKind = kind;
    // Closes the panel of whichever grid was in use before, so that two panels do not stand open
    // at once.
    HideEntryPanels();
    // Once a click has chosen its row, the panel is laid over it.
    Later::Call(this, [this, kind] {
        // The focus may have gone elsewhere by the time this runs, for instance into a panel that
        // was opened meanwhile; then there is nothing left to do.
        if (Payments[kind].grid->hasFocus())
            RunCommand([this, kind] { ShowEntryPanel(kind); });
    });
}

void TIndexPaymentsPage::ShowEntryPanel(int kind)
{
    // In mode "B" the payments are only looked at, so no panel opens, whatever row or grid is
    // chosen.
    if (PaymentEditMode == QLatin1String("B"))
        return;
    PaymentGrid &g = Payments[kind];
    const int row = GridRow(kind);
    // Position within the grid, header and frame included. With a header of 25, a frame of 1 and
    // rows of 21, row 3 of an unscrolled grid starts at 42 in the viewport, and the panel goes to
    // 25 + 42 + 1 - 1 = 67. It is 23 high and so covers the row with one pixel to spare above and
    // below.
    const int top = g.grid->horizontalHeader()->height() + g.grid->rowViewportPosition(row - 1) + g.grid->frameWidth() - 1;
    g.panel->setGeometry(1, top, g.grid->viewport()->width(), g.grid->rowHeight(row - 1) + 2);
    // Each box over its own column, as wide as it; a column narrower than its box's
    // largest number grows to it, so that the number shows whole and no box covers the next.
    for (const auto &[box, col] : g.boxes) {
        if (g.grid->columnWidth(col) < box->minimumWidth())
            g.grid->setColumnWidth(col, box->minimumWidth());
    }
    // A second loop, because widening a column in the first one shifts those to its right. The
    // positions can be read only when all the widths are settled.
    for (const auto &[box, col] : g.boxes)
        box->setGeometry(g.grid->frameWidth() + g.grid->columnViewportPosition(col) - 1, 0, g.grid->columnWidth(col),
                         g.panel->height());
    const auto amountOf = [](const QString &text) {
        return Amount::parse(StripBlanks(text)).value_or(Amount());
    };
    // The fallback depends on the use: -1 for an id, so that an empty cell selects nothing in the
    // combo, and 0 for a count.
    const auto integerOf = [](const QString &text, qint64 otherwise) {
        bool ok = false;
        const qint64 v = text.trimmed().toLongLong(&ok);
        return ok ? v : otherwise;
    };
    // Each of the five kinds sets it below. A new kind has to do so too, since it is used without
    // a test at the end.
    QWidget *first = nullptr;
    switch (kind) {
    case vtEspeces:
        edMtEsp->setAsCurrency(amountOf(Cell(kind, row, 0)));
        first = edMtEsp;
        break;
    case vtTpe:
        edMtTPE->setAsCurrency(amountOf(Cell(kind, row, 0)));
        first = edMtTPE;
        break;
    case vtTerme:
        cmbTrm->setKeyValue(integerOf(Cell(kind, row, 0), -1));
        edMtTrm->setAsCurrency(amountOf(Cell(kind, row, 3)));
        first = cmbTrm;
        break;
    case vtCheque:
        edNoChq->setText(Cell(kind, row, 2));
        edBnq->setText(Cell(kind, row, 3));
        edMtChq->setAsCurrency(amountOf(Cell(kind, row, 0)));
        first = edMtChq;
        break;
    case vtTac:
        cmbTac->setKeyValue(integerOf(Cell(kind, row, 4), -1));
        edNbTac->setAsInteger(integerOf(Cell(kind, row, 2), 0));
        // Set after the count: a change in edNbTac recalculates the total from today's unit value,
        // and the amount of the row itself must be what remains in the box.
        edTotTac->setAsCurrency(amountOf(Cell(kind, row, 3)));
        first = cmbTac;
        break;
    }
    g.panel->show();
    g.panel->raise();
    // The panel stands for the row: typing goes into it at once.
    first->setFocus();
}

// Copies the panel's boxes into the cells of the current row, saves the whole grid, then reloads
// it and opens the next row. The cells are filled before the save because CheckPaymentRows and
// WritePaymentRows read nothing else. When the save fails, the grid does not move on.
void TIndexPaymentsPage::EnterPaymentRow(int kind)
{
    PaymentGrid &g = Payments[kind];
    const int row = GridRow(kind);
    switch (kind) {
    case vtEspeces:
        SetCell(kind, row, 0, FormatAmount(edMtEsp->AsCurrency()));
        break;
    case vtTpe:
        SetCell(kind, row, 0, FormatAmount(edMtTPE->AsCurrency()));
        break;
    case vtTerme:
        SetCell(kind, row, 3, FormatAmount(edMtTrm->AsCurrency()));
        SetCell(kind, row, 0, QString::number(cmbTrm->KeyValue()));
        // A negative key means nothing is chosen: the label cell is emptied so that it does not
        // show a text that no id stands behind.
        SetCell(kind, row, 2, cmbTrm->KeyValue() < 0 ? QString() : cmbTrm->currentText());
        break;
    case vtCheque:
        SetCell(kind, row, 0, FormatAmount(edMtChq->AsCurrency()));
        SetCell(kind, row, 2, edNoChq->text());
        SetCell(kind, row, 3, edBnq->text());
        break;
    case vtTac:
        SetCell(kind, row, 4, QString::number(cmbTac->KeyValue()));
        SetCell(kind, row, 0, cmbTac->KeyValue() < 0 ? QString() : cmbTac->currentText());
        SetCell(kind, row, 2, QString::number(edNbTac->AsInteger()));
        SetCell(kind, row, 3, FormatAmount(edTotTac->AsCurrency()));
        break;
    }
    // The last row stays where it is, and is saved all the same.
    const int reached = std::min(row + 1, g.rows);
    if (!SavePaymentGrid(kind)) {
        // What was typed stays in the grid; the panel is laid over the faulty row again.
        ShowRefusedRow();
        return;
    }
    // Brings the new payment's id into the hidden column and its values into m_read. Without this
    // the row would keep its -1 and pass for a new payment again at the next save. The load also
    // goes back to row 1, which is why the row to reach was worked out before it.
    LoadPaymentGrid(kind);
    g.grid->setFocus();
    SetGridRow(kind, reached, 0);
    FocusedKind = kind;
    // Comes after setFocus, whose FocusIn makes grdVCREnter hide the panels. It puts the focus
    // into the panel, so the call that grdVCREnter has deferred finds the grid without the focus
    // and leaves things as they are.
    ShowEntryPanel(kind);
}

void TIndexPaymentsPage::ShowRefusedRow()
{
    // There is nothing to reopen when no refusal was noted, or when ShowStoredPayments has already
    // taken the page out of edit.
    if (RefusedKind < 0 || PaymentEditMode == QLatin1String("B"))
        return;
    const int kind = RefusedKind;
    // Used up here, so that a later call does not reopen the panel for a refusal already dealt
    // with.
    RefusedKind = -1;
    Payments[kind].grid->setFocus();
    FocusedKind = kind;
    // Lays the panel over the grid's current row, which the check or the failed save has already
    // selected, and focuses the kind's first box. For a cheque that is the amount, so the lines
    // below move on to the number or the bank.
    ShowEntryPanel(kind);
    // The box of the missing value.
    if (kind == vtCheque && RefusedColumn == 2)
        edNoChq->setFocus();
    else if (kind == vtCheque && RefusedColumn == 3)
        edBnq->setFocus();
}

// Leads from box to box along a row, and the last box enters the row. For a cheque that is amount,
// number, bank, then EnterPaymentRow. Returns true when the control was one of these boxes, false
// otherwise; edTotTac is not in the chain and gives false.
bool TIndexPaymentsPage::PaymentKeyPress(QWidget *control)
{
    if (control == edMtEsp) {
        EnterPaymentRow(vtEspeces);
    } else if (control == edMtTPE) {
        EnterPaymentRow(vtTpe);
    } else if (control == cmbTrm) {
        edMtTrm->setFocus();
    } else if (control == edMtTrm) {
        EnterPaymentRow(vtTerme);
    } else if (control == edMtChq) {
        edNoChq->setFocus();
    } else if (control == edNoChq) {
        edBnq->setFocus();
    } else if (control == edBnq) {
        EnterPaymentRow(vtCheque);
    } else if (control == cmbTac) {
        edNbTac->setFocus();
        edNbTac->selectAll();
    } else if (control == edNbTac) {
        // Counts the rows whose cells hold the voucher now in the combo and remembers the first of
        // them. The row being typed counts with what it held before, since its cells change only
        // in EnterPaymentRow.
        const qint64 voucher = cmbTac->KeyValue();
        int first = 0, holders = 0;
        for (int r = 1; r <= Payments[vtTac].rows; ++r)
            if (Cell(vtTac, r, 4) == QString::number(voucher) && voucher > 0) {
                ++holders;
                if (!first)
                    first = r;
            }
        // One holder is let through, as it can be the very row being edited. With voucher 7 in row
        // 2 alone, entering row 2 again passes; with 7 in rows 2 and 5 the message names position
        // 2.
        if (holders >= 2) {
            ShowInfo(QStringLiteral("Le Tac est déjà dans la grille ! Position : ") + QString::number(first));
            // The combo is emptied and the row is not entered, yet the result is true because the
            // key has been dealt with.
            cmbTac->setKeyValue(-1);
            return true;
        }
        EnterPaymentRow(vtTac);
    } else {
        return false;
    }
    return true;
}

// Compares the voucher just chosen with the cells of all rows. The first match is reported by its
// row, counted from 1, and the combo is emptied while the focus stays off the count. A key of 0 or
// less matches nothing, so the focus goes on to the count.
void TIndexPaymentsPage::cmbTacCloseUp()
{
    const qint64 voucher = cmbTac->KeyValue();
    for (int r = 1; r <= Payments[vtTac].rows; ++r) {
        if (voucher > 0 && Cell(vtTac, r, 4) == QString::number(voucher)) {
            ShowInfo(QStringLiteral("Le Tac est déjà dans la grille ! Position : ") + QString::number(r));
            cmbTac->setKeyValue(-1);
            return;
        }
    }
    edNbTac->setFocus();
    edNbTac->selectAll();
}

void TIndexPaymentsPage::edNbTacChange()
{
    const qint64 voucher = cmbTac->KeyValue();
    // With no voucher chosen there is no unit value, and the total stays as it was.
    if (voucher <= 0)
        return;
    // The value of one voucher, zero until found. A voucher in litres is worth litres times the
    // fuel's sale price: 20 litres at 1.50 make 30.00, and a count of 3 gives a total of 90.00.
    // One without litres has its fixed VALEUR. If the voucher is not found or has no fuel, the
    // unit stays zero and so does the total.
    Amount unit;
    if (qTac.locate(QStringLiteral("ID_TAC"), voucher)) {
        const qint64 litres = qTac.field(QStringLiteral("NB_LITRE")).asInteger();
        const qint64 fuel = qTac.field(QStringLiteral("ID_CARB")).asInteger();
        if (litres <= 0)
            unit = qTac.field(QStringLiteral("VALEUR")).asAmount();
        else if (fuel <= 0)
            ShowInfo(QStringLiteral("Aucun carburant n'est assigné à ce Tac !"));
        else
            unit = Amount(litres) * Lookups(DM->db()).FuelSalePrice(int(fuel));
    }
    qint64 count = 0;
    // This runs at each change of the text, so the box may hold something that is not a number
    // yet. It counts as 0 until it is one.
    try {
        count = edNbTac->AsInteger();
    } catch (const ConversionError &) {
        count = 0;
    }
    edTotTac->setAsCurrency(Amount(count) * unit);
}

void TIndexPaymentsPage::btnModif_VCRClick()
{
    if (!WriteAllowed)
        DenyWrite();
    if (CurrentGroup() < 0)
        return;
    // Done while the mode is still "B", in which ShowEntryPanel returns at once, so that moving
    // the five grids to their first row opens no panel.
    for (int kind = 0; kind < 5; ++kind)
        SetGridRow(kind, 1, 0);
    RefreshPaymentGrids();
    PaymentEditMode = QStringLiteral("E");
    emit stateChanged();
    for (int kind : {vtEspeces, vtTpe, vtTerme, vtCheque})
        SetControlColor(Payments[kind].grid, EditColor);
    SetControlColor(grdVCR_Tac, TColorToQColor(clRed));
    // Asked for before the focus is set, because a widget on a page that is not shown cannot take
    // it. Setting the focus then leads through eventFilter and grdVCREnter to the panel over the
    // first cash row.
    emit wantShown();
    grdVCR_Esp->setFocus();
    SetGridRow(vtEspeces, 1, 0);
}

void TIndexPaymentsPage::btnPost_VCRClick()
{
    if (!WriteAllowed)
        DenyWrite();
    // Its destructor runs however the click ends, by a return or by an exception, and hides the
    // panels. That is why the refused row is reopened through Later::Call below: a panel shown
    // before the return would be hidden again at once.
    struct Finally {
        TIndexPaymentsPage *w;
        ~Finally()
        {
            w->HideEntryPanels();
            for (const PaymentGrid &g : w->Payments)
                SetControlColor(g.grid, EditColor);
        }
    } finally{this};
    WaitCursor wait;
    if (!SaveAllPayments()) {
        // Nothing was written: the page stays in edit with what was typed, on the faulty row
        // (or where it was, when the rows were held by another station).
        Later::Call(this, [this] { RunCommand([this] { ShowRefusedRow(); }); });
        return;
    }
    // Saved, or refused by the server as a whole (the user was told): what is stored.
    LoadAllPayments();
    // The payments have just been reloaded; this reads the group's sums after the save and draws
    // the money line again with them.
    ShowGroupTotals();
    emit paid();
    PaymentEditMode = QStringLiteral("B");
    emit stateChanged();
}

void TIndexPaymentsPage::btnCancel_VCRClick()
{
    ShowStoredPayments();
}

// Ends the edit on what the database holds, both for a cancel and for a save that found the
// payments changed elsewhere. The cells and m_read are replaced together, so the next edit starts
// from the values shown. The mode changes before stateChanged is sent, so a listener that asks
// finds "B".
void TIndexPaymentsPage::ShowStoredPayments()
{
    LoadAllPayments();
    PaymentEditMode = QStringLiteral("B");
    emit stateChanged();
    RefreshPaymentGrids();
    HideEntryPanels();
}

void TIndexPaymentsPage::LoadMoneyGrid()
{
    FillMoneyGrid(grdMoney_P);
    // Shades every second row, from the second one on. item() is used without a test, so
    // FillMoneyGrid must have given each cell an item, those of the hidden columns included.
    for (int r = 1; r < grdMoney_P->rowCount(); r += 2)
        for (int c = 0; c < grdMoney_P->columnCount(); ++c)
            grdMoney_P->item(r, c)->setBackground(QColor(0xE6, 0xE6, 0xE6));
}

void TIndexPaymentsPage::LoadGroupMoney(int group, const QDate &day)
{
    // Fills the grid with the group's counts and keeps their sum, which ShowMoneyLine needs again
    // whenever the group's sales or payments change.
    CountedMoney = ShowMoneyCounts(grdMoney_P, MoneyCounts(DM->db(), group, day));
    lTotChq->setText(FormatAmount(CountedMoney));
    ShowMoneyLine();
    if (grdMoney_P->rowCount() > 0)
        grdMoney_P->setCurrentCell(0, 2);
}

// Joins two members that are loaded apart, the counted money and the group's figures, so it is
// called after either changes. When the group changes it is drawn twice: first with the former
// group's count, then from LoadGroupMoney with the right one. Zero shows in green, like a surplus.
void TIndexPaymentsPage::ShowMoneyLine()
{
    const Amount left = StationDay::MoneyLeft(CountedMoney, GroupFigures);
    lNbreChq->setText(FormatAmount(left));
    SetTextColor(lNbreChq, left.isNegative() ? clRed : clLime);
}

void TIndexPaymentsPage::btnMoneyClick()
{
    const int group = CurrentGroup();
    if (group < 0)
        return;  // no count for a group that does not exist
    {
        TfrmMoney_P money(this);
        money.GroupId = group;
        money.Day = Day;
        Modal::exec(&money);
    }
    // Read again however the window was closed, as its result is not looked at. The inner block
    // has destroyed the window by then.
    LoadGroupMoney(group, Day);
}

void TIndexPaymentsPage::mnListVCR_PClick()
{
    TfrmListVCR_P list(this);
    // The list opens on the page's day alone, first and last date being the same, and on the
    // current group. Nothing on the page is reloaded afterwards.
    list.edDateD->setDate(Day);
    list.edDateF->setDate(Day);
    list.cmbGrp->setKeyValue(CurrentGroup());
    Modal::exec(&list);
}
