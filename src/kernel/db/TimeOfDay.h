// A TIME value as the engine keeps it, to the ten-thousandth of a second. QTime stops at the
// millisecond: a time read into one and bound back (a save's check that the row is still the
// one read, a list going on after its last row) would never be the stored one again. A TIME
// column therefore reads as this type; it converts to QTime (QVariant::toTime,
// Field::asTime) and to text as a QTime does, for whatever shows or computes with it.
#pragma once

#include <QMetaType>
#include <QTime>

#include <compare>
#include <cstdint>

class TimeOfDay {
public:
    static constexpr uint32_t TicksPerSecond = 10000;
    static constexpr uint32_t TicksPerDay = 24u * 3600u * TicksPerSecond;

    TimeOfDay() = default;
    // Ten-thousandths of a second since midnight, as the engine stores them; a value past the
    // day's end is kept within it.
    explicit TimeOfDay(uint32_t ticks) : m_ticks(ticks % TicksPerDay) {}
    // A QTime, to its millisecond.
    static TimeOfDay of(const QTime &time) { return TimeOfDay(uint32_t(time.msecsSinceStartOfDay()) * 10u); }

    uint32_t ticks() const { return m_ticks; }
    // To the millisecond below.
    QTime time() const { return QTime::fromMSecsSinceStartOfDay(int(m_ticks / 10u)); }

    auto operator<=>(const TimeOfDay &) const = default;
    bool operator==(const TimeOfDay &) const = default;

private:
    uint32_t m_ticks = 0;
};

Q_DECLARE_METATYPE(TimeOfDay)
