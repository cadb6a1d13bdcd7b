// The tax card: the code-table card on the tax list's rows. A new tax takes its key from
// the articles' generator, as fuels and articles do, and becomes the card's row, so an
// edit that follows renames that tax and no other.
#pragma once

#include "patterns/frmTable.h"

class TfrmTaxes : public TfrmTable {
    Q_OBJECT
public:
    // `rows`: the tax list's rows, which the card shows and keeps current.
    TfrmTaxes(QWidget *owner, DataSetModel *rows);

protected:
    void BeforeShow() override;
};
