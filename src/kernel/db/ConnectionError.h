// Private to the data-access layer: what a station's user reads when the database cannot
// be reached or opened. The engine's failure to attach (or to create) a database becomes a
// French message saying what to check, with the engine's own text under it for the
// administrator; any other failure comes back as the engine gave it.
#pragma once

#include "kernel/db/DbError.h"

#include <ibase.h>

namespace db::native {

// The failure `status` holds, from attaching to (or creating) the database at `path`.
DbError connectionError(const ISC_STATUS *status, const QString &path);

} // namespace db::native
