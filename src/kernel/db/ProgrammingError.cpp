/*
 * With the flag set, qFatal aborts during construction, before any handler can catch the
 * exception.
 */
#include "kernel/db/ProgrammingError.h"

#include <QtGlobal>

bool StopAtProgrammingErrors = false;

ProgrammingError::ProgrammingError(const QString &what) : std::logic_error(what.toStdString())
{
    if (StopAtProgrammingErrors)
        qFatal("Programming error: %s", qPrintable(what));
}
