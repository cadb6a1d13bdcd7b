// Private to the data-access layer: the Firebird client declarations and the status
// check that turns a failed call into a DbError.
#pragma once

#include "kernel/db/DbError.h"

#include <ibase.h>

namespace db::native {

// The text of a status vector, one line per message.
QString statusText(const ISC_STATUS *status);
// Throws DbError when `status` holds an error.
void check(const ISC_STATUS *status);
inline bool failed(const ISC_STATUS *status) { return status[0] == 1 && status[1] != 0; }

} // namespace db::native
