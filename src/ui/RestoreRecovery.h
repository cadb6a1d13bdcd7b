// Moved to the session floor.
#pragma once
#include "session/RestoreRecovery.h"
