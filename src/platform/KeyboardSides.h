// Which of the two Ctrl and Shift keys are held, on platforms that report the side of a
// modifier key (X11, Wayland). Elsewhere the side is unknown and either key counts.
#pragma once

#include <Qt>

namespace KeyboardSides {

// Starts watching the modifier keys of the whole application (idempotent).
void Install();

// Whether the platform has reported the side of a Ctrl or Shift key so far.
bool SidesKnown();

// Back to the state of a fresh start: sides unknown, nothing held (tests).
void Forget();

// Ctrl and Shift are held in `mods`, and, where sides are known, both on the left.
bool LeftCtrlAndLeftShift(Qt::KeyboardModifiers mods);

} // namespace KeyboardSides
