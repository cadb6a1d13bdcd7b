#include "purchases/frmInvent.h"
#include "rules/Stock.h"

#include "ui/DataModule.h"
#include "kernel/Globals.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"

REGISTER_WINDOW("mnInventG", TfrmInvent);

TfrmInvent::TfrmInvent(QWidget *owner) : TfrmInvent_Carb(owner)
{
    setObjectName(QStringLiteral("frmInvent"));
    setWindowTitle(QStringLiteral("Inventaire général"));
}

QString TfrmInvent::Cell(Amount litres)
{
    return litres.isZero() ? QString() : QString::number(litres.integerPart());
}

bool TfrmInvent::TitlesOpeningDay(const QDate &from)
{
    return from != QDate(ExerciseYear, 1, 1);
}

Amount TfrmInvent::OpeningStock(qint64 fuelId, const QDate &from)
{
    if (TitlesOpeningDay(from))
        return Amount(Stock(DM->db()).FuelStockWithOpening(int(fuelId), from.addDays(-1)));
    // The exercise's first day: the fuel's opening stock row, as the stock triggers name it.
    Query q(DM->db(), QStringLiteral("SELECT FIRST 1 QTE FROM T_STK_INIT WHERE ID_ART=:ID_ART"));
    q.setParam(QStringLiteral("ID_ART"), fuelId);
    const DataSet row = q.open();
    return row.isEmpty() ? Amount() : row.field(QStringLiteral("QTE")).asAmount();
}
