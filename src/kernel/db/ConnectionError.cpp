#include "kernel/db/ConnectionError.h"
#include "kernel/db/ConnectionWording.h"

#include "kernel/db/Database.h"
#include "kernel/db/DbNative.h"

#include <QList>
#include <cerrno>

namespace db::native {

namespace {

struct Failure {
    QList<ISC_STATUS> codes;   // the engine's codes, in order
    QList<ISC_STATUS> errnos;  // the system's error numbers it passed on
};

Failure readStatus(const ISC_STATUS *status)
{
    Failure f;
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        switch (*p) {
        case isc_arg_gds: f.codes.append(p[1]); p += 2; break;
        case isc_arg_unix: f.errnos.append(p[1]); p += 2; break;
        case isc_arg_cstring: p += 3; break;
        default: p += 2; break;
        }
    }
    return f;
}

// "host/port:/folder/file" as its server ("host/port") and its file.
std::pair<QString, QString> splitPath(const QString &path)
{
    if (!Database::isRemotePath(path))
        return {QString(), path};
    const qsizetype colon = path.indexOf(u':');
    return {path.left(colon), path.mid(colon + 1)};
}

// The system's answer "no such file" to opening the database. A server passes it on as
// its own text (of its own system) rather than as a number.
bool saysNoSuchFile(const Failure &f, const QString &engineText)
{
    return f.errnos.contains(ENOENT) || engineText.contains(QLatin1String("No such file or directory"))
           || engineText.contains(QLatin1String("The system cannot find the file specified"));
}

} // namespace

ConnectionFailure classifyConnectionFailure(const ISC_STATUS *status, const QString &path, const QString &engineText)
{
    const Failure f = readStatus(status);
    const auto [server, file] = splitPath(path);
    const bool remote = !server.isEmpty();
    ConnectionFailure failure;
    failure.server = server;
    failure.file = file;
    failure.engineText = engineText;
    using K = ConnectionFailureKind;
    if (f.codes.contains(isc_login))
        failure.kind = K::WrongPassword;
    else if (f.codes.contains(isc_net_lookup_err) || f.codes.contains(isc_host_unknown))
        failure.kind = K::UnknownHost;
    // No connection made at all is "failed to establish"; a server that takes the
    // connection and never answers it is given up after the connection's timeout, as
    // "connection rejected".
    else if (remote && (f.codes.contains(isc_network_error) || f.codes.contains(isc_net_connect_err)
                        || f.codes.contains(isc_connect_reject)))
        failure.kind = f.codes.contains(isc_net_connect_err) && !f.codes.contains(isc_connect_reject) ? K::RefusedPort
                                                                                                      : K::ServerSilent;
    else if (f.codes.contains(isc_io_create_err))
        failure.kind = K::CannotCreate;
    else if (f.codes.contains(isc_io_open_err) && saysNoSuchFile(f, engineText))
        failure.kind = K::FileMissing;
    else if (f.codes.contains(isc_io_open_err) || f.codes.contains(isc_io_access_err))
        failure.kind = K::FileUnreadable;
    return failure;
}

DbError connectionError(const ISC_STATUS *status, const QString &path)
{
    DbError engine = errorOf(status);
    const ConnectionFailure failure = classifyConnectionFailure(status, path, engine.message());
    engine.setConnectionFailure(failure);
    const QString worded = failure.kind == ConnectionFailureKind::None ? QString() : WordConnectionFailure(failure);
    if (worded.isEmpty())
        return engine;
    DbError e(worded + QStringLiteral("\n\n") + engine.message(), engine.sqlCode(), engine.gdsCode());
    e.setConnectionLost(engine.connectionLost());
    e.setConnectionFailure(failure);
    return e;
}

} // namespace db::native

namespace {

ConnectionWording &registeredWording()
{
    static ConnectionWording wording;
    return wording;
}

} // namespace

void SetConnectionWording(ConnectionWording wording)
{
    registeredWording() = std::move(wording);
}

QString WordConnectionFailure(const ConnectionFailure &failure)
{
    const ConnectionWording &wording = registeredWording();
    return wording ? wording(failure) : QString();
}
