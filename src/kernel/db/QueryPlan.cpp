/*
 * Asks the server for its access path to a statement that is prepared but not executed, so the
 * markers need no values. The statement handle lives only within the one server call.
 */
#include "kernel/db/QueryPlan.h"

#include "kernel/db/CallWatchdog.h"
#include "kernel/db/Database.h"
#include "kernel/db/DbNative.h"
#include "kernel/db/Query.h"

using namespace db::native;

QString QueryPlan(Database &db, const QString &sql)
{
    db.ensureConnected();
    QStringList markers;
    const QByteArray text = ParseParams(sql, &markers).toUtf8();

    isc_tr_handle *tr = db.nativeTrForRead();
    ISC_STATUS_ARRAY status;
    return ServerCall::run(db, status, [&]() -> QString {
        isc_stmt_handle stmt = 0;
        isc_dsql_allocate_statement(status, db.nativeDb(), &stmt);
        check(status);
        // Drops the handle on a return or a throw alike, with its own status array so that
        // `status` keeps the failure.
        struct Release {
            isc_stmt_handle *stmt;
            ~Release()
            {
                ISC_STATUS_ARRAY s;
                isc_dsql_free_statement(s, stmt, DSQL_drop);
            }
        } release{&stmt};

        isc_dsql_prepare(status, tr, &stmt, 0, text.constData(), 3, nullptr);
        check(status);

        const char item = isc_info_sql_get_plan;
        char buffer[16384];
        isc_dsql_sql_info(status, &stmt, 1, &item, short(sizeof buffer), buffer);
        check(status);
        // The reply is an item byte, a two-byte length, then the text; another first byte gives an
        // empty plan.
        if (buffer[0] != isc_info_sql_get_plan)
            return {};
        const int length = int(isc_vax_integer(buffer + 1, 2));
        return QString::fromUtf8(buffer + 3, length).trimmed();
    });
}
