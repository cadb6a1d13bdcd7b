#include "kernel/db/TimeOfDay.h"

#include <QString>

namespace {

// Whoever holds a value read from a TIME column may ask it for a QTime or a text, as of any
// other value read: the conversions are known before the first statement runs.
[[maybe_unused]] const bool converters = [] {
    QMetaType::registerConverter<TimeOfDay, QTime>(&TimeOfDay::time);
    QMetaType::registerConverter<TimeOfDay, QString>(
        [](const TimeOfDay &t) { return t.time().toString(Qt::ISODateWithMs); });
    return true;
}();

} // namespace
