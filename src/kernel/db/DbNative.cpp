#include "kernel/db/DbNative.h"

namespace db::native {

QString statusText(const ISC_STATUS *status)
{
    QStringList lines;
    const ISC_STATUS *p = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        lines << QString::fromUtf8(buffer);
    return lines.join(u'\n');
}

namespace {

bool saysConnectionLost(const ISC_STATUS *status)
{
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_cstring) {
            p += 2;
            continue;
        }
        const ISC_STATUS value = *p++;
        if (kind != isc_arg_gds)
            continue;
        switch (value) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_lost_db_connection:
        case isc_conn_lost:
        case isc_att_shutdown:
        case isc_shutdown:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

DbError errorOf(const ISC_STATUS *status)
{
    DbError e(statusText(status), int(isc_sqlcode(status)), long(status[1]));
    e.setConnectionLost(saysConnectionLost(status));
    return e;
}

void check(const ISC_STATUS *status)
{
    if (!failed(status))
        return;
    throw errorOf(status);
}

} // namespace db::native
