/*
 * Runs the fuel adjustment list on the shared stock movement list: Kind supplies the names, query,
 * tank key and column widths, and OpenCard opens the fuel card on a row.
 */
#include "station/frmListMvtStk_Carb.h"

#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "station/frmMvtStk_Carb.h"

REGISTER_WINDOW("mnmvt_Stk_Carb", TfrmListMvtStk_Carb);

const StockMovementKind TfrmListMvtStk_Carb::Kind = {
    QStringLiteral("frmListMvtStk_Carb"), QStringLiteral("mnMvt_Stk_Carb"), QStringLiteral("MVT_STK_CARB"),
    QStringLiteral("ID_CUVE"),
    QStringLiteral("SELECT ID_MVT, A.ID_CUVE, DATE_MVT,        QTE, A.LIBELLE, B.LIBELLE AS DESIG, A.SENS, A.P_UNIT "
                   "FROM MVT_STK_CARB A LEFT JOIN T_CUVE B ON A.ID_CUVE=B.ID_CUVE"),
    QStringLiteral("B.LIBELLE"), QStringLiteral("Cuve"), {90, 170, 100, 260}, /*wholeQuantities*/ true, QSize(680, 420)};

TfrmListMvtStk_Carb::TfrmListMvtStk_Carb(QWidget *owner) : TStockMovementList(owner, Kind, Description()) {}

qint64 TfrmListMvtStk_Carb::OpenCard(qint64 id)
{
    TfrmMvtStk_Carb card(this);
    card.CurrentId = id;
    Modal::exec(&card);
    // The card's CurrentId is not read back, so the caller gets the id it passed in.
    return id;
}
