/*
 * Fixes the suite's day and quotes the program clock's day for SQL.
 */
#include "support/TestDay.h"

#include "kernel/Clock.h"

namespace test {

QDate testDay()
{
    return QDate(2026, 7, 15);
}

QString sqlToday()
{
    return QLatin1Char('\'') + Today().toString(Qt::ISODate) + QLatin1Char('\'');
}

} // namespace test
