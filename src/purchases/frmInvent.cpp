/*
 * Supplies the two things the inherited inventory leaves to each window: the opening stock of a
 * fuel and the text of a litre figure.
 */
#include "purchases/frmInvent.h"
#include "rules/FuelInventory.h"
#include "rules/Stock.h"

#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "forms/WindowRegistry.h"

REGISTER_WINDOW("mnInventG", TfrmInvent);

TfrmInvent::TfrmInvent(QWidget *owner) : TfrmInvent_Carb(owner)
{
    setObjectName(QStringLiteral("frmInvent"));
    setWindowTitle(QStringLiteral("Inventaire général"));
    PrintKeyWhileOff = true;
}

QString TfrmInvent::Cell(Amount litres)
{
    return litres.isZero() ? QString() : QString::number(litres.integerPart());
}

bool TfrmInvent::TitlesOpeningDay(const QDate &from)
{
    return from != QDate(ExerciseYear, 1, 1);
}

// With ExerciseYear 2024, a period from 1 March asks for the stock at 29 February, while one from
// 1 January takes the opening row alone.
Amount TfrmInvent::OpeningStock(qint64 fuelId, const QDate &from)
{
    if (TitlesOpeningDay(from))
        return Amount(Stock(DM->db()).FuelStockWithOpening(int(fuelId), from.addDays(-1), ExerciseYear));
    // The exercise's first day: the fuel's opening stock row, as the stock triggers name it.
    return FuelOpeningRow(DM->db(), fuelId);
}
