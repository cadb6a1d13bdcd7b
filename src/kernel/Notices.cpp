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

void SystemError(const QString &message)
{
    if (display().systemError)
        display().systemError(message);
}

void Info::close()
{
    if (std::exchange(m_shown, false))
        InfoOff();
}

} // namespace Notices
