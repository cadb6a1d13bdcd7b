// The date boxes of every window: a date is typed as well as picked, and their calendars
// speak French.
#include "forms/Widgets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The x positions in the box where a click puts the cursor at `position` of its text.
int xAt(QDateEdit &box, int position)
{
    QLineEdit *edit = box.findChild<QLineEdit *>();
    for (int x = 0; x < edit->width(); ++x)
        if (edit->cursorPositionAt(QPoint(x, edit->height() / 2)) == position)
            return edit->mapTo(&box, QPoint(x, 0)).x();
    return -1;
}

struct TypedCase {
    int section;  // where it starts in the text
    const char *typed;
    QDate expected;
};

} // namespace

TEST(DateBox, ClickingIntoADayMonthOrYearAndTypingChangesIt)
{
    // "dd/MM/yyyy": the day from 0, the month from 3, the year from 6.
    const TypedCase cases[] = {
        {0, "13", QDate(2026, 12, 13)},
        {0, "7", QDate(2026, 12, 7)},
        {3, "03", QDate(2026, 3, 12)},
        {6, "2025", QDate(2025, 12, 12)},
    };
    for (const TypedCase &c : cases) {
        const int length = c.section == 6 ? 4 : 2;
        // Before the section's first digit, inside it and after its last.
        for (int offset : {0, 1, length}) {
            SCOPED_TRACE(std::string(c.typed) + " at " + std::to_string(c.section + offset));
            QWidget window;
            QDateEdit *box = NewDateBox(&window, QStringLiteral("edDate"));
            box->setDate(QDate(2026, 12, 12));
            box->resize(140, 24);
            window.show();
            QApplication::setActiveWindow(&window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            const int x = xAt(*box, c.section + offset);
            ASSERT_GE(x, 0);
            QTest::mouseClick(box->findChild<QLineEdit *>(), Qt::LeftButton, {},
                              box->findChild<QLineEdit *>()->mapFrom(box, QPoint(x, box->height() / 2)));
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            QTest::keyClick(box, Qt::Key_Tab);
            EXPECT_EQ(box->date(), c.expected) << box->text().toStdString();
        }
    }
}

TEST(DateBox, TheCalendarIsInFrench)
{
    QWidget window;
    QDateEdit *box = NewDateBox(&window, QStringLiteral("edDate"));
    box->setDate(QDate(2026, 12, 12));
    QCalendarWidget *calendar = box->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->locale().language(), QLocale::French);
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    // What the month button and the day titles read.
    EXPECT_EQ(calendar->locale().standaloneMonthName(12), QStringLiteral("décembre"));
    EXPECT_EQ(calendar->locale().dayName(Qt::Monday, QLocale::ShortFormat), QStringLiteral("lun."));
    EXPECT_EQ(box->locale().language(), QLocale::French);
}
