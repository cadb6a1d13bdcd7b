// The station's expenses (FDEP): family, date, nature and amount of each, written one at a
// time as the expense card hands them over.
//
//   Expense e;                              // as typed
//   Expenses(db).Check(e);                  // ExpenseRefusal when a rule refuses
//   Expenses(db).Write(stamp, true, id, e); // within the caller's unit
#pragma once

#include "rules/Refusal.h"
#include "rules/Stamp.h"
#include "kernel/Amount.h"
#include "kernel/db/RowWrite.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;

// An expense as typed.
struct Expense {
    // The family's ID_FAM; none when the expense has no family at all (a row stored with
    // none). -1, the box left on no family, is stored as it is.
    std::optional<qint64> family = -1;
    QDate date;   // invalid when the date typed does not read as one
    QString nature;
    Amount amount;
};

// A rule that refuses the expense, with the box it is about.
struct ExpenseBoxes {
    enum Box { FamilyBox, DateBox, NatureBox, AmountBox };
};
using ExpenseRefusal = Refusal<ExpenseBoxes>;

class Expenses {
public:
    explicit Expenses(Database &db) : m_db(db) {}

    // Refuses an expense with no family at all, no date, no nature (blanks around it do
    // not count) or no amount; a negative amount is an expense too.
    static void Check(const Expense &e);
    // Its refusal of a date that is none.
    static QString DateRefusedMessage();
    // The columns a rewrite writes back from what the user typed: what the window read of
    // them is handed to Write and Delete.
    static QStringList WrittenColumns();
    // Stores the checked expense as the new row `id`, or rewrites the expense `id`
    // (RowChangedElsewhere when another station changed, by `asRead`, or deleted it
    // meanwhile); the nature is stored trimmed. The writer is the stamp's database login,
    // the row dated and (a new one) timed by the stamp. Uncommitted.
    void Write(const Stamp &stamp, bool insert, qint64 id, const Expense &e, const RowAsRead &asRead = {});
    // Deletes the expense `id` (RowChangedElsewhere when it is gone already, or changed
    // since the window read `asRead`). Uncommitted.
    void Delete(qint64 id, const RowAsRead &asRead = {});

private:
    Database &m_db;
};
