/*
 * Lists expenses by family and period with their total, and opens, deletes or prints them. The
 * family box and the two date boxes are the input: PeriodParams turns them into bound values and
 * ExpensesCondition into the matching condition. LoadExpenses applies both and is reached from OK,
 * from Enter in the grid and from closing the family list. SqlParams then remembers what was
 * loaded, and ShowExpenseTotal sums from it rather than from the boxes.
 */
#include "station/frmListDep.h"
#include "kernel/Clock.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "forms/LookupCombo.h"
#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "forms/Widgets.h"
#include "kernel/db/Query.h"
#include "reports/frmrptListRD.h"
#include "station/frmDep.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

REGISTER_WINDOW("mnListDep", TfrmListDep);

ListDescription TfrmListDep::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListDep");
    d.caption = QStringLiteral("Dépenses");
    // The list deletes without asking for the write right; the card asks it.
    d.idField = QStringLiteral("ID_DEP");
    d.labelField = QStringLiteral("LIBELLE");
    d.gridName = QStringLiteral("grdRD");
    // Built apart from the others because its font has to be set before the column is copied into
    // the list.
    DataSetColumn amount = AmountColumn(QStringLiteral("MONTANT"), QStringLiteral("Montant"), 130);
    QFont bold;
    bold.setBold(true);
    amount.font = bold;
    d.columns = {GridColumn(QStringLiteral("DATE_DEP"), QStringLiteral("Date"), 90, Qt::AlignCenter),
                 GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Nature de la dépense"), 440), amount};
    d.size = QSize(700, 460);
    d.keepsPosition = false;
    d.panelWidths = {120, 80, 100};
    d.sortable = false;
    d.selectionBackground = QColor(0, 0, 128);
    // Enter in the grid loads the list again instead; see GridEnter.
    d.enterOpensCard = false;
    // The rule comes from the expense card's class, with the list's own wording of the question.
    d.deleteRule = TfrmDep::ExpenseDeleteRule(QStringLiteral("Etes-vous sûr de vouloir supprimer cet enregistrement ?"));
    return d;
}

TfrmListDep::TfrmListDep(QWidget *owner) : TListWindow(owner, Description())
{
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(false);
    grdRD = Grid;
    btnEdit->setText(QStringLiteral("Modifier"));
    btnDelete->setToolTip(QStringLiteral("Supprimer l'enregistrement courant"));
    btnPrint->setToolTip(QStringLiteral("Imprimer le listing"));
    mnPrintList->setVisible(true);

    // Top: the family chosen, then the buttons.
    auto *top = qobject_cast<QHBoxLayout *>(pnlButtons->layout());
    cmbFam = new TLookupCombo(pnlButtons);
    cmbFam->setObjectName(QStringLiteral("cmbFam"));
    cmbFam->setMinimumWidth(200);
    QFont bold = cmbFam->font();
    bold.setBold(true);
    cmbFam->setFont(bold);
    top->insertWidget(0, new QLabel(QStringLiteral("Famille"), pnlButtons));
    top->insertWidget(1, cmbFam);
    // Index 2 lies just after the label and the box, so the gap separates them from the buttons
    // already there.
    top->insertSpacing(2, 8);

    // Bottom: the period, OK and the total.
    btnOk->setText(QStringLiteral("OK"));
    lTot = AddPeriodPanel(edDateD, edDateF, btnOk, QStringLiteral("lTot"));

    // Dropping the family list down starts from every family; closing it loads.
    cmbFam->OnDropDown = [this] { cmbFam->setKeyValue(-1); };
    // Loading waits for the list to close, so moving through the families does not query each one.
    // A key still at -1 loads every family.
    cmbFam->OnCloseUp = [this] { RunCommand([this] { LoadExpenses(); }); };
}

// The dates and the family box are filled first, because PeriodParams and ExpensesCondition read
// them to build the first statement.
void TfrmListDep::BeforeShow()
{
    edDateD->setDate(QDate(ExerciseYear, 1, 1));
    edDateF->setDate(Today());
    cmbFam->Open(QStringLiteral("SELECT * FROM FFAM_DEP ORDER BY LIBELLE"), QStringLiteral("ID_FAM"),
                 QStringLiteral("LIBELLE"));
    SqlParams = PeriodParams();
    d.statement.select = QStringLiteral("SELECT * FROM FDEP");
    d.statement.condition = ExpensesCondition();
    d.statement.order = QStringLiteral("DATE_DEP DESC");
}

void TfrmListDep::AfterShow()
{
    StatusBar->setPanel(0, DbUser);
    StatusBar->setPanel(1, QString::number(ExerciseYear));
    StatusBar->setPanel(2, DateToStr(Today()));
    btnOk->show();
    btnOk->setDefault(true);
    btnPrint->show();
    // The popup's print item is its own, not the grid listing of the lists.
    mnPrintList->setVisible(true);
    UpdateListButtons();
    // The popup opens with a right click; the list has no menu button.
    btnMenu->hide();
    ShowExpenseTotal();
}

// A negative key means that no family is chosen.
qint64 TfrmListDep::FamilyId() const
{
    return cmbFam->KeyValue();
}

// ID_FAM is present even without a family, then as -1. ShowExpenseTotal relies on this to tell
// which of its two statements fits the rows.
QVariantHash TfrmListDep::PeriodParams() const
{
    return {{QStringLiteral("ID_FAM"), FamilyId()},
            {QStringLiteral("DATED"), edDateD->date()},
            {QStringLiteral("DATEF"), edDateF->date()}};
}

// Family 3 gives the condition with ID_FAM, and -1 gives the period alone. Both days are included.
// The names after the colons must stay those of PeriodParams.
QString TfrmListDep::ExpensesCondition() const
{
    return FamilyId() >= 0 ? QStringLiteral("(ID_FAM=:ID_FAM) AND (DATE_DEP BETWEEN :DATED AND :DATEF)")
                           : QStringLiteral("DATE_DEP BETWEEN :DATED AND :DATEF");
}

// SqlParams is renewed before the rows are opened and the total is read after, so both use the
// same family and days. The current key is passed along so the list can return to that expense.
void TfrmListDep::LoadExpenses()
{
    SqlParams = PeriodParams();
    OpenWhere(ExpensesCondition(), Order::Described, Model->currentKey());
    ShowExpenseTotal();
    UpdateListButtons();
}

void TfrmListDep::ShowExpenseTotal()
{
    // Set to zero before the query, so a query that fails does not leave the total of an earlier
    // selection on screen.
    lTot->setText(QStringLiteral("0.00"));
    // The family and period the rows were read with: dates changed in the pickers without
    // OK must not give a total of other rows than those listed.
    const bool oneFamily = SqlParams.value(QStringLiteral("ID_FAM"), -1).toLongLong() >= 0;
    Query q(DM->db(), oneFamily ? QStringLiteral("SELECT SUM(MONTANT) AS TOT_D FROM FDEP WHERE (ID_FAM=:ID_FAM) "
                                                 "AND       (DATE_DEP BETWEEN :DATED AND :DATEF)")
                                : QStringLiteral("SELECT SUM(MONTANT) AS TOT_D FROM FDEP WHERE DATE_DEP BETWEEN "
                                                 ":DATED AND :DATEF"));
    for (auto it = SqlParams.cbegin(); it != SqlParams.cend(); ++it)
        if (q.hasParam(it.key()))
            q.setValue(it.key(), it.value());
    lTot->setText(FormatAmount(q.open().field(QStringLiteral("TOT_D")).asAmount()));
}

void TfrmListDep::UpdateListButtons()
{
    // The base class sets its own buttons first; printing is then allowed only when there are
    // rows.
    TListWindow::UpdateListButtons();
    const bool hasRows = !Rows().isEmpty();
    btnPrint->setEnabled(hasRows);
    mnPrintList->setEnabled(hasRows);
}

void TfrmListDep::btnPrintClick()
{
    TfrmrptListRD report;
    report.FamilyId = int(FamilyId());
    report.WithDetail = true;
    report.FirstDay = edDateD->date();
    report.LastDay = edDateF->date();
    report.rptListRD->Preview();
}

void TfrmListDep::btnOkClick()
{
    LoadExpenses();
}

void TfrmListDep::GridEnter()
{
    btnOkClick();
}

// The inner block destroys the card before the sum is read. The total is renewed however the card
// was closed, as no result is checked.
qint64 TfrmListDep::OpenCard(qint64 id)
{
    {
        TfrmDep card(this);
        card.CurrentId = id;
        Modal::exec(&card);
    }
    ShowExpenseTotal();
    return id;
}

// The sum is read after the base class has dealt with the row; if nothing was deleted, the same
// total is simply shown again.
void TfrmListDep::DeleteRow(qint64 id)
{
    TListWindow::DeleteRow(id);
    ShowExpenseTotal();
}
