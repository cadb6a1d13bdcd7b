#include "forms/WindowRegistry.h"

#include <QHash>

namespace WindowRegistry {
namespace {

// Built on first use: registrations run while static objects are initialised, in no
// fixed order between files. One table per kind of opener.
template <typename F>
QHash<QString, F> &table()
{
    static QHash<QString, F> t;
    return t;
}

} // namespace

bool RegisterReport(const QString &command, ReportOpener open)
{
    table<ReportOpener>().insert(command, std::move(open));
    return true;
}

void UnregisterReport(const QString &command)
{
    table<ReportOpener>().remove(command);
}

ReportOpener FindReport(const QString &command)
{
    return table<ReportOpener>().value(command);
}

bool Register(const QString &command, Opener open)
{
    table<Opener>().insert(command, std::move(open));
    return true;
}

void Unregister(const QString &command)
{
    table<Opener>().remove(command);
}

bool IsRegistered(const QString &command)
{
    return table<Opener>().contains(command);
}

Opener Find(const QString &command)
{
    return table<Opener>().value(command);
}

bool Open(const QString &command, QWidget *owner)
{
    auto it = table<Opener>().constFind(command);
    if (it == table<Opener>().constEnd())
        return false;
    // A copy: the opener may run for a long time while windows register or replace others.
    Opener open = it.value();
    open(owner);
    return true;
}

QStringList Commands()
{
    QStringList names = table<Opener>().keys();
    names.sort();
    return names;
}

} // namespace WindowRegistry
