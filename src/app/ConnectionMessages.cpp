#include "app/ConnectionMessages.h"

QString ConnectionFailureMessage(const ConnectionFailure &failure)
{
    const QString &server = failure.server;
    const QString &file = failure.file;
    const QString where = failure.remote() ? QStringLiteral(" (IP_ADR de la section [PARAM] du fichier INI du programme)")
                                           : QString();
    switch (failure.kind) {
    case ConnectionFailureKind::WrongPassword:
        return QStringLiteral("Le serveur de la base de données a refusé le nom d'utilisateur ou le mot de passe du programme.\n"
                              "Vérifiez que l'utilisateur SYSDBA du serveur a bien le mot de passe attendu par le programme "
                              "(voir l'installation du PC serveur).");
    case ConnectionFailureKind::UnknownHost:
        return QStringLiteral("Le serveur de la base de données « %1 » est introuvable sur le réseau.\n"
                              "Vérifiez le nom ou l'adresse du serveur%2 et que ce poste est relié au réseau.")
            .arg(server, where);
    case ConnectionFailureKind::RefusedPort:
    case ConnectionFailureKind::ServerSilent:
        return QStringLiteral("Le serveur de la base de données ne répond pas à l'adresse %1.\n"
                              "Vérifiez que le PC serveur est allumé et que son serveur Firebird est en marche, "
                              "que l'adresse et le port sont les bons%2 et que le réseau fonctionne.")
            .arg(server, where);
    case ConnectionFailureKind::FileMissing:
        if (failure.remote())
            return QStringLiteral("La base de données %1 n'existe pas sur le serveur %2.\n"
                                  "Vérifiez le dossier de la base (DB_WORKDIR de la section [PARAM] du fichier INI du "
                                  "programme). Lors d'une première installation, démarrez d'abord le programme sur le "
                                  "PC serveur : il y crée la base de données.")
                .arg(file, server);
        return QStringLiteral("La base de données %1 est introuvable.\nVérifiez que le dossier de la base existe et "
                              "contient la base de données.")
            .arg(file);
    case ConnectionFailureKind::FileUnreadable:
        return QStringLiteral("La base de données %1 n'a pas pu être ouverte%2.\n"
                              "Vérifiez que le fichier existe et que le compte du serveur Firebird peut le lire et "
                              "l'écrire.")
            .arg(file, failure.remote() ? QStringLiteral(" par le serveur ") + server : QString());
    case ConnectionFailureKind::None:
        break;
    }
    return {};
}
