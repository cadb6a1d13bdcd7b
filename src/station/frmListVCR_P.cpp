/*
 * Lists the payments of attendant groups between two dates, for one group or all, with their
 * total. BeforeShow fills the group box and describes the first statement; AfterShow then calls
 * RunPaymentListQuery, which the OK button and a deletion call again. The sum and the rows share
 * Condition(), so both cover the same payments. PrepareRows adds the two label columns the table
 * does not hold, and the constructor detaches the inherited actions that are not offered here.
 */
#include "station/frmListVCR_P.h"
#include "rules/Lookups.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "forms/LookupCombo.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"
#include "rules/Documents.h"
#include "rules/StationDay.h"
#include "station/StationLists.h"
#include "ui/WindowLook.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

REGISTER_WINDOW("mnListVcr_P", TfrmListVCR_P);

QString TfrmListVCR_P::KindLabel(qint64 kind)
{
    switch (kind) {
    case 0: return QStringLiteral("ESPECE");
    case 1: return QStringLiteral("T A C");
    case 2: return QStringLiteral("TERME");
    case 3: return QStringLiteral("CHEQUE");
    // A card payment (4) has no label of its own in this list.
    default: return QStringLiteral("??");
    }
}

ListDescription TfrmListVCR_P::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListVCR_P");
    d.caption = QStringLiteral("Versements Pompistes");
    d.rightsKey = QStringLiteral("mnListVCR_P");
    d.idField = QStringLiteral("ID_VCR");
    d.gridName = QStringLiteral("grdVrs");
    // LIB_GRP and LIB_TYPE_VCR are not in the SELECT: these names must match the calculated fields
    // added by PrepareRows.
    d.columns = {GridColumn(QStringLiteral("DATE_VCR"), QStringLiteral("Date"), 80, Qt::AlignCenter,
                            [](const Field &f) { return DateToStr(f.asDate()); }),
                 GridColumn(QStringLiteral("LIB_GRP"), QStringLiteral("Groupe de Pompistes"), 240),
                 AmountColumn(QStringLiteral("MONTANT"), QStringLiteral("Montant"), 110),
                 GridColumn(QStringLiteral("LIB_TYPE_VCR"), QStringLiteral("Type Vers."), 90)};
    d.size = QSize(620, 460);
    d.keepsPosition = false;  // restored when shown, never saved
    d.yearInPanel1 = true;
    d.countPanel = 3;
    d.countText = QStringLiteral(" Versements");
    d.sortable = false;
    d.zebra = QColor(0xF8, 0xF8, 0xF8);
    d.editCaption = QStringLiteral("Modifier");
    d.enterOpensCard = false;
    return d;
}

TfrmListVCR_P::TfrmListVCR_P(QWidget *owner) : TListWindow(owner, Description())
{
    grdVrs = Grid;

    cmbGrp = new TLookupCombo(this);
    cmbGrp->setObjectName(QStringLiteral("cmbGrp"));
    cmbGrp->setMinimumWidth(200);
    btnOk->setText(QStringLiteral("OK"));
    btnOk->setToolTip(QStringLiteral("Afficher les versements"));
    const ListFilter filter = AddListFilter(this, {{QStringLiteral("Pompiste"), cmbGrp}}, btnOk);
    pnlFilter = filter.pnlFilter;
    edDateD = filter.edDateD;
    edDateF = filter.edDateF;
    lTotal = filter.lTotal;

    // Modifying a payment is not offered; the print items and the customer search have no
    // action of their own.
    btnEdit->setEnabled(false);
    btnEdit->setToolTip(QStringLiteral("Modifier les informations"));
    // With no signal and no slot named, this removes every connection from the button to this
    // window, however the base class made it.
    disconnect(btnEdit, nullptr, this, nullptr);
    disconnect(mnModif, nullptr, this, nullptr);
    disconnect(Grid, &QAbstractItemView::doubleClicked, this, nullptr);
    btnDelete->setToolTip(QStringLiteral("Supprimer le versement"));
    btnPrint->setToolTip(QStringLiteral("Imprimer des documents"));
    btnFind = NewButton(pnlButtons, QStringLiteral("btnFind"), QStringLiteral("Rechercher"), QStringLiteral("Sélectionner un client"));
    btnFind->setEnabled(false);
    // The cast is not checked at run time: pnlButtons must have a horizontal box layout. Position
    // 4 counts the items already in that layout.
    static_cast<QHBoxLayout *>(pnlButtons->layout())->insertWidget(4, btnFind);
    PopMenuPrint = new QMenu(this);
    for (const char *caption : {"Reçu de versement", "Listing des versements"})
        PopMenuPrint->addAction(QString::fromUtf8(caption))->setEnabled(false);
    // This has to come before the connect below, since it would remove the new connection as well.
    disconnect(btnPrint, nullptr, this, nullptr);
    connect(btnPrint, &QPushButton::clicked, this, [this] { PopUpUnder(btnPrint, PopMenuPrint); });
    AddInactiveClientItems(PopMenu, mnCancelFilter);
    mnPrintList->setText(QStringLiteral("Imprimer ..."));
    mnPrintList->setMenu(PopMenuPrint);
    disconnect(mnPrintList, nullptr, this, nullptr);

    // Dropping the list down clears the choice. Until a group is picked the key is -1, which
    // Condition() takes as every group.
    cmbGrp->OnDropDown = [this] { cmbGrp->setKeyValue(-1); };
}

void TfrmListVCR_P::BeforeShow()
{
    RestoreFormPosition(this);
    // The groups are read on the first show only; later shows keep the items already in the box.
    if (!m_groupsOpen) {
        DataSet groups = Query(DM->db(), QStringLiteral("SELECT * FROM T_GRP_POMPISTE ORDER BY ID_GRP")).open();
        QList<QPair<qint64, QString>> items;
        for (groups.first(); !groups.eof(); groups.next()) {
            const qint64 id = groups.field(QStringLiteral("ID_GRP")).asInteger();
            items.append({id, Lookups(DM->db()).AttendantGroupLabel(int(id))});
        }
        cmbGrp->SetItems(items);  // a group set by the opener is chosen now
        m_groupsOpen = true;
    }
    // RunPaymentListQuery passes only a condition and asks for the described order, so the columns
    // and the order have to be set here.
    d.statement.select = QStringLiteral("SELECT ID_VCR, NUM_VCR, DATE_VCR,        ID_GRP_POMPISTE, TYPE_VCR, MONTANT FROM  VCR_P");
    d.statement.condition = Condition();
    d.statement.order = QStringLiteral("DATE_VCR DESCENDING, NUM_VCR");
    SqlParams = {{QStringLiteral("DATE_D"), edDateD->date()}, {QStringLiteral("DATE_F"), edDateF->date()},
                 {QStringLiteral("ID_GRP_POMPISTE"), cmbGrp->KeyValue()}};
}

void TfrmListVCR_P::AfterShow()
{
    btnOk->setVisible(true);
    btnOk->setDefault(true);
    btnPrint->setVisible(true);
    RunPaymentListQuery();
}

void TfrmListVCR_P::PrepareRows(DataSet &rows)
{
    rows.addCalculatedField(QStringLiteral("LIB_TYPE_VCR"), FieldKind::Text, [](const RowRef &row) {
        return QVariant(KindLabel(row.field(QStringLiteral("TYPE_VCR")).asInteger()));
    });
    // The label is looked up in the filter box instead of being joined in SQL, so the box must be
    // filled before the rows are read. A group that is not in the box gives an empty label.
    const TLookupCombo *groups = cmbGrp;
    rows.addCalculatedField(QStringLiteral("LIB_GRP"), FieldKind::Text, [groups](const RowRef &row) {
        const int at = groups->findData(row.field(QStringLiteral("ID_GRP_POMPISTE")).asInteger());
        return QVariant(at < 0 ? QString() : groups->itemText(at));
    });
}

QString TfrmListVCR_P::Condition() const
{
    // A key of 0 or below means every group. With key 3 the statement tests the group and the
    // dates, with -1 the dates alone; BETWEEN includes both end dates.
    if (cmbGrp->KeyValue() > 0)
        return QStringLiteral("(ID_GRP_POMPISTE=:ID_GRP_POMPISTE) AND       (DATE_VCR BETWEEN :DATE_D AND :DATE_F) ");
    return QStringLiteral("DATE_VCR BETWEEN :DATE_D AND :DATE_F ");
}

void TfrmListVCR_P::RunPaymentListQuery()
{
    WaitCursor wait;
    Query total(DM->db(), QStringLiteral("SELECT SUM(MONTANT) AS TOT_VCR FROM  VCR_P WHERE ") + Condition());
    total.setParam(QStringLiteral("DATE_D"), edDateD->date());
    total.setParam(QStringLiteral("DATE_F"), edDateF->date());
    // Condition() names the group only when one is chosen, so the parameter is set only if the
    // statement has it.
    if (total.hasParam(QStringLiteral("ID_GRP_POMPISTE")))
        total.setParam(QStringLiteral("ID_GRP_POMPISTE"), cmbGrp->KeyValue());
    DataSet sum = total.open();
    sum.first();
    // The filter boxes may have changed since BeforeShow, so the list's parameters are taken again
    // before it is reopened.
    SqlParams = {{QStringLiteral("DATE_D"), edDateD->date()}, {QStringLiteral("DATE_F"), edDateF->date()},
                 {QStringLiteral("ID_GRP_POMPISTE"), cmbGrp->KeyValue()}};
    // The current payment's key is read before the reload and handed over with the request.
    OpenWhere(Condition(), Order::Described, Model->currentKey());
    // SUM without GROUP BY gives one row even when no payment matches, its value then being null;
    // the eof test covers a result with no row.
    lTotal->setText(FormatAmount(sum.eof() ? Amount() : sum.field(QStringLiteral("TOT_VCR")).asAmount()));
    UpdatePaymentListButtons();
}

void TfrmListVCR_P::UpdatePaymentListButtons()
{
    // The base method goes first, so that the states set below are the ones that remain.
    UpdateListButtons();
    const bool hasRows = !Rows().isEmpty();
    btnDelete->setEnabled(Behaviour->mayWrite() && hasRows);
    mnDelete->setEnabled(btnDelete->isEnabled());
    btnPrint->setEnabled(hasRows);
}

void TfrmListVCR_P::btnOkClick()
{
    RunPaymentListQuery();
}

QString TfrmListVCR_P::UsageMessage(qint64)
{
    // The answer depends on CanDeletePayments alone, not on which payment is current; an empty
    // text means there is no objection.
    return CanDeletePayments ? QString() : QStringLiteral("Le Versement ne peut pas être supprimé !");
}

void TfrmListVCR_P::DeleteRow(qint64 id)
{
    // The payment's columns are taken from the list before the write and go to DeletePayment with
    // the id, so it receives the values the user was shown.
    const RowAsRead asRead = RowAsRead::of(Rows(), StationDay::PaymentColumns);
    DM->WriteAndCommit([&] { StationDay::DeletePayment(DM->db(), id, asRead); });
    // The result of WriteAndCommit is not used: the list and the total are read again whether it
    // reports success or not.
    RunPaymentListQuery();
}
