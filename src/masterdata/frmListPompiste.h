// The pump attendants (T_POMPISTE), by name. The card opens only with the write right, and
// an attendant named by a group stays: deleting him would leave the group without him.
#pragma once

#include "patterns/ListWindow.h"

class TfrmListPompiste : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListPompiste(QWidget *owner = nullptr);

    static ListDescription Description();
    // Refused while a group (or an older exit row) names the attendant; shared with the card.
    static DeleteRule AttendantDeleteRule();

    TListGrid *grdPompiste;

protected:
    qint64 OpenCard(qint64 id) override;
};
