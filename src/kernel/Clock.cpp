/*
 * Gives the machine's time until SetClock() is called, then the chosen start plus the monotonic
 * time elapsed since. Today() and TimeNow() are taken from Now(), so they follow the same state.
 */
#include "kernel/Clock.h"

#include <QElapsedTimer>

namespace {

struct SetTime {
    bool set = false;
    QDateTime start;
    QElapsedTimer since;
};

SetTime &clockState()
{
    static SetTime state;
    return state;
}

} // namespace

QDateTime Now()
{
    const SetTime &s = clockState();
    if (!s.set)
        return QDateTime::currentDateTime();
    return s.start.addMSecs(s.since.elapsed());
}

QDate Today()
{
    return Now().date();
}

QTime TimeNow()
{
    return Now().time();
}

void SetClock(const QDateTime &start)
{
    SetTime &s = clockState();
    s.start = start;
    s.since.start();
    s.set = true;
}

void ResetClock()
{
    clockState().set = false;
}
