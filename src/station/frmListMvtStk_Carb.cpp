#include "station/frmListMvtStk_Carb.h"
#include "controls/NimraNumEdit.h"

#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "station/frmMvtStk_Carb.h"


REGISTER_WINDOW("mnmvt_Stk_Carb", TfrmListMvtStk_Carb);

namespace {

// The direction and price are read though not shown: the delete compares what the card
// compares.
const QString BaseSql = QStringLiteral("SELECT ID_MVT, A.ID_CUVE, DATE_MVT,        QTE, A.LIBELLE, B.LIBELLE AS DESIG, A.SENS, A.P_UNIT "
                                       "FROM MVT_STK_CARB A LEFT JOIN T_CUVE B ON A.ID_CUVE=B.ID_CUVE");

} // namespace

ListDescription TfrmListMvtStk_Carb::Description()
{
    ListDescription d = TStockMovementList::CommonDescription(QStringLiteral("MVT_STK_CARB"), QStringLiteral("ID_CUVE"));
    d.name = QStringLiteral("frmListMvtStk_Carb");
    d.rightsKey = QStringLiteral("mnMvt_Stk_Carb");
    d.statement.select = BaseSql;
    d.columns = {GridColumn(QStringLiteral("DATE_MVT"), QStringLiteral("Date"), 90, Qt::AlignCenter),
                 GridColumn(QStringLiteral("DESIG"), QStringLiteral("Cuve"), 170),
                 WholeNumberColumn(QStringLiteral("QTE"), QStringLiteral("Quantité"), 100, ColumnDigits::Quantity),
                 GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Motif"), 260)};
    d.size = QSize(680, 420);
    return d;
}

TfrmListMvtStk_Carb::TfrmListMvtStk_Carb(QWidget *owner)
    : TStockMovementList(owner, Description(), QStringLiteral("B.LIBELLE"))
{
    grdMvt = Grid;
}

qint64 TfrmListMvtStk_Carb::OpenCard(qint64 id)
{
    TfrmMvtStk_Carb card(this);
    card.CurrentId = id;
    Modal::exec(&card);
    return id;
}
