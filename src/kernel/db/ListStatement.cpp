/*
 * Puts a list's statement together from its parts and switches its sort column or direction.
 */
#include "kernel/db/ListStatement.h"

QString ListStatement::text() const
{
    QString s = select;
    if (!condition.isEmpty())
        s += QStringLiteral(" WHERE ") + condition;
    if (!order.isEmpty())
        s += QStringLiteral(" ORDER BY ") + order;
    return s;
}

void ListStatement::sortBy(const QString &field)
{
    if (order.isEmpty())
        return;
    const QString f = field.toUpper();
    // Sorting by "name" turns "NAME" into "NAME DESCENDING"; that no longer matches, so the next
    // call gives "NAME".
    order = order.trimmed().toUpper() == f ? f + QStringLiteral(" DESCENDING") : f;
}
