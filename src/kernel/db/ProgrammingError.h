// A fault of the program's own code that no data and no user can cause: a list of columns
// naming one its statement does not read. The action it happens in is refused like any
// failure, rather than going on with less than it must check; the tests stop at the first
// one (StopAtProgrammingErrors), so that no test can pass over it.
#pragma once

#include <QString>
#include <stdexcept>

// Set by the tests: a programming error ends the run there and then, with its text.
extern bool StopAtProgrammingErrors;

class ProgrammingError : public std::logic_error {
public:
    explicit ProgrammingError(const QString &what);
};
