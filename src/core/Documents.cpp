/*
 * Runs read-only queries over a table named by the caller. A table name cannot be bound as a
 * parameter, so it passes CheckIdentifier before it joins the SQL text, while values are bound.
 */
#include "core/Documents.h"

#include "core/DataModule.h"
#include "core/db/Query.h"

Amount SubtotalAbove(Database &db, const QString &lineTable, int documentId, int lineNumber)
{
    CheckIdentifier(lineTable);
    // Only the columns every line table has: delivery-note lines carry no discount.
    Query q(db, QStringLiteral("SELECT NUM, QTE, P_UNIT, CTL FROM ") + lineTable +
                    QStringLiteral(" WHERE ID_FACT=:ID_FACT AND NUM<:NUM ORDER BY NUM DESC"));
    q.setParam(QStringLiteral("ID_FACT"), documentId);
    q.setParam(QStringLiteral("NUM"), lineNumber);
    DataSet lines = q.open();
    Amount total;
    for (lines.first(); !lines.eof(); lines.next()) {
        if (lines.field(QStringLiteral("CTL")).asString() == QLatin1String("5"))
            break;
        total += lines.field(QStringLiteral("QTE")).asAmount() * lines.field(QStringLiteral("P_UNIT")).asAmount();
    }
    return total;
}

int FindNeighbourDocument(Database &db, const QString &headerTable, const QString &number, const QString &direction)
{
    if (headerTable.isEmpty())
        return 0;
    CheckIdentifier(headerTable);
    const bool previous = direction == QLatin1String("P");
    // FIRST 1 gives the nearest document only because the sort starts at the number and moves away
    // from it: descending for the previous one, ascending for the next.
    Query q(db, QStringLiteral("SELECT FIRST 1 ID_FACT FROM ") + headerTable +
                    (previous ? QStringLiteral(" WHERE NOFACT<:NOFACT ORDER BY NOFACT DESC")
                              : QStringLiteral(" WHERE NOFACT>:NOFACT ORDER BY NOFACT")));
    q.setParam(QStringLiteral("NOFACT"), number);
    const DataSet ds = q.open();
    return ds.isEmpty() ? 0 : int(ds.field(0).asInteger());
}
