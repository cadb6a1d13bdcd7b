// The general inventory of the stock menu: the general fuel inventory whose opening comes
// from the fuels' opening stock rows when the period starts on the exercise's first day
// (else from the stock with those rows on the day before), and whose cells leave out only
// a figure of exactly 0.
#pragma once

#include "station/frmInvent_Carb.h"

class TfrmInvent : public TfrmInvent_Carb {
    Q_OBJECT
public:
    explicit TfrmInvent(QWidget *owner = nullptr);

    // Whole litres cut toward zero; empty only for exactly 0 (-0.5 shows "0").
    static QString Cell(Amount litres);

protected:
    Amount OpeningStock(qint64 fuelId, const QDate &from) override;
    bool TitlesOpeningDay(const QDate &from) override;
    QString FigureCell(Amount litres) override { return Cell(litres); }
};
