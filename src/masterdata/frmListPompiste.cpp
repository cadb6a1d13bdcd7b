/*
 * Shows the attendants by name, opens the card of the current one and deletes an attendant that
 * nothing names. The constructor hands Description() to TListWindow, and the description carries
 * the delete rule with it. The rule is a static function because the card's own description takes
 * it too, so a change to it acts in both windows.
 */
#include "masterdata/frmListPompiste.h"

#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "masterdata/frmPompiste.h"

REGISTER_WINDOW("mnPompiste", TfrmListPompiste);

ListDescription TfrmListPompiste::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListPompiste");
    d.caption = QStringLiteral("Pompistes");
    d.rightsKey = QStringLiteral("mnPompiste");
    d.statement.select = QStringLiteral("SELECT * FROM T_POMPISTE");
    d.statement.order = QStringLiteral("NOM");
    d.idField = QStringLiteral("ID_POMPISTE");
    d.labelField = QStringLiteral("NOM");
    d.gridName = QStringLiteral("grdPompiste");
    d.size = QSize(520, 400);
    d.keepsPosition = false;
    d.columns = {GridColumn(QStringLiteral("NOM"), QStringLiteral("Nom"), 220),
                 GridColumn(QStringLiteral("INFOS"), QStringLiteral("Autres infos"), 260)};
    d.yearInPanel1 = true;
    UsePeopleListManners(d);
    d.deleteRule = AttendantDeleteRule();
    return d;
}

DeleteRule TfrmListPompiste::AttendantDeleteRule()
{
    DeleteRule rule;
    // Either place in a group counts as a use. The one-row table RDB$DATABASE makes the answer one
    // row or none, however many groups name the attendant.
    rule.usageSql = QStringLiteral(
        "SELECT 1 FROM RDB$DATABASE WHERE "
        "EXISTS (SELECT 1 FROM T_GRP_POMPISTE WHERE ID_POMPISTE_1=:ID OR ID_POMPISTE_2=:ID) OR "
        "EXISTS (SELECT 1 FROM SORTIE WHERE ID_POMPISTE=:ID)");
    rule.statements = {QStringLiteral("DELETE FROM T_POMPISTE WHERE ID_POMPISTE=:ID")};
    // An attendant still in use simply stays, from the card as from the list.
    rule.refusesSilently = true;
    // A column added to the card's save joins the comparison here by itself.
    rule.comparedColumns = TfrmPompiste::WrittenColumns();
    return rule;
}

TfrmListPompiste::TfrmListPompiste(QWidget *owner) : TListWindow(owner, Description())
{
    grdPompiste = Grid;
    mnPrintList->setVisible(false);
}

qint64 TfrmListPompiste::OpenCard(qint64 id)
{
    TfrmPompiste card(this);
    card.CurrentId = Rows().isEmpty() ? -1 : id;
    Modal::exec(&card);
    // The list stays on the attendant it showed before, whatever the card added.
    return Rows().isEmpty() ? -1 : id;
}
