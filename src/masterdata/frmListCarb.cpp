/*
 * Describes the list of fuels in T_CARB, opens the fuel card on a row and hands a picker the
 * chosen purchase price. Description() feeds the base window through the constructor and carries
 * FuelDeleteRule() with it.
 */
#include "masterdata/frmListCarb.h"
#include "controls/NimraNumEdit.h"

#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "masterdata/frmCarb.h"

#include <QPushButton>

REGISTER_WINDOW("mnListCarb", TfrmListCarb);

DeleteRule TfrmListCarb::FuelDeleteRule()
{
    DeleteRule rule;
    // One tank on this fuel settles the question, so the query stops at the first row.
    rule.usageSql = QStringLiteral("SELECT FIRST 1 ID_CUVE FROM T_CUVE WHERE ID_CARB=:ID");
    rule.statements = {QStringLiteral("DELETE FROM T_CARB WHERE ID_CARB=:ID")};
    // Taken from the card, so the delete compares the columns the card writes. The list's SELECT *
    // reads every column of T_CARB, which covers them.
    rule.comparedColumns = TfrmCarb::WrittenColumns();
    return rule;
}

ListDescription TfrmListCarb::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListCarb");
    d.caption = QStringLiteral("Listing des Carburants");
    d.rightsKey = QStringLiteral("mnListCuve");
    d.statement.select = QStringLiteral("SELECT * FROM T_CARB");
    d.statement.order = QStringLiteral("NO_ORD");
    d.idField = QStringLiteral("ID_CARB");
    d.labelField = QStringLiteral("LIBELLE");
    d.gridName = QStringLiteral("grdCarb");
    DataSetColumn stock = WholeNumberColumn(QStringLiteral("QT_ST"), QStringLiteral("Qté en Stock"), 100,
                                            ColumnDigits::Integer, Qt::AlignCenter);
    QFont bold;
    bold.setBold(true);
    // The font is set before the column goes into d.columns, which takes a copy: a later change to
    // stock would not reach the grid.
    stock.font = bold;
    d.columns = {GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Carburant"), 190),
                 AmountColumn(QStringLiteral("P_HA"), QStringLiteral("Px d'achat "), 90),
                 AmountColumn(QStringLiteral("TVA"), QStringLiteral("Tva "), 60),
                 AmountColumn(QStringLiteral("P_VENTE"), QStringLiteral("Px de vente "), 90),
                 stock};
    // The fuel's name takes what its prices and its stock leave.
    d.givingWay = QStringLiteral("LIBELLE");
    // Wide enough for the three prices and the stock at their widest beside the name.
    d.size = QSize(700, 380);
    d.countText = QStringLiteral(" Enregs.");
    d.printTitle = d.caption;
    d.deleteRule = FuelDeleteRule();
    return d;
}

TfrmListCarb::TfrmListCarb(QWidget *owner) : TListWindow(owner, Description())
{
    // Second names for the base window's own grid and button, not new widgets. The object name
    // changes too, so a lookup by name must use "btnSelect".
    grdCarb = Grid;
    btnSelect = btnOk;
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
}

qint64 TfrmListCarb::OpenCard(qint64 id)
{
    TfrmCarb card(this);
    // The card must know its record before it runs. It lives only for this call, and the id comes
    // back unchanged whatever was done in it.
    card.CurrentId = id;
    Modal::exec(&card);
    return id;
}

void TfrmListCarb::TakeResults(bool ok)
{
    TListWindow::TakeResults(ok);
    // The whole "ok and not empty" test guards the read: a cancel or an empty list gives 0 without
    // touching a row.
    SelectedPurchasePrice = ok && !Rows().isEmpty() ? Rows().field(QStringLiteral("P_HA")).asAmount() : Amount();
}
