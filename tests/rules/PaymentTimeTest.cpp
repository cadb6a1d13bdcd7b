// The time of an invoice's automatic payment: one second after it is written, held at the
// day's last second so that it never wraps to the start of the day, before its invoice.
#include "rules/Documents.h"

#include <gtest/gtest.h>

namespace {

TEST(AutomaticPaymentTime, OneSecondLaterButNeverPastTheDaysLastSecond)
{
    const struct {
        QTime now, expected;
    } cases[] = {
        {QTime(10, 0, 0), QTime(10, 0, 1)},
        {QTime(0, 0, 0), QTime(0, 0, 1)},
        {QTime(23, 59, 58), QTime(23, 59, 59)},
        {QTime(23, 59, 59), QTime(23, 59, 59)},
        {QTime(23, 59, 59, 999), QTime(23, 59, 59)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AutomaticPaymentTime(c.now), c.expected) << c.now.toString("HH:mm:ss.zzz").toStdString();
}

} // namespace
