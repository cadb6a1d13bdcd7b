// The default beep of refused keys and values. One place, so that tests, which run where
// nothing can be heard, can count the beeps.
#pragma once

void MessageBeep();
// Beeps since the program started.
int BeepCount();
