// The embedded engine's folder (FIREBIRD): what the engine reads there before its first
// call. The program sets up its own in the system's temporary folder on its first
// connection (Database.h).
#pragma once

#include <QString>

// Sets up `root` as a folder of the embedded engine, as the program does for its own: its
// firebird.conf and its character-set module, each put in place in one step. With
// `wholeEngine`, the engine's module and messages too, for an engine told to take all its
// files from there (FIREBIRD_BOOT_BUILD), its log among them. False when the engine's files
// are not found or could not be copied.
bool PrepareEngineFolder(const QString &root, bool wholeEngine = false);
