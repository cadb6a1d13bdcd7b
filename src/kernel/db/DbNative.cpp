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

void check(const ISC_STATUS *status)
{
    if (!failed(status))
        return;
    throw DbError(statusText(status), int(isc_sqlcode(status)), long(status[1]));
}

} // namespace db::native
