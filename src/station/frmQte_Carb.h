// The fuel line of a fuel purchase invoice: the document line editor with the tank the
// fuel is delivered into, the tank's stock and capacity beside it. OK refuses a delivery
// that would overflow the tank, then gives the line (hectolitres) back for the invoice to
// write; the database triggers put its litres into the tank's and the fuel's stock.
#pragma once

#include "patterns/frmQte.h"

class QLabel;
class TGradient;
class TLookupCombo;

class TfrmQte_Carb : public TfrmQte {
    Q_OBJECT
public:
    explicit TfrmQte_Carb(QWidget *owner = nullptr);

    // Litres of the tank chosen, 0 when none.
    int TankVolume = 0;
    int TankStock = 0;

    QLabel *lCuve;
    TLookupCombo *cmbCuve;
    TGradient *pnlStock;
    QLabel *lQteStk;
    TGradient *pnlVolume;
    QLabel *lVolume;

    void FormShow();
    void cmbCuveCloseUp();
    void LoadTankLevels();
    void btnOkClick() override;
};
