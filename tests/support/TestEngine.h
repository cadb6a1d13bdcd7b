// The embedded engine of a test program keeps everything it writes (its log, its lock
// files, its temporary files) in a folder of the program's own, removed at its end: the
// tests write nothing into the system's Firebird folders (/var/log/firebird, /tmp/firebird),
// which a station's Firebird server uses.
#pragma once

#include <QString>

namespace test {

// Sets the folder up and points the engine at it, before the engine's first call; the
// programs the tests start (gbak, the program itself) inherit it. Called first by the test
// programs' main().
void UsePrivateEngine();
// The folder, empty when it could not be set up (the engine then uses the system's).
QString privateEngineFolder();

} // namespace test
