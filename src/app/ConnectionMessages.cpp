/*
 * Turns a connection failure into the French text shown to the user. The kind of failure picks the
 * message, and for a missing, unreadable or uncreatable database the text also depends on whether
 * the server is remote, since the checks then concern another account or another PC. The
 * application's constructor hands the function to the data layer, and two small helpers supply the
 * folder and the advice about it.
 */
#include "app/ConnectionMessages.h"

#include "kernel/ServerLocation.h"

namespace {

// Inserted into sentences as it stands, so it must keep reading as a noun phrase without a final
// full stop.
const QString WorkDirKey = QStringLiteral("DB_WORKDIR de la section [PARAM] du fichier INI du programme");

// The folder of `file`, with its separator, as the INI names it.
QString folderOf(const QString &file)
{
    // Both separators count, and the later one wins: "C:\data\base.fdb" has its last one at index
    // 7, so the first 8 characters, "C:\data\", are kept. With no separator both searches give -1,
    // the length becomes 0 and the result is empty.
    return file.left(qMax(file.lastIndexOf(u'/'), file.lastIndexOf(u'\\')) + 1);
}

// What the server PC's administrator checks of the database's folder on that PC: the
// server runs under an account of its own, which must reach the folder as well as write it.
QString folderToCheck(const QString &folder, const QString &onWhichPc)
{
    // The sentence is left without a full stop because the callers end it differently, one with a
    // further instruction and the other with a full stop. Passing the three texts in a single arg
    // call keeps a "%1" inside a folder name from being taken for a placeholder.
    return QStringLiteral("Vérifiez que le dossier %1 (%2) existe sur %3 et que le compte du serveur Firebird "
                          "(firebird) peut y entrer et y écrire")
        .arg(folder, WorkDirKey, onWhichPc);
}

} // namespace

QString ConnectionFailureMessage(const ConnectionFailure &failure)
{
    const QString &server = failure.server;
    const QString &file = failure.file;
    const QString folder = folderOf(file);
    // Begins with a space because the messages put its placeholder right after a word; for a local
    // database it is empty and the sentence closes up without a gap.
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
    // A refused port and a silent server call for the same checks, so they share one text.
    case ConnectionFailureKind::RefusedPort:
    case ConnectionFailureKind::ServerSilent:
        return QStringLiteral("Le serveur de la base de données ne répond pas à l'adresse %1.\n"
                              "Vérifiez que le PC serveur est allumé et que son serveur Firebird est en marche, "
                              "que l'adresse et le port sont les bons%2 et que le réseau fonctionne.")
            .arg(server, where);
    case ConnectionFailureKind::FileMissing:
        // On the server PC the database is made at the program's start, so the advice to
        // start the server PC's program first would send the user round in a circle.
        if (failure.remote() && ServerOnThisMachine)
            return QStringLiteral("La base de données %1 n'existe pas sur ce PC, qui est le PC serveur.\n")
                       .arg(file)
                   + folderToCheck(folder, QStringLiteral("ce PC"))
                   + QStringLiteral(", puis démarrez de nouveau le programme : il y crée la base de données.");
        // This test must stay after the narrower one above, which is also remote; here the server
        // is not on this machine, so the user is sent to the server PC.
        if (failure.remote())
            return QStringLiteral("La base de données %1 n'existe pas sur le serveur %2.\n"
                                  "Vérifiez le dossier de la base (%3). Lors d'une première installation, démarrez "
                                  "d'abord le programme sur le PC serveur : il y crée la base de données.")
                .arg(file, server, WorkDirKey);
        // Without a remote server, neither a server name nor an INI key is mentioned.
        return QStringLiteral("La base de données %1 est introuvable.\nVérifiez que le dossier de la base existe et "
                              "contient la base de données.")
            .arg(file);
    case ConnectionFailureKind::FileUnreadable:
        // The account to check differs: the Firebird server's own when remote, otherwise the one
        // that runs the program, which opens the file itself.
        if (failure.remote())
            return QStringLiteral("La base de données %1 n'a pas pu être ouverte par le serveur %2.\n"
                                  "Vérifiez que le fichier existe, que le compte du serveur Firebird (firebird) peut "
                                  "entrer dans son dossier %3 sur le PC serveur et qu'il peut lire et écrire le fichier.")
                .arg(file, server, folder);
        return QStringLiteral("La base de données %1 n'a pas pu être ouverte.\n"
                              "Vérifiez que le fichier existe et que le compte qui lance le programme peut le lire et "
                              "l'écrire.")
            .arg(file);
    case ConnectionFailureKind::CannotCreate:
        if (failure.remote())
            return QStringLiteral("Le serveur de la base de données %1 n'a pas pu créer la base de données %2.\n")
                       .arg(server, file)
                   + folderToCheck(folder, QStringLiteral("le PC serveur")) + u'.';
        return QStringLiteral("La base de données %1 n'a pas pu être créée.\nVérifiez que le dossier %2 existe et que "
                              "le compte qui lance le programme peut y écrire.")
            .arg(file, folder);
    // With no default label, a compiler that warns about unhandled enum values can point out a
    // kind added later; until it has a case, it gets the empty text below.
    case ConnectionFailureKind::None:
        break;
    }
    return {};
}
