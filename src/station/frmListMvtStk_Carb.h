// The list of the fuel stock adjustments, newest first, removals in red: it opens the
// adjustment card on its current row (where new adjustments are made too), deletes, looks
// for the adjustments of the tanks whose label begins with a typed text, and prints.
#pragma once

#include "documents/StockMovementList.h"

class TfrmListMvtStk_Carb : public TStockMovementList {
    Q_OBJECT
public:
    explicit TfrmListMvtStk_Carb(QWidget *owner = nullptr);

    static const StockMovementKind Kind;
    static ListDescription Description() { return DescriptionOf(Kind); }

protected:
    qint64 OpenCard(qint64 id) override;
};
