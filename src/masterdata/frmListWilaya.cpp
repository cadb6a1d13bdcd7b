#include "masterdata/frmListWilaya.h"

#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "masterdata/frmWilaya.h"

#include <QPushButton>

REGISTER_WINDOW("mnWilaya", TfrmListWilaya);

ListDescription TfrmListWilaya::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListWilaya");
    d.caption = QStringLiteral("Listing des Wilayas");
    d.rightsKey = QStringLiteral("mnWilaya");
    d.statement.select = QStringLiteral("SELECT * FROM T_WIL");
    d.statement.order = QStringLiteral("LIBELLE");
    d.idField = QStringLiteral("ID_WIL");
    d.labelField = QStringLiteral("LIBELLE");
    d.gridName = QStringLiteral("grdWilaya");
    d.size = QSize(420, 460);
    d.columns = {{QStringLiteral("CODE"), QStringLiteral("Code"), 60, Qt::AlignCenter},
                 {QStringLiteral("LIBELLE"), QStringLiteral("Libellé"), 335}};
    d.panelWidths = {120, 120};
    d.countText = QStringLiteral(" Wilayas");
    d.printTitle = d.caption;
    d.deleteRule = WilayaDeleteRule();
    return d;
}

DeleteRule TfrmListWilaya::WilayaDeleteRule()
{
    DeleteRule rule;
    // Only the partners' addresses hold a region back: the company's own is chosen again
    // in its particulars.
    rule.usageSql = QStringLiteral("SELECT ID_WIL FROM FCL WHERE ID_WIL=:ID UNION "
                                   "SELECT ID_WIL FROM FFR WHERE ID_WIL=:ID");
    rule.statements = {QStringLiteral("DELETE FROM T_WIL WHERE ID_WIL=:ID")};
    rule.comparedColumns = TfrmWilaya::WrittenColumns();
    return rule;
}

TfrmListWilaya::TfrmListWilaya(QWidget *owner) : TListWindow(owner, Description())
{
    grdWilaya = Grid;
    btnEdit->setText(QStringLiteral("Détails"));
    btnEdit->setToolTip(QStringLiteral("Détails des informations"));
    btnMenu->setText(QStringLiteral("Menu..."));
}

void TfrmListWilaya::BeforeShow()
{
    // No OK button: the list only manages the regions.
    PickerMode = false;
}

qint64 TfrmListWilaya::OpenCard(qint64 id)
{
    TfrmWilaya card(this, Model);
    card.CurrentId = Rows().isEmpty() ? -1 : id;
    Modal::exec(&card);
    // The card moves through the list's own rows: the list stays where the card left it.
    return CurrentId();
}

void TfrmListWilaya::TakeResults(bool)
{
    TListWindow::TakeResults(false);
}
