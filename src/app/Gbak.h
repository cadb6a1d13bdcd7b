// Running the Firebird backup tool: found beside the program first, then on the search
// path; the account in its environment only, its input closed (it would otherwise wait
// for a next volume), its output appended to Temp/IBGBAK.TXT; the user interface keeps
// running while it works.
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

// Runs gbak with `switches` (as one text, split on blanks), then source and destination.
Result Run(const QString &switches, const QString &source, const QString &destination);

// How often the waiting lets the window repaint (tests keep it short).
inline int PollMs = 500;

} // namespace Gbak
