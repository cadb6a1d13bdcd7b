// What a station's user reads when the database cannot be reached or opened: what to
// check, in French, with the program's own settings (the INI's keys) and its install steps.
// Registered with the data layer when the application starts.
#pragma once

#include "kernel/db/DbError.h"

#include <QString>

// The explanation of `failure`; empty for a failure it has no words for.
QString ConnectionFailureMessage(const ConnectionFailure &failure);
