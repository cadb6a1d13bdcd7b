/*
 * Reads the first value of a result set without touching an empty one, and replaces an unusable
 * date by the exercise year's last day.
 */
#include "rules/Reading.h"

#include "kernel/db/Query.h"

std::optional<Field> FirstField(const DataSet &ds)
{
    if (ds.isEmpty())
        return std::nullopt;
    return ds.field(0);
}

Amount FirstAmount(Query &q)
{
    const DataSet ds = q.open();
    const auto f = FirstField(ds);
    return f ? f->asAmount() : Amount();
}

QDate DateOrYearEnd(const QDate &d, int exerciseYear)
{
    if (d.isValid() && d != QDate(1899, 12, 30))
        return d;
    return QDate(exerciseYear, 12, 31);
}
