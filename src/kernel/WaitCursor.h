// The hourglass for the length of a scope; nested guards stack and unwind in order.
// The ground floor and the rules, which draw nothing, show it too while they read long
// sums: the floor that draws puts it on screen (kernel/Notices.h).
#pragma once

#include "kernel/Notices.h"

class WaitCursor {
public:
    WaitCursor() { Notices::WaitOn(); }
    ~WaitCursor() { Notices::WaitOff(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
