// The desk accessories every working window offers as the main window does: F5 starts the
// calculator without waiting, F6 shows the calendar beside the windows, one at a time.
#pragma once

#include <Qt>

namespace DeskKeys {

// Starts the calculator; tells the user when none could be started.
void RunCalculator();
// Shows the modeless calendar unless one is open already; whether it showed one.
bool ShowCalendar();
// Serves F5 and F6 (without Ctrl, Shift or Alt): true when the key was taken. F6 with the
// calendar already open is left to the others.
bool Handle(int key, Qt::KeyboardModifiers mods);

} // namespace DeskKeys
