// Who acts and when: what the rules sign and date their rows with. The window makes it once
// from the log-on and the program's clock when the user acts (ActionStamp, forms/ActionStamp.h)
// and hands it to the rule; a rule never reads the user or the clock itself, so that it
// writes what its caller says and a test can run it as any user on any day.
//
//   PartnerPayments(db, side).Write(ActionStamp(), true, id, typed);
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

struct Stamp {
    QString user;    // the program's user (USERID of the rows the windows write)
    QString login;   // the database login, which stock adjustments and expenses are signed with
    QDate day;       // the day of the action (DATEM, DATEC, a new document's day)
    QTime time;      // its time of day (a row's time, a new document's time)
    int exerciseYear = 0;   // the year the user works in, set at log-on
};
