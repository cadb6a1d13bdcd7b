// The two desk tools every working window offers on its keys: the calculator (F5) and the
// month calendar left open beside the windows (F6).
#pragma once

// Starts the calculator; tells the user when it cannot be found.
void RunCalculator();
// Shows the modeless calendar unless one is already open. Returns whether it showed one.
bool ShowDeskCalendar();
