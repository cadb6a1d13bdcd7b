// The date boxes of every window: a date is typed as well as picked, and their calendars
// speak French and take a date typed as the boxes do.
#include "forms/Widgets.h"

#include "forms/DateTyping.h"
#include "forms/frmCalendar.h"
#include "ui/Beep.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <memory>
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

namespace {

// What comes between the two typings of a case.
enum class Between { Nothing, Pause, Esc };

struct CalendarTyping {
    const char *first;
    Between between;
    const char *then;
    QDate shown;  // the calendar's date once the typing is over
    bool beep;
};

const QDate HeldDay(2026, 7, 14);

// The calendar window, or a date box's drop-down calendar, open on HeldDay.
struct OpenCalendar {
    virtual ~OpenCalendar() = default;
    virtual QCalendarWidget *calendar() = 0;
    virtual bool open() = 0;
    // The date the owner takes from the calendar on Enter, and the one it has after Esc.
    virtual QDate taken() = 0;
    virtual QDate afterEsc() = 0;
};

struct CalendarWindow : OpenCalendar {
    TfrmCalendar window;
    CalendarWindow()
    {
        window.SetDate(HeldDay);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    QCalendarWidget *calendar() override { return window.myCalend; }
    bool open() override { return window.isVisible(); }
    QDate taken() override { return window.result() == QDialog::Accepted ? window.Date() : QDate(); }
    QDate afterEsc() override { return {}; }
};

struct DropDown : OpenCalendar {
    QWidget window;
    QDateEdit *box;
    DropDown() : box(NewDateBox(&window, QStringLiteral("edDate")))
    {
        box->setDate(HeldDay);
        window.show();
        QApplication::setActiveWindow(&window);
        box->resize(140, 24);
        box->setFocus();
        // The arrow at the box's right end drops the calendar down.
        const QPoint arrow(box->width() - 6, box->height() / 2);
        QTest::mouseMove(box, arrow);
        QTest::mouseClick(box, Qt::LeftButton, {}, arrow);
    }
    QCalendarWidget *calendar() override { return box->calendarWidget(); }
    bool open() override { return box->calendarWidget()->isVisible(); }
    QDate taken() override { return box->date(); }
    QDate afterEsc() override { return HeldDay; }
};

} // namespace

// Typed into a calendar, half a date followed by more typing, by Esc or by a pause, and
// letters or a year no day of the station's has: the calendar shows the whole date typed
// or the one it held, never a date made of two typings; Enter gives its owner the date
// typed. A date refused stays shown over the month: the Enter after the beep gives the
// owner nothing and leaves the calendar open, Esc drops what was typed and the next Esc
// closes the calendar.
TEST(DateBox, TheCalendarsTakeADateTypedAsTheBoxesDoAndNeverJoinTwoTypings)
{
    const CalendarTyping typings[] = {
        {"1/1/26", Between::Pause, "13122026", QDate(2026, 12, 13), false},
        {"1/1/26", Between::Pause, "", QDate(2026, 1, 1), false},
        {"5/3", Between::Pause, "", QDate(2026, 3, 5), false},
        {"15", Between::Pause, "", QDate(2026, 7, 15), false},
        {"31/02", Between::Pause, "", HeldDay, true},
        {"1/1/26", Between::Esc, "", HeldDay, false},
        {"ab", Between::Nothing, "13122026", QDate(2026, 12, 13), false},
        {"13122613", Between::Nothing, "", HeldDay, true},
        {"31121899", Between::Nothing, "", HeldDay, true},
        // Typed on without a pause, the two make a year of 2613, which is refused whole.
        {"1/1/26", Between::Nothing, "13122026", HeldDay, true},
    };
    for (const char *kind : {"calendar window", "drop-down calendar"}) {
        for (const CalendarTyping &t : typings) {
            SCOPED_TRACE(std::string(kind) + ": " + t.first + " then " + t.then);
            std::unique_ptr<OpenCalendar> c;
            if (QLatin1String(kind) == QLatin1String("calendar window"))
                c = std::make_unique<CalendarWindow>();
            else
                c = std::make_unique<DropDown>();
            QCalendarWidget *calendar = c->calendar();
            auto *month = calendar->findChild<QTableView *>();
            ASSERT_TRUE(QTest::qWaitFor([&] { return c->open(); }));
            auto *typed = calendar->findChild<QLabel *>(QStringLiteral("typedDate"));
            ASSERT_NE(typed, nullptr);
            // The typing is over when its date is taken, or refused and shown as such.
            const auto over = [&] { return !TypingADate(month) || typed->property("refused").toBool(); };
            // A short pause keeps the test quick; keys sent one after the other never see it.
            calendar->setDateEditAcceptDelay(50);
            month->setFocus();
            const int beeps = BeepCount();
            QTest::keyClicks(month, QString::fromLatin1(t.first));
            if (QLatin1String(t.first) == QLatin1String("1/1/26") && t.between != Between::Nothing) {
                // What is typed shows over the month, the calendar's date untouched yet.
                EXPECT_TRUE(typed->isVisible());
                EXPECT_EQ(typed->text(), QStringLiteral("01/01/26__"));
                EXPECT_EQ(calendar->selectedDate(), HeldDay);
            }
            if (t.between == Between::Pause) {
                EXPECT_TRUE(QTest::qWaitFor(over, 10000));
            }
            if (t.between == Between::Esc) {
                QTest::keyClick(month, Qt::Key_Escape);
                EXPECT_TRUE(c->open()) << "the first Esc is the typing's";
            }
            QTest::keyClicks(month, QString::fromLatin1(t.then));
            EXPECT_TRUE(QTest::qWaitFor(over, 10000));
            EXPECT_EQ(calendar->selectedDate(), t.shown);
            EXPECT_EQ(calendar->monthShown(), t.shown.month());
            EXPECT_EQ(BeepCount() > beeps, t.beep);
            if (t.beep) {
                EXPECT_TRUE(typed->isVisible());
                QTest::keyClick(month, Qt::Key_Return);
                EXPECT_TRUE(c->open()) << "the Enter after the beep closes nothing";
                EXPECT_EQ(c->taken(), c->afterEsc());
                EXPECT_EQ(calendar->selectedDate(), t.shown);
                QTest::keyClick(month, Qt::Key_Escape);
                EXPECT_TRUE(c->open()) << "the first Esc drops the date typed";
                EXPECT_FALSE(typed->isVisible());
                EXPECT_FALSE(TypingADate(month));
                QTest::keyClick(month, Qt::Key_Escape);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !c->open(); }));
                EXPECT_EQ(c->taken(), c->afterEsc());
                continue;
            }
            if (t.between == Between::Esc) {
                QTest::keyClick(month, Qt::Key_Escape);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !c->open(); }));
                EXPECT_EQ(c->taken(), c->afterEsc());
                continue;
            }
            QTest::keyClick(month, Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !c->open(); }));
            EXPECT_EQ(c->taken(), t.shown);
        }
    }
}

// A date refused in a calendar is corrected where it stands: Backspace takes back its
// digits one by one, a year typed again makes it a date, and Enter gives it to the owner.
TEST(DateBox, ADateACalendarRefusedIsCorrectedWithBackspace)
{
    for (const char *kind : {"calendar window", "drop-down calendar"}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<OpenCalendar> c;
        if (QLatin1String(kind) == QLatin1String("calendar window"))
            c = std::make_unique<CalendarWindow>();
        else
            c = std::make_unique<DropDown>();
        QCalendarWidget *calendar = c->calendar();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->open(); }));
        auto *typed = calendar->findChild<QLabel *>(QStringLiteral("typedDate"));
        ASSERT_NE(typed, nullptr);
        QWindow *window = calendar->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        calendar->findChild<QTableView *>()->setFocus();
        for (char k : QByteArray("13122613"))
            QTest::keyClick(window, k);
        EXPECT_TRUE(typed->property("refused").toBool());
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(window, Qt::Key_Backspace);
        // The year not typed yet is the calendar's.
        EXPECT_EQ(typed->text(), QStringLiteral("13/12/2026"));
        EXPECT_FALSE(typed->property("refused").toBool());
        EXPECT_EQ(calendar->selectedDate(), HeldDay);
        for (char k : QByteArray("2026"))
            QTest::keyClick(window, k);
        EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 13));
        EXPECT_FALSE(typed->isVisible());
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !c->open(); }));
        EXPECT_EQ(c->taken(), QDate(2026, 12, 13));
    }
}

namespace {

// What turns the month: the calendar window's buttons, the arrows of a calendar's title,
// or PageUp and PageDown in its month.
enum class Turn { Button, Arrow, Key };

struct MonthEnd {
    const char *calendar;  // "window" or "drop-down"
    Turn turn;
    QDate from;
    bool forward;
    QDate shown;  // the calendar's page, and for a button or a key its date, after two turns
};

} // namespace

// The calendars show no month before January 1900 or after December 2099, the program's
// dates: turned twice from the month before the last, they stop at the last one, and turned
// from the last, they stay there, whatever turns them. The buttons keep the day, or do
// nothing; PageUp and PageDown go no further than the first or the last day.
TEST(DateBox, TheCalendarsTurnNoFurtherThanTheFirstAndLastMonthsOfTheProgramsDates)
{
    QList<MonthEnd> cases;
    for (const char *calendar : {"window", "drop-down"}) {
        for (Turn turn : {Turn::Button, Turn::Arrow, Turn::Key}) {
            if (turn == Turn::Button && QLatin1String(calendar) != QLatin1String("window"))
                continue;
            const bool key = turn == Turn::Key;
            cases << MonthEnd{calendar, turn, QDate(2099, 11, 30), true, QDate(2099, 12, key ? 31 : 30)}
                  << MonthEnd{calendar, turn, QDate(2099, 12, 15), true, QDate(2099, 12, key ? 31 : 15)}
                  << MonthEnd{calendar, turn, QDate(1900, 2, 28), false, QDate(1900, 1, key ? 1 : 28)}
                  << MonthEnd{calendar, turn, QDate(1900, 1, 15), false, QDate(1900, 1, key ? 1 : 15)};
        }
    }
    for (const MonthEnd &c : cases) {
        const char *how = c.turn == Turn::Button ? "button" : c.turn == Turn::Arrow ? "arrow" : "key";
        SCOPED_TRACE(std::string(c.calendar) + ", " + how + (c.forward ? " forward from " : " back from ") +
                     c.from.toString(Qt::ISODate).toStdString());
        std::unique_ptr<TfrmCalendar> window;
        QWidget owner;
        QCalendarWidget *calendar = nullptr;
        if (QLatin1String(c.calendar) == QLatin1String("window")) {
            window = std::make_unique<TfrmCalendar>();
            window->SetDate(c.from);
            window->show();
            QApplication::setActiveWindow(window.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            calendar = window->myCalend;
        } else {
            QDateEdit *box = NewDateBox(&owner, QStringLiteral("edDate"));
            box->setDate(c.from);
            box->resize(140, 24);
            owner.show();
            QApplication::setActiveWindow(&owner);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
            box->setFocus();
            const QPoint arrow = box->mapTo(&owner, QPoint(box->width() - 6, box->height() / 2));
            QTest::mouseMove(owner.windowHandle(), arrow);
            QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, arrow);
            calendar = box->calendarWidget();
            ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }));
        }
        QWidget *top = calendar->window();
        ASSERT_NE(top->windowHandle(), nullptr);
        auto *month = calendar->findChild<QTableView *>();
        for (int i = 0; i < 2; ++i) {
            QWidget *clicked = nullptr;
            if (c.turn == Turn::Button)
                clicked = c.forward ? window->btnNextMonth : window->btnPrevMonth;
            else if (c.turn == Turn::Arrow)
                clicked = calendar->findChild<QWidget *>(c.forward ? QStringLiteral("qt_calendar_nextmonth")
                                                                   : QStringLiteral("qt_calendar_prevmonth"));
            if (clicked) {
                ASSERT_TRUE(clicked->isVisible());
                const QPoint at = clicked->mapTo(top, clicked->rect().center());
                QTest::mouseMove(top->windowHandle(), at);
                QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
            } else {
                month->setFocus();
                QTest::keyClick(top->windowHandle(), c.forward ? Qt::Key_PageDown : Qt::Key_PageUp);
            }
        }
        EXPECT_EQ(calendar->yearShown(), c.shown.year());
        EXPECT_EQ(calendar->monthShown(), c.shown.month());
        if (c.turn != Turn::Arrow) {
            EXPECT_EQ(calendar->selectedDate(), c.shown);
        }
        EXPECT_TRUE(top->isVisible());
        top->close();
    }
}
