// The users' write rights in the windows of each main-menu item, as T_SECUR holds them.
//
//   if (!Rights(db, granted).HasWriteAccess("mnIndex", CurrentUserId))
//       DenyWrite();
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
    // or with AllRights, it is granted. A name that neither starts with "REP" nor names a
    // main-menu item is reported ("Menu inconnu ... ").
    bool HasWriteAccess(const QString &menuItemName, int userId);
    static bool IsMainMenuItem(const QString &name);

private:
    Database &m_db;
    DataSet &m_granted;
};
