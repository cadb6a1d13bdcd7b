// The day the tests stand on, whatever the machine's date.
#pragma once

#include <QDate>
#include <QString>

namespace test {

// The day every test starts on: the program's clock is put there before the tests run,
// so that the suite shows the same figures whatever the machine's date.
QDate testDay();
// Today by the program's clock as an SQL date literal ('yyyy-mm-dd'): fixtures write it
// where the engine's CURRENT_DATE would be the machine's day.
QString sqlToday();

} // namespace test
