/*
 * Hands each message of the session to the hook installed for it. Install replaces the whole set
 * kept in hooks(), and the other functions read that set at each call. A hook that is not set
 * drops the message.
 */
#include "session/Telling.h"

#include <utility>

namespace Telling {
namespace {

Hooks &hooks()
{
    static Hooks h;
    return h;
}

} // namespace

Hooks Install(const Hooks &h)
{
    // The former set is returned, so a second Install can put it back.
    return std::exchange(hooks(), h);
}

const Hooks &Installed()
{
    return hooks();
}

void Error(const QString &message)
{
    if (hooks().error)
        hooks().error(message);
}

void NotSaved(const QString &serverMessage, bool typingKept)
{
    if (hooks().notSaved)
        hooks().notSaved(serverMessage, typingKept);
}

void Warning(const QString &message)
{
    if (hooks().warning)
        hooks().warning(message);
}

void Information(const QString &message)
{
    if (hooks().information)
        hooks().information(message);
}

bool Question(const QString &message)
{
    // Nobody to ask: nothing is done that needs the user's word.
    return hooks().question && hooks().question(message);
}

void AsOneAction(const std::function<void()> &work)
{
    // The work runs with or without a hook.
    if (hooks().asOneAction)
        hooks().asOneAction(work);
    else
        work();
}

void LogOffWarning(const QString &requester)
{
    if (hooks().logOffWarning)
        hooks().logOffWarning(requester);
}

} // namespace Telling
