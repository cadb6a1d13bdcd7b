// The station database's schema: creating a new file from the creation script, bringing
// an older database up to that layout at every start, and the rows every database needs.
#pragma once

#include <QList>
#include <QString>

class Database;

namespace Schema {

// Creates the database file at `path` and runs the whole creation script on it, through a
// connection of its own with `db`'s user and the administrator password `DbPassword`,
// showing "Création de la base de données ..." meanwhile; `db` itself is left as it is.
// Throws DbError when the file cannot be made (it exists, the folder is not writable) or
// a statement of the script fails; the half-made file is then removed.
void CreateDatabase(Database &db, const QString &path);

// An upgrade step the server refused: its statement and the server's answer.
struct RefusedStep {
    QString statement;
    QString message;
};

// Applies the upgrade blocks the connected database lacks. A refused step is rolled back,
// the next one runs, and it is tried again at the next start. Never throws for a refused
// step: returns them, written with the day and hour to UpgradeLogFile().
QList<RefusedStep> UpgradeSchema(Database &db);
// The file the refused steps of the last start that had any are written to.
QString UpgradeLogFile();

// Makes sure of the rows every database needs: the 48 regions (next region 49) when the
// region table is empty, the company row, the three deferred accounts and the twelve
// note and coin denominations when their tables are empty. Each seed commits; a failing
// one is rolled back and its DbError thrown.
void SeedDefaults(Database &db);

// Pause before the creation's information window goes, so that the user can read it.
// Tests set it to 0.
inline int CreationPauseMs = 2000;

// The creation script as the program holds it.
QString CreationScript();

} // namespace Schema
