// The list of the article stock adjustments, newest first, removals in red: it opens the
// adjustment card on its current row (where new adjustments are made too), deletes, looks
// for the adjustments of the articles whose designation begins with a typed text, and
// prints.
#pragma once

#include "documents/StockMovementList.h"

class TfrmListMvtStk : public TStockMovementList {
    Q_OBJECT
public:
    explicit TfrmListMvtStk(QWidget *owner = nullptr);

    static const StockMovementKind Kind;
    static ListDescription Description();

    // The delete stays on without the write right, which it asks itself, and on an empty
    // list, where it asks its question and deletes nothing.
    void UpdateListButtons() override;
    void mnCancelFilterClick();

protected:
    qint64 OpenCard(qint64 id) override;
    void AfterShow() override;
};
