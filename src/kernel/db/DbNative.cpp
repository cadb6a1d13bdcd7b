#include "kernel/db/DbNative.h"

#include "kernel/db/Database.h"

#include <QList>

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

// The codes of the status vector in order, each with its numeric arguments.
struct StatusCode {
    ISC_STATUS code;
    QList<ISC_STATUS> numbers;
};

QList<StatusCode> statusCodes(const ISC_STATUS *status)
{
    QList<StatusCode> codes;
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        switch (*p) {
        case isc_arg_gds: codes.append(StatusCode{p[1], {}}); p += 2; break;
        case isc_arg_number:
            if (!codes.isEmpty())
                codes.last().numbers.append(p[1]);
            p += 2;
            break;
        case isc_arg_cstring: p += 3; break;
        default: p += 2; break;  // strings, interpreted texts, SQL states, warnings
        }
    }
    return codes;
}

// What a user meets while typing: a text the code page of the columns cannot hold, or
// longer than its column. Told in the program's language, not the engine's.
QString typingMessage(const ISC_STATUS *status)
{
    const QList<StatusCode> codes = statusCodes(status);
    for (const StatusCode &c : codes)
        if (c.code == isc_transliteration_failed)
            return QStringLiteral("Le texte contient un caractère que la base de données ne peut pas enregistrer : "
                                  "seuls les caractères de l'alphabet latin sont acceptés.");
    bool truncated = false;
    for (const StatusCode &c : codes) {
        if (c.code == isc_string_truncation)
            truncated = true;
        if (truncated && c.code == isc_trunc_limits && !c.numbers.isEmpty())
            return QStringLiteral("Texte trop long : %1 caractères au plus.").arg(c.numbers.first());
    }
    if (truncated)
        return QStringLiteral("Texte trop long pour la zone où il doit être enregistré.");
    return {};
}

// A row another connection is changing, which a write waited for until its bound (the
// engine says "deadlock" and "update conflicts with concurrent update" for a lock wait that
// timed out as for a real deadlock): the same data changed on another station. A change
// of the metadata that meets a table in use says "deadlock" too, and is no such thing.
bool saysRowInUse(const ISC_STATUS *status)
{
    bool inUse = false;
    for (const StatusCode &c : statusCodes(status)) {
        switch (c.code) {
        case isc_no_meta_update:
            return false;
        case isc_deadlock:
        case isc_update_conflict:
        case isc_lock_conflict:
        case isc_lock_timeout:
            inUse = true;
            break;
        default:
            break;
        }
    }
    return inUse;
}

bool saysConnectionLost(const ISC_STATUS *status)
{
    for (const StatusCode &c : statusCodes(status)) {
        switch (c.code) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_lost_db_connection:
        case isc_conn_lost:
        case isc_att_shutdown:
        case isc_shutdown:
        case isc_connect_reject:  // what a server that took the connection and never answered gives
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
    QString message = typingMessage(status);
    if (message.isEmpty() && saysRowInUse(status))
        message = Database::lockConflictMessage();
    const bool engineText = message.isEmpty();
    if (engineText)
        message = statusText(status);
    DbError e(message, int(isc_sqlcode(status)), long(status[1]));
    e.setEngineText(engineText);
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
