// Starting the desktop's calculator: the first of the usual calculators found on the
// search path, started without waiting for it.
#pragma once

#include <QStringList>

namespace Calculator {

// The calculators looked for, in order of preference.
QStringList Candidates();

// Starts the first candidate found on PATH that starts; false when none could be started.
bool StartDetached();

} // namespace Calculator
