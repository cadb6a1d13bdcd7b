/*
 * Lists the bank deposits with their bank, and above the grid shows a total that comes from its
 * own query and not from the rows. The constructor adapts the generic list built from
 * Description(): it hides some commands, adds others and fixes the period that both the total and
 * the cancelled filter use. The total is read after the window is shown, after a card that reports
 * a change and after the filter is cancelled. Each of those passes through ShowDepositTotals,
 * which also refreshes the buttons and the row count.
 */
#include "station/frmListDepot.h"
#include "kernel/Clock.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "forms/DeskKeys.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "forms/Widgets.h"
#include "kernel/db/Query.h"
#include "station/frmDepotBnq.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

REGISTER_WINDOW("mnListDepot", TfrmListDepot);

namespace {

// Shared by the total and by the cancelled filter, so both cover the same period. Whoever uses it
// must supply DATE_D and DATE_F; both bounds are included.
const QString PeriodCondition = QStringLiteral("(DATE_DEPOT BETWEEN :DATE_D AND :DATE_F)");

} // namespace

ListDescription TfrmListDepot::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListDepot");
    d.caption = QStringLiteral("Listing des dépôts en banque");
    d.rightsKey = QStringLiteral("mnListDepot");
    // The left join keeps a deposit whose ID_BNQ matches no bank: it is listed with an empty
    // LIBELLE.
    d.statement.select = QStringLiteral("SELECT ID_DEPOT, DATE_DEPOT, DEPOSITAIRE,        NO_COMPTE, LIBELLE,        NO_RECU,  "
                                        "MONTANT FROM FDEPOT_BNQ A LEFT JOIN T_BNQ B ON A.ID_BNQ=B.ID_BNQ");
    d.statement.order = QStringLiteral("DATE_DEPOT DESC");
    d.idField = QStringLiteral("ID_DEPOT");
    d.labelField = QStringLiteral("NO_RECU");
    d.columns = {GridColumn(QStringLiteral("DATE_DEPOT"), QStringLiteral("Date"), 85, Qt::AlignCenter),
                 GridColumn(QStringLiteral("DEPOSITAIRE"), QStringLiteral("Dépositaire"), 200),
                 GridColumn(QStringLiteral("NO_RECU"), QStringLiteral("N° Reçu"), 80),
                 GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Banque"), 180),
                 AmountColumn(QStringLiteral("MONTANT"), QStringLiteral("Montant"), 120)};
    d.size = QSize(720, 460);
    // Panels count from 0: the row count goes to 1, the exercise year to 2 through BeforeShow, the
    // typed text to 3.
    d.panelWidths = {120, 100, 80, 150};
    d.countPanel = 1;
    d.countText = QStringLiteral(" Bords.");
    // What the typed text keeps: the deposits of the depositors whose name starts with it.
    d.search = SearchKind::TypeAhead;
    d.searchField = QStringLiteral("DEPOSITAIRE");
    d.zeroExtendsSearch = true;
    d.filterInSearchPanel = false;
    d.typedTextPanel = 3;
    d.editButton = QStringLiteral("btnEdit");
    d.editCaption = QStringLiteral("Mise à jour Achat");
    return d;
}

TfrmListDepot::TfrmListDepot(QWidget *owner) : TListWindow(owner, Description())
{
    grdList = Grid;
    btnClose->setObjectName(QStringLiteral("BitBtn1"));
    btnEdit->setText(QStringLiteral("Modifier"));
    btnDelete->hide();
    mnDelete->setVisible(false);
    mnPrintList->setVisible(false);
    // The type-ahead text has its own box, out of sight; "Chercher" is another one.
    TListWindow::edSearch->setObjectName(QStringLiteral("edTypedText"));

    mnFournisseur = new QAction(QStringLiteral("Fournisseur"), this);
    mnFournisseur->setObjectName(QStringLiteral("mnFournisseur"));
    mnFilter = new QAction(QStringLiteral("Filtrer"), this);
    mnFilter->setObjectName(QStringLiteral("mnFilter"));
    mnPrint = new QAction(QStringLiteral("&Imprimer"), this);
    mnPrint->setObjectName(QStringLiteral("mnPrint"));
    PopMenu->insertAction(mnCancelFilter, mnFournisseur);
    PopMenu->insertAction(mnCancelFilter, mnFilter);
    PopMenu->insertAction(mnClose, mnPrint);
    // Drops the handler the base class tied to this item; otherwise one click would run both the
    // generic cancel and CancelDepositFilter.
    disconnect(mnCancelFilter, &QAction::triggered, this, nullptr);
    connect(mnCancelFilter, &QAction::triggered, this, Command(this, &TfrmListDepot::CancelDepositFilter));

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(4, 4, 4, 4);
    edSearch = new QLineEdit(top);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setMaximumWidth(160);
    lTotFact = NewFigureLabel(top, QStringLiteral("lTotFact"), QStringLiteral("Total :  ") + WidestAmountText(AmountDigits));
    QFont bold = lTotFact->font();
    bold.setBold(true);
    lTotFact->setFont(bold);
    row->addWidget(new QLabel(QStringLiteral("Chercher"), top));
    row->addWidget(edSearch);
    row->addStretch(1);
    row->addWidget(lTotFact);
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    // Taking the grid's own index puts the bar just above it. The cast needs the base window's
    // layout to be a QVBoxLayout and gives null for another kind.
    layout->insertWidget(layout->indexOf(Grid), top);
    connect(edSearch, &QLineEdit::textChanged, this, Command(this, &TfrmListDepot::edSearchChange));

    PeriodStart = QDate(1899, 12, 30);
    // Fixed at construction: a window left open past midnight keeps the day it was created as its
    // upper bound.
    PeriodEnd = Today();
    SqlParams = {{QStringLiteral("DATE_D"), PeriodStart}, {QStringLiteral("DATE_F"), PeriodEnd}};

    const auto listKeys = Behaviour->shortCut;
    // The desk keys come first; the list's former handler, kept by copy, sees a key when they
    // decline it, and is skipped if there was none.
    Behaviour->shortCut = [listKeys](QKeyEvent *e) {
        return DeskKeys::Handle(e->key(), e->modifiers()) || (listKeys && listKeys(e));
    };
}

void TfrmListDepot::BeforeShow()
{
    StatusBar->setPanel(2, QString::number(ExerciseYear));
}

void TfrmListDepot::AfterShow()
{
    ShowDepositTotals();
}

void TfrmListDepot::ShowDepositTotals()
{
    // The deposits of the list's period, whatever the grid shows: a deposit dated after the
    // day the list was opened is listed and left out. Read again each time, so that a
    // deposit just saved counts at once.
    Query q(DM->db(), QStringLiteral("SELECT SUM(MONTANT) AS TOTFACT FROM FDEPOT_BNQ WHERE ") + PeriodCondition);
    q.setParam(QStringLiteral("DATE_D"), PeriodStart);
    q.setParam(QStringLiteral("DATE_F"), PeriodEnd);
    lTotFact->setText(QStringLiteral("Total :  ") + FormatAmount(q.open().field(QStringLiteral("TOTFACT")).asAmount()));
    UpdateListButtons();
    ShowCount();
}

// The base class sets its own commands first, then the two items added here follow whether the
// list has rows.
void TfrmListDepot::UpdateListButtons()
{
    TListWindow::UpdateListButtons();
    const bool hasRows = !Rows().isEmpty();
    mnFilter->setEnabled(hasRows);
    mnPrint->setEnabled(hasRows);
}

// Moves to a receipt whose number starts with the text: "12" can stop on 1204. An empty box or a
// text without match leaves the view where it is.
void TfrmListDepot::edSearchChange()
{
    const QString text = edSearch->text();
    if (text.isEmpty())
        return;
    if (Rows().locate(QStringLiteral("NO_RECU"), text, LocatePartialKey))
        Model->syncViewToCursor();
    edSearch->setFocus();
}

// The current id is taken before the rows are reopened, since reopening replaces them. A deposit
// dated after PeriodEnd drops out here, so its id may not be found and the cursor then goes to the
// first row.
void TfrmListDepot::CancelDepositFilter()
{
    CancelFilter();
    const qint64 id = CurrentId();
    OpenWhere(PeriodCondition, Order::Current);
    if (!Rows().locate(d.idField, id))
        Rows().first();
    Model->syncViewToCursor();
    ShowDepositTotals();
    UpdateListButtons();
}

// The inner block destroys the card before the total is read, so the changed flag is copied out
// first.
qint64 TfrmListDepot::OpenCard(qint64 id)
{
    bool changed = false;
    {
        TfrmDepotBnq card(this);
        card.CurrentId = id;
        Modal::exec(&card);
        changed = card.DepositsChanged;
    }
    if (changed)
        ShowDepositTotals();
    return id;
}
