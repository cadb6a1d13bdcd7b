// The tax line picker of the fuel purchase invoice: the code-table list on T_TAXES, always
// a picker. OK (Enter, a double-click) writes the current tax as a line of the invoice the
// opener names and leaves the list open for more; the edit button opens the tax card. Its
// type-ahead text lasts from one opening to the next during a run.
#pragma once

#include "patterns/frmListTable.h"

class TfrmListTaxes : public TfrmListTable {
    Q_OBJECT
public:
    explicit TfrmListTaxes(QWidget *owner = nullptr);

    // The filter text of every tax list of the run.
    static QString &SharedTypeAheadText();

protected:
    void BeforeShow() override;
    qint64 OpenCard(qint64 id) override;
};
