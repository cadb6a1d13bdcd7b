// The detailed inventory of the stock menu: the fuel stock card, its fuel chosen from the
// fuel list (F3 or the button beside the code), its opening the stock with the fuel's
// opening stock rows on the day before the period.
#pragma once

#include "station/frmInventDet_Carb.h"

class QLineEdit;

class TfrmInventDet : public TfrmInventDet_Carb {
    Q_OBJECT
public:
    explicit TfrmInventDet(QWidget *owner = nullptr);

    // The fuel last chosen, kept for the program's run to preselect it in the picker.
    static inline qint64 LastFuelId = -1;

    QWidget *pnlCarb;
    QLineEdit *edCodeCarb;
    QPushButton *btnGetCarb;
    QLabel *lDesig;

    void FormShow() override;
    // The fuel list as a picker: the chosen fuel, its designation, the grid emptied.
    void btnGetCarbClick();

protected:
    void RefuseMissingFuel() override;
    Amount OpeningStock(qint64 fuelId, const QDate &dayBefore) override;

private:
    TfrmInventDet(QWidget *owner, QWidget *panel);
};
