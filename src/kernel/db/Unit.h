// A unit of work: the writes of one user action on one connection, stored whole or not at
// all, and what came of it. The unit answers; whoever ran it tells the user.
//
//   const UnitOutcome done = RunUnit(db, [&] { q1.exec(); q2.exec(); });
//   if (!done.stored()) ... done.message ...
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

class Database;

// What a rule throws when it refuses what it was given: its words, to be read as they are,
// and the box (numbered by the rule's subject) the user must look at again.
class RuleRefusal : public std::runtime_error {
public:
    RuleRefusal(const QString &message, int boxNumber)
        : std::runtime_error(message.toStdString()), message(message), boxNumber(boxNumber)
    {
    }
    QString message;
    int boxNumber;
};

struct UnitOutcome {
    enum Kind {
        Stored,     // committed
        Refused,    // a rule refused: nothing of the unit was kept
        NotStored,  // the server refused a statement or the commit, or the connection was lost
                    // before the commit: rolled back
        Unknown,    // the connection was lost during the commit: the server may have stored it
    };
    Kind kind = Stored;
    // Refused: the rule's words; NotStored: the server's message as the user reads it;
    // Unknown: what the user is to be told of it.
    QString message;
    // Refused: the box the user must look at again (the rule's numbering).
    int box = -1;
    // Whether what the window shows must be read again from the database instead of being
    // kept as typed: the row had changed on another station, or the commit's fate is unknown.
    bool showStored = false;
    // Refused: the rule's refusal itself, for a caller that reads its own kind of refusal.
    std::exception_ptr refusal;

    bool stored() const { return kind == Stored; }
    explicit operator bool() const { return stored(); }
};

// Runs `writes` as one unit on `db` and commits `db`, and nothing else. A refusal of a rule
// (RuleRefusal) or of the server (DbError) rolls the unit back and is answered, not thrown.
// Any other exception rolls back and goes on to the caller. The user's action frames its
// one unit: a unit started while one of `db` runs is a fault of the program
// (ProgrammingError), which refuses the enclosing action, rolled back whole. A unit commits
// only what it wrote itself: writes it finds pending, which no unit framed, are a fault of
// the program too; they are rolled back, never stored as the unit's, and the action is
// refused.
UnitOutcome RunUnit(Database &db, const std::function<void()> &writes);

// Commits what is pending on `db` (rolling back on failure), as the end of a unit.
UnitOutcome CommitUnit(Database &db);
