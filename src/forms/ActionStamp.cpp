#include "forms/ActionStamp.h"

#include "kernel/Clock.h"
#include "kernel/Globals.h"

Stamp ActionStamp()
{
    // One reading of the clock: the day and the time of one moment.
    const QDateTime now = Now();
    return {CurrentUserName, DbUser, now.date(), now.time(), ExerciseYear};
}
