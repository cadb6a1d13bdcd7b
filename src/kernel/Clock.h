// The program's one clock. Every "today" and "now" the program uses comes from here, so
// that a test can put the program on a day of its choosing and the suite holds on any day.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// Today's date, by the program's clock.
QDate Today();
// The time of day, by the program's clock.
QTime TimeNow();
// Date and time, by the program's clock.
QDateTime Now();

// Puts the clock on `start`; from there it runs with the machine's monotonic time, so
// that timestamps still advance (and stay distinct) while a test runs.
void SetClock(const QDateTime &start);
// Back to the machine's date and time.
void ResetClock();
