// Private to the data-access layer: the engine's failure to attach (or to create) a
// database, classified (ConnectionFailure) and worded by the wording the program
// registered (kernel/db/ConnectionWording.h); any other failure comes back as the engine
// gave it.
#pragma once

#include "kernel/db/DbError.h"

#include <ibase.h>

namespace db::native {

// Why attaching to (or creating) the database at `path` failed with `status`: kind None
// when it is not a failure to reach or open it.
ConnectionFailure classifyConnectionFailure(const ISC_STATUS *status, const QString &path, const QString &engineText);

// The failure `status` holds, from attaching to (or creating) the database at `path`.
DbError connectionError(const ISC_STATUS *status, const QString &path);

} // namespace db::native
