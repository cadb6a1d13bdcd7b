/*
 * Asks the server for its time at each call; the two functions share one query and differ in how
 * they read FB_DATE.
 */
#include "kernel/db/ServerClock.h"

#include "kernel/db/Query.h"

namespace {

DataSet serverNow(Database &db)
{
    Query q(db, QStringLiteral("SELECT (CAST('NOW' AS TIMESTAMP)) AS FB_DATE FROM RDB$DATABASE "));
    return q.open();
}

} // namespace

QDateTime ServerDateTime(Database &db)
{
    return serverNow(db).field(QStringLiteral("FB_DATE")).asDateTime();
}

QString ServerNow(Database &db)
{
    return serverNow(db).field(QStringLiteral("FB_DATE")).asString();
}
