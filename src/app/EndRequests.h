// Requests from outside to end the program now: SIGTERM (a desktop logout, a shutdown),
// SIGINT (Ctrl+C in a terminal), SIGHUP (its terminal went away) and the end of the desktop
// session. Each is answered once, on the user interface thread, by the handler set here,
// however deep in modal windows the program is. A request that comes during the start is
// answered once the main window is there, however slow the machine. Should that thread be
// stuck, the process still ends within a few seconds (within a minute for a start that is
// stuck), with exit code 0, and leaves one line in the log file that says so.
#pragma once

#include <QString>
#include <functional>

namespace EndRequests {

// Catches the signals. Call once, as early as possible, after the application object exists.
void Install();

// The folder (with its trailing "/") of the file where an end forced by the watchdog is
// written down. Set once; until then such an end leaves no line.
void SetLogFolder(const QString &folder);

// What ends the program; it must end the event loops (QCoreApplication::exit). A request
// that arrived before the handler was set runs as soon as the event loop runs.
void SetHandler(std::function<void()> end);

} // namespace EndRequests
