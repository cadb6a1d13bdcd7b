// What the session tells the user and how it holds the program while it does: the boxes,
// the forced log-off's warning. The session draws nothing itself: the floor that draws
// hands it these from its own file (ui/SessionTelling.cpp) before the program starts. In a
// program without that floor (the session's tests) nothing is shown, a question is answered
// no, and a test may put its own in place to read what the user would have been told.
#pragma once

#include <QString>
#include <functional>

namespace Telling {

struct Hooks {
    // The standard error box.
    std::function<void(const QString &message)> error;
    // The server's message with the lines that say nothing was stored and what the window
    // now shows: what the user typed, kept to be saved again, or what is stored.
    std::function<void(const QString &serverMessage, bool typingKept)> notSaved;
    // A warning, with OK.
    std::function<void(const QString &message)> warning;
    // An information, with OK.
    std::function<void(const QString &message)> information;
    // A warning asking yes or no: true for yes.
    std::function<bool(const QString &message)> question;
    // Runs `work` as one action of the user's: no click or key starts another meanwhile.
    std::function<void(const std::function<void()> &work)> asOneAction;
    // Warns that the log-off `requester` asked for comes in a few seconds; returns once
    // the user has been warned.
    std::function<void(const QString &requester)> logOffWarning;
};

// Puts `hooks` in place; returns those they replace.
Hooks Install(const Hooks &hooks);
const Hooks &Installed();

void Error(const QString &message);
void NotSaved(const QString &serverMessage, bool typingKept);
void Warning(const QString &message);
void Information(const QString &message);
bool Question(const QString &message);
void AsOneAction(const std::function<void()> &work);
void LogOffWarning(const QString &requester);

} // namespace Telling
