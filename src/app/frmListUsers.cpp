/*
 * Sets up the user list by filling in a description that the base list window works from, adding
 * only a delete rule and the card opened on a row.
 */
#include "app/frmListUsers.h"

#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "app/frmUsers.h"
#include "rules/Users.h"

#include <QPushButton>

// The registry finds the window by this name, so it must match the command passed to
// WindowRegistry::Open.
REGISTER_WINDOW("mnUsers", TfrmListUsers);

ListDescription TfrmListUsers::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListUsers");
    d.caption = QStringLiteral("Utilisateurs");
    d.rightsKey = QStringLiteral("mnUsers");
    d.statement.select = QStringLiteral("SELECT * FROM T_USERS");
    d.statement.order = QStringLiteral("NOM, PRENOM");
    d.idField = QStringLiteral("ID_USER");
    d.labelField = QStringLiteral("NOM");
    d.gridName = QStringLiteral("grdUsers");
    d.size = QSize(450, 360);
    // The code column has no title of its own: it shows the field's name.
    d.columns = {GridColumn(QStringLiteral("NOM"), QStringLiteral("Nom"), 160),
                 GridColumn(QStringLiteral("PRENOM"), QStringLiteral("Prénom"), 150),
                 GridColumn(QStringLiteral("USER_ID"), QStringLiteral("USER_ID"), 110)};
    d.panelWidths = {120, 100, 100, 100};
    UsePeopleListManners(d);
    d.deleteRule = UserDeleteRule();
    return d;
}

DeleteRule TfrmListUsers::UserDeleteRule()
{
    DeleteRule rule;
    rule.statements = Users::DeletionStatements();
    rule.comparedColumns = Users::WrittenColumns();
    return rule;
}

// Description() is static, so it can run before the base class is constructed.
TfrmListUsers::TfrmListUsers(QWidget *owner) : TListWindow(owner, Description())
{
    // Second names for the base window's own widgets, not new ones.
    grdUsers = Grid;
    stBar = StatusBar;
    stBar->setObjectName(QStringLiteral("stBar"));
    setSizeGripEnabled(false);
    // Only the width is fixed, at 450: the three columns take 160 + 150 + 110 = 420 of it.
    setFixedWidth(d.size.width());
    btnEdit->setToolTip(QStringLiteral("Détails des informations"));
}

qint64 TfrmListUsers::OpenCard(qint64 id)
{
    TfrmUsers card(this);
    // With no rows there is no current user, so the card gets -1 whatever id came in.
    card.CurrentId = Rows().isEmpty() ? -1 : id;
    Modal::exec(&card);
    // The list stays on the row it showed before, whatever the card added.
    return id;
}
