// What a station's user reads when the database cannot be reached or opened. The data
// layer tells why (ConnectionFailure, carried by the DbError); the floor that shows the
// message words it, and registers its wording here at the start. The wording's text goes
// above the engine's own, which is kept for the administrator; without a wording, or for
// any other failure, the error comes back as the engine gave it.
#pragma once

#include "kernel/db/DbError.h"

#include <functional>

// The user's explanation of `failure`; empty to leave the engine's message alone.
using ConnectionWording = std::function<QString(const ConnectionFailure &failure)>;
void SetConnectionWording(ConnectionWording wording);
// The registered wording of `failure`: empty when none is registered or it says nothing.
QString WordConnectionFailure(const ConnectionFailure &failure);
