/*
 * Looks up a user's write right for a menu item in the shared rights rows, and tells which names
 * can carry such a right at all.
 */
#include "rules/Rights.h"

#include "kernel/MenuNames.h"
#include "kernel/db/Query.h"

bool Rights::IsMainMenuItem(const QString &name)
{
    return IsMainMenuName(name);
}

bool Rights::IsKnownItem(const QString &name)
{
    return name.startsWith(QLatin1String("REP")) || IsMainMenuItem(name);
}

bool Rights::HasWriteAccess(const QString &menuItemName, int userId, bool allRights)
{
    if (allRights)
        return true;
    if (!m_granted.isOpen())
        m_granted = Query(m_db, QStringLiteral("SELECT * FROM T_SECUR WHERE ID_USER=:ID_USER")).open();
    // Only the asked name is put in capitals, so a stored OBJECT_NAME matches only if it is in
    // capitals itself.
    const QString key = menuItemName.toUpper();
    for (m_granted.first(); !m_granted.eof(); m_granted.next()) {
        if (m_granted.field(QStringLiteral("OBJECT_NAME")).asString() == key
            && m_granted.field(QStringLiteral("ID_USER")).asInteger() == userId)
            return m_granted.field(QStringLiteral("TYPE_ACCES")).asInteger() == 2;
    }
    return true;
}
