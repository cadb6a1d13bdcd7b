// Running the Firebird backup tool: found beside the program first, then on the search
// path; the account in its environment only, its input closed (it would otherwise wait
// for a next volume), its output appended to Temp/IBGBAK.TXT; the windows keep painting
// while it works, and take no input.
#pragma once

#include <QString>
#include <QStringList>

namespace Gbak {

// The tool's full path, empty when it is nowhere to be found.
QString Find();

// The log every run appends to.
QString LogFileName();

struct Result {
    bool ok = false;     // started, ended normally with exit code 0
    QString logTail;     // the last lines this run wrote to the log (or why it did not run)
};

// Files that take the place of the tool's standard input or output (a backup streamed from
// or to the server's service manager); its messages then go to the log alone.
struct Streams {
    QString input;
    QString output;
};

// Runs gbak with `switches` (as one text, split on blanks), then source and destination.
Result Run(const QString &switches, const QString &source, const QString &destination, const Streams &streams = {});

// How often the waiting lets the windows repaint (tests keep it short).
inline int PollMs = 500;

} // namespace Gbak
