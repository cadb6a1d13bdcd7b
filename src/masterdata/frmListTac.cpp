/*
 * Lists the voucher kinds with their values, opens the card of the current one and deletes a kind
 * that no payment detail counts. Description() sets up the window through the TListWindow
 * constructor, and the delete rule in it is the one the card starts from.
 */
#include "masterdata/frmListTac.h"

#include "kernel/Format.h"
#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "masterdata/frmTac.h"

REGISTER_WINDOW("mnTac", TfrmListTac);

ListDescription TfrmListTac::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListTac");
    d.caption = QStringLiteral("Listing des Tacs");
    d.rightsKey = QStringLiteral("mnTac");
    d.statement.select = QStringLiteral("SELECT * FROM T_TAC");
    // The order number is the card's NO_ORD: changing it there moves the kind in this list.
    d.statement.order = QStringLiteral("NO_ORD");
    d.idField = QStringLiteral("ID_TAC");
    d.labelField = QStringLiteral("LIBELLE");
    d.gridName = QStringLiteral("grdTac");
    d.size = QSize(440, 400);
    d.columns = {GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Libellé"), 260),
                 AmountColumn(QStringLiteral("VALEUR"), QStringLiteral("Valeur"), 120)};
    d.countText = QStringLiteral(" Tacs");
    d.printTitle = d.caption;
    d.deleteRule = VoucherDeleteRule();
    return d;
}

// No message or question is set here: the card copies this rule and adds its own to the copy.
DeleteRule TfrmListTac::VoucherDeleteRule()
{
    DeleteRule rule;
    // The payments' voucher counts name the kind; the payments themselves do not.
    rule.usageSql = QStringLiteral("SELECT FIRST 1 ID_TAC FROM F_VCR_P_INFOS WHERE ID_TAC=:ID");
    rule.statements = {QStringLiteral("DELETE FROM T_TAC WHERE ID_TAC=:ID")};
    rule.comparedColumns = TfrmTac::WrittenColumns();
    return rule;
}

TfrmListTac::TfrmListTac(QWidget *owner) : TListWindow(owner, Description())
{
    grdTac = Grid;
}

qint64 TfrmListTac::OpenCard(qint64 id)
{
    TfrmTac card(this);
    // With no rows the card gets -1 in place of an id.
    card.CurrentId = Rows().isEmpty() ? -1 : id;
    Modal::exec(&card);
    return id;
}
