// The stamp of the user's action: the user logged on and the program's clock, taken when the
// user acts, for the rules that sign and date what they write.
#pragma once

#include "rules/Stamp.h"

// The user, login and exercise of this run, the day and time by the program's clock, now.
Stamp ActionStamp();
