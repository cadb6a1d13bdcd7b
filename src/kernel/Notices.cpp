#include "kernel/Notices.h"

#include <utility>

namespace Notices {
namespace {

Display &display()
{
    static Display d;
    return d;
}

} // namespace

void SetDisplay(const Display &d)
{
    display() = d;
}

const Display &CurrentDisplay()
{
    return display();
}

void SetServerWait(const std::function<void(bool)> &show)
{
    display().serverWait = show;
}

void WaitOn()
{
    if (display().waitOn)
        display().waitOn();
}

void WaitOff()
{
    if (display().waitOff)
        display().waitOff();
}

void InfoOn(const QString &text)
{
    if (display().infoOn)
        display().infoOn(text);
}

void InfoOff()
{
    if (display().infoOff)
        display().infoOff();
}

namespace {
QStringList &notes()
{
    static QStringList n;
    return n;
}
} // namespace

void Note(const QString &message)
{
    // A total computed again and again in one action notes the same thing each time: the
    // user reads it once.
    if (!notes().contains(message))
        notes().append(message);
}

QStringList TakeNotes()
{
    return std::exchange(notes(), {});
}

void Info::close()
{
    if (std::exchange(m_shown, false))
        InfoOff();
}

} // namespace Notices
