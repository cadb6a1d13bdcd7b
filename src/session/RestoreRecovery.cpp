/*
 * Names the files a restore leaves beside the database and mends a swap that stopped halfway.
 * RecoverMissingDatabase tries its remedies in order, finishing before undoing, and the first
 * rename that works ends the call. The choice goes to the user through Telling when neither rename
 * could be made and a file is still there.
 */
#include "session/RestoreRecovery.h"

#include "session/Telling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace RestoreRecovery {

QString PreviousName(const QString &dbPath) { return dbPath + QStringLiteral(".old"); }
QString RestoredName(const QString &dbPath) { return dbPath + QStringLiteral(".restore"); }
QString RestoringName(const QString &dbPath) { return dbPath + QStringLiteral(".restoring"); }

bool RecoverMissingDatabase(const QString &dbPath)
{
    if (QFile::exists(dbPath))
        return true;
    const QString previous = PreviousName(dbPath);
    const QString restored = RestoredName(dbPath);
    const QString file = QDir::toNativeSeparators(dbPath);

    // The rename is part of the test: if it fails, control goes on to the next remedy. With
    // base.db.restore and base.db.old both present, the first becomes base.db and the second
    // stays, so the message names it.
    if (QFile::exists(restored) && QFile::rename(restored, dbPath)) {
        Telling::Information(QStringLiteral("Une restauration de la base de données avait été interrompue : "
                                            "elle vient d'être achevée.\r\rLa base restaurée est en place (")
                             + file + u')'
                             + (QFile::exists(previous)
                                    ? QStringLiteral(" ; la base qu'elle a remplacée est conservée sous le nom ")
                                          + QDir::toNativeSeparators(previous) + u'.'
                                    : QStringLiteral(".")));
        return true;
    }
    if (QFile::exists(previous) && QFile::rename(previous, dbPath)) {
        Telling::Information(QStringLiteral("Une restauration de la base de données avait été interrompue : "
                                            "elle a été annulée.\r\rLa base de données d'avant la restauration est remise en place (")
                             + file + QStringLiteral(")."));
        return true;
    }

    QStringList found;
    // A failed rename also leads here, so the first two may still stand. The ".restoring" copy is
    // listed but not renamed above, as it may be incomplete.
    for (const QString &name : {restored, previous, RestoringName(dbPath)})
        if (QFile::exists(name))
            found << QFileInfo(name).fileName();
    // No file of a restore would be left behind by a new database.
    if (found.isEmpty())
        return true;
    return Telling::Question(QStringLiteral("La base de données ") + file
                             + QStringLiteral(" est introuvable, mais son dossier contient : ") + found.join(QStringLiteral(", "))
                             + QStringLiteral(".\r\rCes fichiers proviennent d'une restauration interrompue et n'ont pas pu "
                                              "être remis en place.\r\rCréer une nouvelle base de données vide ?"));
}

} // namespace RestoreRecovery
