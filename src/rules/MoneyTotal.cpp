/*
 * Adds count times value per denomination, multiplying as Amount, not qint64.
 */
#include "rules/MoneyTotal.h"

Amount MoneyOf(const QVector<MoneyPieces> &pieces)
{
    Amount money;
    for (const MoneyPieces &p : pieces)
        money += Amount(p.count) * Amount(p.value);
    return money;
}
