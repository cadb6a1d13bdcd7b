#include "masterdata/frmListCarb.h"

#include "core/Format.h"
#include "core/Modal.h"
#include "core/WindowRegistry.h"
#include "masterdata/frmCarb.h"

#include <QPushButton>

REGISTER_WINDOW("mnListCarb", TfrmListCarb);

namespace {

DataSetColumn Column(const QString &field, const QString &title, int width,
                     Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    DataSetColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.alignment = alignment;
    return c;
}

DataSetColumn AmountColumn(const QString &field, const QString &title)
{
    DataSetColumn c = Column(field, title, 90, Qt::AlignRight | Qt::AlignVCenter);
    c.format = [](const Field &f) { return FormatAmount(f.asAmount()); };
    return c;
}

} // namespace

DeleteRule TfrmListCarb::FuelDeleteRule()
{
    DeleteRule rule;
    rule.usageSql = QStringLiteral("SELECT FIRST 1 ID_CUVE FROM T_CUVE WHERE ID_CARB=:ID");
    rule.statements = {QStringLiteral("DELETE FROM T_CARB WHERE ID_CARB=:ID")};
    return rule;
}

ListDescription TfrmListCarb::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListCarb");
    d.caption = QStringLiteral("Listing des Carburants");
    d.rightsKey = QStringLiteral("mnListCuve");
    d.sql = QStringLiteral("SELECT * FROM T_CARB ORDER BY NO_ORD");
    d.idField = QStringLiteral("ID_CARB");
    d.labelField = QStringLiteral("LIBELLE");
    d.gridName = QStringLiteral("grdCarb");
    DataSetColumn stock = Column(QStringLiteral("QT_ST"), QStringLiteral("Qté en Stock"), 100, Qt::AlignCenter);
    QFont bold;
    bold.setBold(true);
    stock.font = bold;
    stock.format = [](const Field &f) { return FormatIntAmount(f.asInteger()); };
    d.columns = {Column(QStringLiteral("LIBELLE"), QStringLiteral("Carburant"), 190),
                 AmountColumn(QStringLiteral("P_HA"), QStringLiteral("Px d'achat ")),
                 AmountColumn(QStringLiteral("TVA"), QStringLiteral("Tva ")),
                 AmountColumn(QStringLiteral("P_VENTE"), QStringLiteral("Px de vente ")),
                 stock};
    d.columns[2].width = 60;
    d.size = QSize(620, 380);
    d.countText = QStringLiteral(" Enregs.");
    d.printTitle = d.caption;
    d.deleteRule = FuelDeleteRule();
    return d;
}

TfrmListCarb::TfrmListCarb(QWidget *owner) : TListWindow(owner, Description())
{
    grdCarb = Grid;
    btnSelect = btnOk;
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
}

qint64 TfrmListCarb::OpenCard(qint64 id)
{
    TfrmCarb card(this);
    card.CurrentId = id;
    Modal::exec(&card);
    return id;
}

void TfrmListCarb::TakeResults(bool ok)
{
    TListWindow::TakeResults(ok);
    SelectedPurchasePrice = SelectedId >= 0 ? Rows().field(QStringLiteral("P_HA")).asAmount() : Amount();
}
