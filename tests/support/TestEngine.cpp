#include "support/TestEngine.h"

#include "kernel/db/EngineFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace test {

namespace {

std::unique_ptr<QTemporaryDir> &folder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

} // namespace

void UsePrivateEngine()
{
    if (folder())
        return;
    // A test program started by another (the program itself, a child that crashes on
    // purpose) keeps its parent's engine folder: two engines sharing a database file must
    // share their lock files too.
    if (!qEnvironmentVariableIsEmpty("FIREBIRD") && !qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")
        && qEnvironmentVariableIsSet("FIREBIRD_BOOT_BUILD"))
        return;
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tarvik-test-engine-XXXXXX"));
    const QString root = dir->path();
    // The engine's log goes to its folder only when it takes all its files from there: the
    // system's build names /var/log/firebird otherwise, whatever FIREBIRD says.
    if (!dir->isValid() || !PrepareEngineFolder(root, true) || !QDir().mkpath(root + QStringLiteral("/lock"))) {
        fprintf(stderr, "The tests' own engine folder could not be set up: the engine uses the system's.\n");
        return;
    }
    qputenv("FIREBIRD", QFile::encodeName(root));
    qputenv("FIREBIRD_BOOT_BUILD", "1");
    qputenv("FIREBIRD_LOCK", QFile::encodeName(root + QStringLiteral("/lock")));
    folder() = std::move(dir);
}

QString privateEngineFolder()
{
    if (folder())
        return folder()->path();
    return qEnvironmentVariableIsSet("FIREBIRD_BOOT_BUILD") ? qEnvironmentVariable("FIREBIRD") : QString();
}

} // namespace test
