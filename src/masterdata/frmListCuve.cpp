/*
 * Describes the list of tanks in T_CUVE, with capacity and stock, and opens the tank card on a
 * row. The constructor passes Description(), with TankDeleteRule() in it, to the base window.
 */
#include "masterdata/frmListCuve.h"
#include "controls/NimraNumEdit.h"

#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "masterdata/frmCuve.h"

REGISTER_WINDOW("mnListCuve", TfrmListCuve);

DeleteRule TfrmListCuve::TankDeleteRule()
{
    DeleteRule rule;
    // Looks for a meter attached to the tank; one is enough, so the query stops at the first.
    rule.usageSql = QStringLiteral("SELECT FIRST 1 ID_CPT FROM T_CPT WHERE ID_CUVE=:ID");
    rule.statements = {QStringLiteral("DELETE FROM T_CUVE WHERE ID_CUVE=:ID")};
    // Shared with the card: a column added to what it writes joins the comparison without a change
    // here, as SELECT * already reads it.
    rule.comparedColumns = TfrmCuve::WrittenColumns();
    return rule;
}

ListDescription TfrmListCuve::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListCuve");
    d.caption = QStringLiteral("Listing des Cuves");
    d.rightsKey = QStringLiteral("mnListCuve");
    d.statement.select = QStringLiteral("SELECT * FROM T_CUVE");
    d.statement.order = QStringLiteral("NO_ORD");
    d.idField = QStringLiteral("ID_CUVE");
    d.labelField = QStringLiteral("LIBELLE");
    d.gridName = QStringLiteral("grdCuve");
    d.columns = {GridColumn(QStringLiteral("NO_ORD"), QStringLiteral("N° Ordre"), 70, Qt::AlignCenter),
                 GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Cuve"), 200),
                 WholeNumberColumn(QStringLiteral("VOLUME"), QStringLiteral("Contenance"), 100, ColumnDigits::Integer,
                                   Qt::AlignCenter),
                 WholeNumberColumn(QStringLiteral("QT_ST"), QStringLiteral("Qté en stock"), 100, ColumnDigits::Integer,
                                   Qt::AlignCenter)};
    d.size = QSize(540, 360);
    d.countText = QStringLiteral(" Cuves");
    // Copied from the caption, which must therefore be set first.
    d.printTitle = d.caption;
    d.deleteRule = TankDeleteRule();
    return d;
}

TfrmListCuve::TfrmListCuve(QWidget *owner) : TListWindow(owner, Description())
{
    grdCuve = Grid;
}

qint64 TfrmListCuve::OpenCard(qint64 id)
{
    TfrmCuve card(this);
    // Set before the card runs, since the card works on this record; the id goes back unchanged.
    card.CurrentId = id;
    Modal::exec(&card);
    return id;
}
