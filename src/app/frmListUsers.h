// The list of the program's users (T_USERS), by name: the user card on the current row,
// and the delete, which takes the user's write rights (T_SECUR) with it.
#pragma once

#include "patterns/ListWindow.h"

class TfrmListUsers : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListUsers(QWidget *owner = nullptr);

    static ListDescription Description();
    // The user's rights and the user, as one unit; shared by the list and the card.
    static DeleteRule UserDeleteRule();

    TListGrid *grdUsers;
    TStatusPanels *stBar;

protected:
    qint64 OpenCard(qint64 id) override;
};
