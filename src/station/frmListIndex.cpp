/*
 * Lists the meter readings of a period, optionally for one meter or one team, with their total
 * amount. The combos and dates of the filter bar are the source of each query: Condition() turns
 * them into SQL for both the list and the total, and RunIndexQuery() runs the two and then sets
 * the buttons. BeforeShow() prepares the statement once the combos are reset, and AfterShow() runs
 * the first full query. Opening the card or deleting a reading ends with the same query, so rows
 * and total are renewed together.
 */
#include "station/frmListIndex.h"
#include "controls/NimraNumEdit.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "forms/LookupCombo.h"
#include "ui/Modal.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "forms/WindowRegistry.h"
#include "forms/StatusPanels.h"
#include "kernel/db/Query.h"
#include "rules/Documents.h"
#include "rules/StationDay.h"
#include "reports/frmRptDyn_List.h"
#include "station/StationLists.h"
#include "station/frmIndex.h"
#include "ui/WindowLook.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

REGISTER_WINDOW("mnListIndex", TfrmListIndex);

namespace {

// Formats the date and nothing more; the centring comes from the column's alignment.
QString CentredDate(const Field &f)
{
    return DateToStr(f.asDate());
}

} // namespace

// Any number outside 1 to 3 gives an empty label. The numbers match the positions in cmbTeam,
// where 0 stands for all teams.
QString TfrmListIndex::TeamLabel(qint64 team)
{
    switch (team) {
    case 1: return QStringLiteral("1 ère");
    case 2: return QStringLiteral("2 éme");
    case 3: return QStringLiteral("3 éme");
    default: return QString();
    }
}

ListDescription TfrmListIndex::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListIndex");
    d.caption = QStringLiteral("Listing des index");
    d.rightsKey = QStringLiteral("mnListIndex");
    d.idField = QStringLiteral("ID_INDEX");
    d.gridName = QStringLiteral("grdIndex");
    // The order counts: the width sample below is set on index 5, which is QTE when counting from
    // 0. A column inserted before it would shift that index.
    d.columns = {GridColumn(QStringLiteral("DATE_IDX"), QStringLiteral("Date"), 80, Qt::AlignCenter, CentredDate),
                 GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Compteur"), 200),
                 GridColumn(QStringLiteral("LIB_TEAM"), QStringLiteral("Equipe"), 60),
                 WholeNumberColumn(QStringLiteral("NEW_INDEX"), QStringLiteral("Nouv. Index "), 100, ColumnDigits::Integer,
                                   Qt::AlignCenter),
                 WholeNumberColumn(QStringLiteral("OLD_INDEX"), QStringLiteral("Anc. Index "), 100, ColumnDigits::Integer,
                                   Qt::AlignCenter),
                 GridColumn(QStringLiteral("QTE"), QStringLiteral("Différence "), 80, Qt::AlignCenter),
                 AmountColumn(QStringLiteral("TOTAL"), QStringLiteral("Montant "), 110, AmountDigits)};
    // The litres of a reading: an INTEGER column, shown without blanks.
    d.columns[5].widest = QStringLiteral("-") + QString(ColumnDigits::Integer, u'9');
    // The meter's name takes what the readings and the amount leave.
    d.givingWay = QStringLiteral("LIBELLE");
    d.size = QSize(800, 480);
    d.keepsPosition = false;  // restored when shown, never saved
    d.yearInPanel1 = true;
    d.sortable = false;
    d.zebra = QColor(0xF8, 0xF8, 0xF8);
    d.editCaption = QStringLiteral("Modifier");
    d.enterOpensCard = false;
    return d;
}

TfrmListIndex::TfrmListIndex(QWidget *owner) : TListWindow(owner, Description())
{
    grdIndex = Grid;

    cmbCpt = new TLookupCombo(this);
    cmbCpt->setObjectName(QStringLiteral("cmbCpt"));
    cmbCpt->setMinimumWidth(180);
    cmbTeam = new QComboBox(this);
    cmbTeam->setObjectName(QStringLiteral("cmbTeam"));
    cmbTeam->addItems({QStringLiteral("<Toutes>"), QStringLiteral("1 ère "), QStringLiteral("2 éme"), QStringLiteral("3 éme")});
    btnPost = NewButton(this, QStringLiteral("btnPost"), QStringLiteral("OK"), QStringLiteral("Afficher les versements"));
    btnPost->setDefault(true);
    btnPost->setAutoDefault(true);
    const ListFilter filter = AddListFilter(this, {{QStringLiteral("Compteur"), cmbCpt}, {QStringLiteral("Equipe"), cmbTeam}}, btnPost);
    pnlFilter = filter.pnlFilter;
    edDateD = filter.edDateD;
    edDateF = filter.edDateF;
    lTotal = filter.lTotal;

    btnDelete->setToolTip(QStringLiteral("Supprimer le versement"));
    btnPrint->setToolTip(QStringLiteral("Imprimer des documents"));
    btnEdit->setText(QStringLiteral("Modifier"));
    btnEdit->setToolTip(QStringLiteral("Modifier les informations"));

    // The context items without an action of their own.
    disconnect(mnModif, nullptr, this, nullptr);
    AddInactiveClientItems(PopMenu, mnCancelFilter);
    mnPrintList->setText(QStringLiteral("Imprimer"));
    // The base class handlers of both print commands are removed, so a click runs just this
    // window's btnPrintClick.
    disconnect(btnPrint, nullptr, this, nullptr);
    disconnect(mnPrintList, nullptr, this, nullptr);
    connect(btnPrint, &QPushButton::clicked, this, Command(this, &TfrmListIndex::btnPrintClick));
    connect(mnPrintList, &QAction::triggered, this, Command(this, &TfrmListIndex::btnPrintClick));
    connect(btnPost, &QPushButton::clicked, this, Command(this, &TfrmListIndex::RunIndexQuery));
    // Opening the meter list starts the choice again: closed without a pick, no meter filter.
    cmbCpt->OnDropDown = [this] { cmbCpt->setKeyValue(-1); };
}

// The combos are reset before Condition() reads them, so the first statement carries neither a
// meter nor a team. The position is restored here because the description turns off the list's own
// handling of it.
void TfrmListIndex::BeforeShow()
{
    RestoreFormPosition(this);
    cmbCpt->setKeyValue(-1);
    // No entry selected: Condition() adds a team from index 1 upwards, so -1 and 0 both mean every
    // team.
    cmbTeam->setCurrentIndex(-1);
    cmbCpt->Open(QStringLiteral("SELECT *  FROM T_CPT ORDER BY LIBELLE"), QStringLiteral("ID_CPT"), QStringLiteral("LIBELLE"));
    // The group and the price are not shown, but read: a delete compares what the readings
    // page compares.
    d.statement.select = QStringLiteral("SELECT  ID_INDEX, NO_INDEX, A.ID_CPT, LIBELLE,         DATE_IDX, OLD_INDEX, NEW_INDEX,         "
                                        "NO_TEAM, QTE, (QTE * P_UNIT) AS TOTAL, A.ID_GRP_POMPISTE, A.P_UNIT "
                                        "FROM F_INDEX A LEFT JOIN T_CPT B ON A.ID_CPT=B.ID_CPT");
    // The meter column needs its alias here, as ID_CPT exists in both joined tables.
    d.statement.condition = Condition(QStringLiteral("A.ID_CPT"));
    d.statement.order = QStringLiteral("NO_ORD, DATE_IDX DESCENDING");
    SqlParams = {{QStringLiteral("DATE_D"), edDateD->date()}, {QStringLiteral("DATE_F"), edDateF->date()},
                 {QStringLiteral("ID_CPT"), cmbCpt->KeyValue()}};
}

void TfrmListIndex::AfterShow()
{
    btnPrint->setVisible(true);
    RunIndexQuery();
}

// Supplies the LIB_TEAM column of the grid, which the statement does not return, from NO_TEAM.
void TfrmListIndex::PrepareRows(DataSet &rows)
{
    rows.addCalculatedField(QStringLiteral("LIB_TEAM"), FieldKind::Text, [](const RowRef &row) {
        return QVariant(TeamLabel(row.field(QStringLiteral("NO_TEAM")).asInteger()));
    });
}

// With meter 7 and team 2 chosen, the period is followed by AND (A.ID_CPT=:ID_CPT) AND
// (NO_TEAM=2). Without a meter, the ID_CPT parameter is absent from the text. The caller names the
// meter column because the list uses a table alias and the total does not.
QString TfrmListIndex::Condition(const QString &meterColumn) const
{
    QString c = QStringLiteral("(DATE_IDX BETWEEN :DATE_D AND :DATE_F)");
    if (cmbCpt->KeyValue() > 0)
        c += QStringLiteral(" AND (") + meterColumn + QStringLiteral("=:ID_CPT)");
    if (cmbTeam->currentIndex() > 0)
        c += QStringLiteral(" AND (NO_TEAM=") + QString::number(cmbTeam->currentIndex()) + QStringLiteral(")");
    return c;
}

void TfrmListIndex::RunIndexQuery()
{
    WaitCursor wait;
    // The parameters are refreshed before reopening, since the dates or the meter may have changed
    // since the last run.
    SqlParams = {{QStringLiteral("DATE_D"), edDateD->date()}, {QStringLiteral("DATE_F"), edDateF->date()},
                 {QStringLiteral("ID_CPT"), cmbCpt->KeyValue()}};
    OpenWhere(Condition(QStringLiteral("A.ID_CPT")), Order::Described, Model->currentKey());

    // Summed by the server under the same filter: 100 at 1.5 and 40 at 2 give 230.
    Query total(DM->db(), QStringLiteral("SELECT  SUM(QTE * P_UNIT) AS TOTAL FROM F_INDEX WHERE  ") + Condition(QStringLiteral("ID_CPT")));
    total.setParam(QStringLiteral("DATE_D"), edDateD->date());
    total.setParam(QStringLiteral("DATE_F"), edDateF->date());
    // The parameter exists just when a meter was chosen, hence the test before binding it.
    if (total.hasParam(QStringLiteral("ID_CPT")))
        total.setParam(QStringLiteral("ID_CPT"), cmbCpt->KeyValue());
    DataSet sum = total.open();
    sum.first();
    lTotal->setText(FormatAmount(sum.eof() ? Amount() : sum.field(QStringLiteral("TOTAL")).asAmount()));
    UpdateIndexListButtons();
}

// Runs after the base class so that its own rules prevail: deleting needs both the write right and
// a row, printing needs a row.
void TfrmListIndex::UpdateIndexListButtons()
{
    UpdateListButtons();
    const bool hasRows = !Rows().isEmpty();
    btnDelete->setEnabled(Behaviour->mayWrite() && hasRows);
    mnDelete->setEnabled(btnDelete->isEnabled());
    btnPrint->setEnabled(hasRows);
    mnPrintList->setEnabled(hasRows);
}

// The list is read again after every visit, as nothing tells whether the readings changed. The
// inner block destroys the window first.
qint64 TfrmListIndex::OpenCard(qint64 id)
{
    {
        TfrmIndex index(this);
        Modal::exec(&index);
    }
    RunIndexQuery();
    return id;
}

// The values are taken from the current row, so the cursor must be on the reading that id names.
// They are captured before the write starts and passed along with the id; the columns in
// ReadingColumns must therefore be in the list's statement.
void TfrmListIndex::DeleteRow(qint64 id)
{
    const RowAsRead asRead = RowAsRead::of(Rows(), StationDay::ReadingColumns);
    DM->WriteAndCommit([&] { StationDay::DeleteReading(DM->db(), id, asRead); });
    RunIndexQuery();
}

// Prints the grid as it stands, with the filter in force; an empty list prints nothing.
void TfrmListIndex::btnPrintClick()
{
    if (Rows().isEmpty())
        return;
    PrintGridListing(this, grdIndex, QStringLiteral("Ventes de carburant"), false);
}
