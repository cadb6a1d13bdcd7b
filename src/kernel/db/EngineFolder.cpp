#include "kernel/db/EngineFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

QString findEngineFile(const QString &relative)
{
    const QStringList roots = {QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"),
                               QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0"),
                               QStringLiteral("/usr/lib/firebird/3.0"), QStringLiteral("/opt/firebird")};
    for (const QString &root : roots)
        if (QFileInfo::exists(root + u'/' + relative))
            return root + u'/' + relative;
    return {};
}

// Puts `make`'s file in place of `target` in one step: programs started together (a
// station's programs, the test programs) all find the folder new, each writes its own
// copy, and none ever sees the file missing or half written. QFile::rename() would have to
// remove the target first and leave a moment without it.
void writeAtomically(const QString &target, const std::function<bool(const QString &)> &make)
{
    const QString temp = target + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    QFile::remove(temp);
    if (make(temp) && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
        QFile::remove(temp);
}

// `target` as a copy of the engine's file `source` (a second name of the same file where
// the system allows it), unless it is one already.
bool copyOfEngineFile(const QString &source, const QString &target)
{
    if (QFileInfo(target).size() != QFileInfo(source).size())
        writeAtomically(target, [&](const QString &temp) {
            return ::link(QFile::encodeName(source).constData(), QFile::encodeName(temp).constData()) == 0
                   || QFile::copy(source, temp);
        });
    return QFileInfo(target).size() == QFileInfo(source).size();
}

} // namespace

bool PrepareEngineFolder(const QString &root, bool wholeEngine)
{
    const QString intl = findEngineFile(QStringLiteral("intl/libfbintl.so"));
    if (intl.isEmpty())
        return false;
    const QString conf = root + QStringLiteral("/firebird.conf");
    const QByteArray settings = "# Written by the program: shared local database files.\nServerMode = SuperClassic\nDefaultDbCachePages = 2048\n";
    QDir().mkpath(root + QStringLiteral("/intl"));
    QFile current(conf);
    if (!current.open(QIODevice::ReadOnly) || current.readAll() != settings)
        writeAtomically(conf, [&](const QString &temp) {
            QFile f(temp);
            return f.open(QIODevice::WriteOnly) && f.write(settings) == settings.size();
        });
    bool ready = QFileInfo::exists(conf) && copyOfEngineFile(intl, root + QStringLiteral("/intl/libfbintl.so"));
    if (wholeEngine) {
        // An engine told to take all its files from its folder loads its own module from
        // there, again not through a link, and reads its messages there.
        // The character sets the module offers are listed beside it.
        QDir().mkpath(root + QStringLiteral("/plugins"));
        for (const QString &file : {QStringLiteral("plugins/libEngine12.so"), QStringLiteral("firebird.msg"),
                                    QStringLiteral("intl/fbintl.conf")}) {
            const QString source = findEngineFile(file);
            ready = ready && !source.isEmpty() && copyOfEngineFile(source, root + u'/' + file);
        }
    }
    return ready;
}

