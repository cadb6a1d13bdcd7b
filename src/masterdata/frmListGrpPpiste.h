// The attendant groups (T_GRP_POMPISTE) with their attendants' names, in the order they
// were made. Also the group picker of the index window: OK or a double-click hands back
// the group and its label.
#pragma once

#include "patterns/ListWindow.h"

class TfrmListGrpPpiste : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListGrpPpiste(QWidget *owner = nullptr);

    static ListDescription Description();
    // Refused while a meter reading or a payment names the group; shared with the card.
    static DeleteRule GroupDeleteRule();

    TListGrid *grdGrpPpiste;

protected:
    qint64 OpenCard(qint64 id) override;
    void TakeResults(bool ok) override;
    // Enter means nothing in the grid, picker or not: OK and the double-click choose.
    void GridEnter() override {}
};
