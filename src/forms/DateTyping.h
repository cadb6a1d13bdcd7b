// How a clerk types a date into any date box of the program: a text box of a date, a date
// picker or a calendar. A whole date typed (13/12/2026, 13122026, 1/2/2026) is taken whole,
// wherever the click put the cursor and whatever the box held; digits typed into the day,
// the month or the year alone change that part once the box is left. A date that cannot
// be (31/02/2026) is refused as a whole: the box keeps the date it had and its window
// tells its own message, and nothing else in the window changes. So is a date before 1900
// or after 2099, which no day of the station's can be.
//
// A calendar shows the date being typed over its month; a pause in the typing ends it, so
// that what comes after the pause is a date of its own: the date typed is taken when it can
// be one, completed from the calendar's as a box completes it. One that cannot be is refused
// with a beep and stays shown in red over the month, the calendar keeping its date: Enter,
// OK and every other key then beep and close nothing, until a digit begins another date,
// Backspace takes back a digit of this one, a click or a month button picks a day, or Esc
// drops what was typed. Esc puts back the date held before the typing; only the next Esc is
// the window's.
//
//   TypeDates(edDateDep, [this](const QString &) { RefuseSave(Expenses::DateRefusedMessage(), edDateDep); });
//   TypeDates(picker);    // a picker keeps its date with a beep: its windows say nothing of dates
#pragma once

#include <QDate>
#include <QString>
#include <functional>

class QCalendarWidget;
class QDateEdit;
class QLineEdit;
class QObject;

// What a window does with a date that cannot be, typed in one of its boxes (the typed text
// in hand); the box has its former date back by then and keeps the focus.
using DateRefusal = std::function<void(const QString &typed)>;

void TypeDates(QLineEdit *box, DateRefusal refuse);
void TypeDates(QDateEdit *picker);
void TypeDates(QCalendarWidget *calendar);

// Before a window takes its calendar's date (its OK): the date being typed is given to the
// calendar, or refused; false, with a beep, when the calendar shows a date it refused.
bool TakeTypedDate(QCalendarWidget *calendar);

// Whether `box` is a text box of a date: it takes digits only, and its length is its
// date's, never a text's.
bool TypesDates(const QObject *box);

// Whether a date is being typed in `box` (the control that has the keys), not yet given to
// it, or a calendar shows one it refused: its Esc is then the typing's, not the window's.
bool TypingADate(const QObject *box);

// The dates the program takes, typed or picked.
QDate FirstDate();
QDate LastDate();

// A date as it is being typed: the digits typed (a '/', '.' or '-' closes a part) read from
// the part where the typing began as long as they fit in it, and from the day as soon as
// they do not; the parts not typed are those of the date the box held.
struct TypedDate {
    enum Part { Day, Month, Year };
    Part first = Day;       // where the digits go: the part clicked, or the day
    int at = Day;           // the part being typed
    QString parts[3];       // the digits typed in each part
    bool complete = false;  // read from the day down to the year's fourth digit

    static TypedDate Read(const QString &typed, Part clicked);
    // The box's text while it is typed over `before` (its DD/MM/YYYY text, or anything):
    // "_" where a digit of the part being typed is still to come.
    QString Shown(const QString &before) const;
    // The date typed over `before`; invalid when it cannot be (a year of one or three digits
    // too).
    QDate Date(const QString &before) const;
};
