// Moved to the session floor.
#pragma once
#include "session/DataModule.h"
