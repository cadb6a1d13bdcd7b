#include "core/WindowRegistry.h"

#include <QHash>

namespace WindowRegistry {
namespace {

// Built on first use: registrations run while static objects are initialised, in no
// fixed order between files.
QHash<QString, Opener> &table()
{
    static QHash<QString, Opener> t;
    return t;
}

QHash<QString, ReportOpener> &reports()
{
    static QHash<QString, ReportOpener> t;
    return t;
}

} // namespace

bool RegisterReport(const QString &command, ReportOpener open)
{
    reports().insert(command, std::move(open));
    return true;
}

void UnregisterReport(const QString &command)
{
    reports().remove(command);
}

ReportOpener FindReport(const QString &command)
{
    return reports().value(command);
}

bool Register(const QString &command, Opener open)
{
    table().insert(command, std::move(open));
    return true;
}

void Unregister(const QString &command)
{
    table().remove(command);
}

bool IsRegistered(const QString &command)
{
    return table().contains(command);
}

Opener Find(const QString &command)
{
    return table().value(command);
}

bool Open(const QString &command, QWidget *owner)
{
    auto it = table().constFind(command);
    if (it == table().constEnd())
        return false;
    // A copy: the opener may run for a long time while windows register or replace others.
    Opener open = it.value();
    open(owner);
    return true;
}

QStringList Commands()
{
    QStringList names = table().keys();
    names.sort();
    return names;
}

} // namespace WindowRegistry
