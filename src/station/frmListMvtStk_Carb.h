// The list of the fuel stock adjustments, newest first, removals in red: it opens the
// adjustment card on its current row (where new adjustments are made too), deletes, looks
// for the adjustments of the tanks whose label begins with a typed text, and prints.
#pragma once

#include "masterdata/ListWindow.h"

class TfrmListMvtStk_Carb : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListMvtStk_Carb(QWidget *owner = nullptr);

    static ListDescription Description();
    // The list's statement keeping the tanks whose label begins with `text` as typed or in
    // capitals (every row for an empty text); the text goes in as parameters.
    static QString SearchSql(const QString &text, QVariantHash &params);

    QTableView *grdMvt;

    void btnEditClick() { btnModifClick(); }
    // The search box changed: the list is read again for its text.
    void edSearchChange();

protected:
    qint64 OpenCard(qint64 id) override;
    void AfterShow() override;
};
