// Why a database cannot be reached or opened, as the data layer tells it, without a window:
// each kind of failure with its server and its file, and the wording the program
// registered, set above the engine's own text.
#include "app/ConnectionMessages.h"
#include "kernel/db/ConnectionWording.h"
#include "kernel/db/Database.h"
#include "kernel/db/DbError.h"
#include "support/PrivateServer.h"
#include "support/TestDatabase.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using test::errorOf;

namespace {

// Tries a real connection and hands back the DbError it raises. The Database lives only inside the
// lambda, so what the cases check afterwards has to come from the error itself.
DbError connecting(const QString &path)
{
    return errorOf([&] {
        Database db;
        db.setPath(path);
        db.setUser(QStringLiteral("SYSDBA"));
        db.setPassword(QStringLiteral("masterkey"));
        db.connect();
    });
}

} // namespace

TEST(ConnectionFailures, EachFailureToReachOrOpenTheDatabaseIsClassifiedWithItsServerAndFile)
{
    QTemporaryDir dir;
    // The folder "nothing" is never made inside the new temporary one, so this path cannot exist.
    const QString missing = dir.path() + QStringLiteral("/nothing/Tarvik_DB.DAT");
    const QString refused = QStringLiteral("127.0.0.1/%1").arg(test::PrivateServer::freeLoopbackPort());
    // The .invalid ending is reserved by standard and never resolves, so this case needs no
    // network.
    const QString unknown = QStringLiteral("tarvik-no-such-host.invalid");
    struct Case {
        const char *what;
        QString path;
        ConnectionFailureKind kind;
        QString server, file;
    };
    const Case cases[] = {
        {"a local file that is not there", missing, ConnectionFailureKind::FileMissing, QString(), missing},
        {"a port where nothing listens", refused + QStringLiteral(":/srv/tarvik/Tarvik_DB.DAT"),
         ConnectionFailureKind::RefusedPort, refused, QStringLiteral("/srv/tarvik/Tarvik_DB.DAT")},
        {"an unknown host name", unknown + QStringLiteral(":/srv/tarvik/Tarvik_DB.DAT"), ConnectionFailureKind::UnknownHost,
         unknown, QStringLiteral("/srv/tarvik/Tarvik_DB.DAT")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const DbError e = connecting(c.path);
        const ConnectionFailure &f = e.connectionFailure();
        EXPECT_EQ(int(f.kind), int(c.kind)) << f.engineText.toStdString();
        EXPECT_EQ(f.server, c.server);
        // A failure counts as remote exactly when it names a server; the local file leaves the
        // server empty.
        EXPECT_EQ(f.remote(), !c.server.isEmpty());
        EXPECT_EQ(f.file, c.file);
        EXPECT_FALSE(f.engineText.isEmpty());
        // The program's wording first, the engine's text under it.
        EXPECT_EQ(e.message(), ConnectionFailureMessage(f) + QStringLiteral("\n\n") + f.engineText);
    }
}

TEST(ConnectionFailures, TheRegisteredWordingSaysWhatToCheckAndWithoutOneTheEnginesTextStandsAlone)
{
    // The wording is shared by the whole program. The guard puts the usual one back on any way out
    // of the test, because other cases compare their messages with it.
    const auto putBack = qScopeGuard([] { SetConnectionWording(ConnectionFailureMessage); });
    QTemporaryDir dir;
    const QString missing = dir.path() + QStringLiteral("/Tarvik_DB.DAT");
    SetConnectionWording([](const ConnectionFailure &f) {
        return f.kind == ConnectionFailureKind::FileMissing ? QStringLiteral("Pas de base : ") + f.file : QString();
    });
    DbError e = connecting(missing);
    EXPECT_EQ(e.message(), QStringLiteral("Pas de base : ") + missing + QStringLiteral("\n\n") + e.connectionFailure().engineText);
    // A wording that is not set and one that returns an empty text must act alike: the engine's
    // text alone, with no blank lines above it. The kind of failure is still worked out, as it
    // does not depend on the wording.
    for (const ConnectionWording &wording : {ConnectionWording(), ConnectionWording([](const ConnectionFailure &) { return QString(); })}) {
        SetConnectionWording(wording);
        e = connecting(missing);
        EXPECT_EQ(e.message(), e.connectionFailure().engineText);
        EXPECT_EQ(int(e.connectionFailure().kind), int(ConnectionFailureKind::FileMissing));
    }
}

TEST(ConnectionFailures, ADatabaseTheEngineCannotMakeIsToldWithItsFolder)
{
    QTemporaryDir dir;
    // The message names the folder with its closing slash, so the slash belongs to the expected
    // text.
    const QString folder = dir.path() + QStringLiteral("/nothing/");
    const QString file = folder + QStringLiteral("Tarvik_DB.DAT");
    const DbError e = errorOf([&] { Database::createDatabase(file, QStringLiteral("SYSDBA"), QStringLiteral("masterkey")); });
    const ConnectionFailure &f = e.connectionFailure();
    EXPECT_EQ(int(f.kind), int(ConnectionFailureKind::CannotCreate)) << f.engineText.toStdString();
    EXPECT_EQ(f.file, file);
    EXPECT_FALSE(f.remote());
    // Giving both values to one arg() call fills the two places in a single pass, so a percent
    // sign and digit inside the path would not be taken for a place to fill.
    EXPECT_EQ(e.message(), QStringLiteral("La base de données %1 n'a pas pu être créée.\nVérifiez que le dossier %2 "
                                          "existe et que le compte qui lance le programme peut y écrire.")
                                   .arg(file, folder)
                               + QStringLiteral("\n\n") + f.engineText);
    // A creation that fails must leave no file behind.
    EXPECT_FALSE(QFile::exists(file));
}
