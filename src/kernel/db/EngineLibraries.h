// How the embedded engine's own ICU lookups are answered (see EngineLibraries.cpp).
#pragma once

namespace EngineLibraries {

// The file that a dlopen() of `file` made from code at `caller` goes to: `file` itself
// (searched as the C library searches for the caller) unless the caller is one of the
// engine's libraries and `file` a bare ICU library name; then the same name in the folder
// of the ICU this process already runs on. Never null.
const char *FileToOpen(const char *file, const void *caller);

} // namespace EngineLibraries
