#include "kernel/db/ConnectionError.h"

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

QString frenchMessage(const Failure &f, const QString &path, const QString &engineText)
{
    const auto [server, file] = splitPath(path);
    const bool remote = !server.isEmpty();
    const QString where = remote ? QStringLiteral(" (IP_ADR de la section [PARAM] du fichier INI du programme)") : QString();
    if (f.codes.contains(isc_login))
        return QStringLiteral("Le serveur de la base de données a refusé le nom d'utilisateur ou le mot de passe du programme.\n"
                              "Vérifiez que l'utilisateur SYSDBA du serveur a bien le mot de passe attendu par le programme "
                              "(voir l'installation du PC serveur).");
    if (f.codes.contains(isc_net_lookup_err) || f.codes.contains(isc_host_unknown))
        return QStringLiteral("Le serveur de la base de données « %1 » est introuvable sur le réseau.\n"
                              "Vérifiez le nom ou l'adresse du serveur%2 et que ce poste est relié au réseau.")
            .arg(server, where);
    // A server that takes the connection and never answers it is given up after the
    // connection's timeout, as "connection rejected".
    if (remote && (f.codes.contains(isc_network_error) || f.codes.contains(isc_net_connect_err)
                   || f.codes.contains(isc_connect_reject)))
        return QStringLiteral("Le serveur de la base de données ne répond pas à l'adresse %1.\n"
                              "Vérifiez que le PC serveur est allumé et que son serveur Firebird est en marche, "
                              "que l'adresse et le port sont les bons%2 et que le réseau fonctionne.")
            .arg(server, where);
    if (f.codes.contains(isc_io_open_err) && saysNoSuchFile(f, engineText)) {
        if (remote)
            return QStringLiteral("La base de données %1 n'existe pas sur le serveur %2.\n"
                                  "Vérifiez le dossier de la base (DB_WORKDIR de la section [PARAM] du fichier INI du "
                                  "programme). Lors d'une première installation, démarrez d'abord le programme sur le "
                                  "PC serveur : il y crée la base de données.")
                .arg(file, server);
        return QStringLiteral("La base de données %1 est introuvable.\nVérifiez que le dossier de la base existe et "
                              "contient la base de données.")
            .arg(file);
    }
    if (f.codes.contains(isc_io_open_err) || f.codes.contains(isc_io_access_err))
        return QStringLiteral("La base de données %1 n'a pas pu être ouverte%2.\n"
                              "Vérifiez que le fichier existe et que le compte du serveur Firebird peut le lire et "
                              "l'écrire.")
            .arg(file, remote ? QStringLiteral(" par le serveur ") + server : QString());
    return {};
}

} // namespace

DbError connectionError(const ISC_STATUS *status, const QString &path)
{
    DbError engine = errorOf(status);
    const QString french = frenchMessage(readStatus(status), path, engine.message());
    if (french.isEmpty())
        return engine;
    DbError e(french + QStringLiteral("\n\n") + engine.message(), engine.sqlCode(), engine.gdsCode());
    e.setConnectionLost(engine.connectionLost());
    return e;
}

} // namespace db::native
