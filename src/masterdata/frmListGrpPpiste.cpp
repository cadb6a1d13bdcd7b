/*
 * Lists the attendants two by two, deletes a group that nothing uses, and hands the chosen group
 * back with its label. The query, the columns and the delete rule all travel in the
 * ListDescription that the constructor passes to TListWindow; the constructor then adjusts what
 * the base class has built. The card opens modally on the list's current group, and TakeResults
 * adds the label to what the base class hands back.
 */
#include "masterdata/frmListGrpPpiste.h"
#include "rules/Lookups.h"

#include "session/DataModule.h"
#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "masterdata/frmGrpPPiste.h"

#include <QAction>
#include <QPushButton>

REGISTER_WINDOW("mnGrpPpiste", TfrmListGrpPpiste);

ListDescription TfrmListGrpPpiste::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListGrpPpiste");
    d.caption = QStringLiteral("groupe de Pompistes");
    // The groups go by the attendants' right: this is not the key the window is registered under.
    d.rightsKey = QStringLiteral("mnPompiste");
    // The attendants' names come with the groups; a missing attendant, or none (-1),
    // shows an empty name.
    d.statement.select = QStringLiteral("SELECT G.ID_GRP, G.ID_POMPISTE_1, G.ID_POMPISTE_2, G.NO_GRP, "
                                        "P1.NOM AS POMPISTE_1, P2.NOM AS POMPISTE_2 FROM T_GRP_POMPISTE G "
                                        "LEFT JOIN T_POMPISTE P1 ON P1.ID_POMPISTE=G.ID_POMPISTE_1 "
                                        "LEFT JOIN T_POMPISTE P2 ON P2.ID_POMPISTE=G.ID_POMPISTE_2");
    d.statement.order = QStringLiteral("G.ID_GRP");
    d.idField = QStringLiteral("ID_GRP");
    d.gridName = QStringLiteral("grdGrpPpiste");
    d.size = QSize(480, 380);
    d.keepsPosition = false;
    d.columns = {GridColumn(QStringLiteral("POMPISTE_1"), QStringLiteral("Pompiste 1"), 210),
                 GridColumn(QStringLiteral("POMPISTE_2"), QStringLiteral("Pompiste 2"), 210)};
    d.yearInPanel1 = true;
    UsePeopleListManners(d);
    d.deleteRule = GroupDeleteRule();
    return d;
}

DeleteRule TfrmListGrpPpiste::GroupDeleteRule()
{
    DeleteRule rule;
    // RDB$DATABASE is Firebird's one-row table, so the query gives one row when either EXISTS
    // holds and none when the group is free.
    rule.usageSql = QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE "
                                   "EXISTS (SELECT 1 FROM F_INDEX WHERE ID_GRP_POMPISTE=:ID) OR "
                                   "EXISTS (SELECT 1 FROM VCR_P WHERE ID_GRP_POMPISTE=:ID)");
    rule.usageMessage = QStringLiteral("Ce groupe a des index ou des versements !\rSuppression impossible.");
    rule.questions = {{QStringLiteral("Etes-vous sûr de vouloir supprimer ce groupe ?")}};
    rule.statements = {QStringLiteral("DELETE FROM T_GRP_POMPISTE WHERE ID_GRP=:ID")};
    // Taken from the card, so that a delete from the list compares the same columns the card
    // writes.
    rule.comparedColumns = TfrmGrpPPiste::WrittenColumns();
    return rule;
}

TfrmListGrpPpiste::TfrmListGrpPpiste(QWidget *owner) : TListWindow(owner, Description())
{
    grdGrpPpiste = Grid;
    Grid->setShowGrid(true);
    btnOk->setToolTip(QStringLiteral("Sélectionner le groupe"));
    mnPrintList->setVisible(false);
    // The card opens from the button and a double-click; the popup's item has no action.
    disconnect(mnModif, &QAction::triggered, this, nullptr);
}

qint64 TfrmListGrpPpiste::OpenCard(qint64 id)
{
    TfrmGrpPPiste card(this);
    // An empty list has no current group, and the card is then told so with -1.
    card.CurrentId = Rows().isEmpty() ? -1 : id;
    Modal::exec(&card);
    return Rows().isEmpty() ? -1 : id;
}

void TfrmListGrpPpiste::TakeResults(bool ok)
{
    TListWindow::TakeResults(ok);
    // After a cancel, or with no rows, there is no group to name and the label is left alone.
    if (ok && !Rows().isEmpty())
        SelectedLabel = Lookups(DM->db()).AttendantGroupLabel(int(SelectedId));
}
