// The users' write rights in the windows of each main-menu item, as T_SECUR holds them.
//
//   if (!Rights(db, granted).HasWriteAccess("mnIndex", userId, allRights))
//       ...
// The windows ask through HasWriteRight (forms/WriteRights.h), which also tells the user
// of a name that is no item.
#pragma once

#include <QString>

class Database;
class DataSet;

class Rights {
public:
    // `granted`: the rights rows read at log-on; read again here when it was closed.
    Rights(Database &db, DataSet &granted) : m_db(db), m_granted(granted) {}

    // The write right of `userId` in the windows of a main-menu item: the user's row for
    // the item grants it with access type 2 and refuses it with any other; without a row,
    // or for a user given all rights (`allRights`), it is granted.
    bool HasWriteAccess(const QString &menuItemName, int userId, bool allRights);
    static bool IsMainMenuItem(const QString &name);
    // A name rights are kept under: a main-menu item or a report's name ("REP...").
    static bool IsKnownItem(const QString &name);

private:
    Database &m_db;
    DataSet &m_granted;
};
