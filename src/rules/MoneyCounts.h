// The attendant groups' money counts: for a group and a day, how many of each note and coin
// (T_TYPE_MONEY) it handed in, set against its difference on the index window.
#pragma once

#include "rules/Refusal.h"
#include "kernel/db/Unit.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>

class Database;

// A count no column holds: nothing was written. `money` is the denomination (ID_MONEY) whose
// count the user must look at again.
struct MoneyCountBoxes {
    enum Box { Count };
};
class MoneyCountRefusal : public Refusal<MoneyCountBoxes> {
public:
    MoneyCountRefusal(const QString &message, qint64 money) : Refusal(message, Count), money(money) {}
    qint64 money;
};

// The most pieces of one denomination a count holds (NB_MONEY is a SMALLINT).
inline constexpr qint64 MaxMoneyCount = 32767;

// The group's counts of the day by denomination (ID_MONEY to NB_MONEY); a denomination
// stored twice counts once, as first read.
QHash<qint64, qint64> MoneyCounts(Database &db, int group, const QDate &day);
// Refuses a count (ID_MONEY, number) beyond MaxMoneyCount, naming its denomination
// (MoneyCountRefusal).
void CheckMoneyCounts(Database &db, const QList<QPair<qint64, qint64>> &counts);
// Replaces the group's counts of the day with `counts` (ID_MONEY, number) in the caller's
// unit, which stores all of them or, when the database refuses one, none. The group's row
// is held until the unit ends: of two stations saving the group's counts at once, whatever
// their denominations, the second waits for the first and is refused (the lock conflict).
// `asRead` is the count the window showed, as MoneyCounts read it: when the stored count is
// no longer that one, another station saved its own since, and nothing is written
// (RowChangedElsewhere); so too for a group deleted meanwhile.
// The counts are checked first (CheckMoneyCounts): a refusal is thrown and writes nothing.
void SaveMoneyCounts(Database &db, int group, const QDate &day, const QHash<qint64, qint64> &asRead,
                     const QList<QPair<qint64, qint64>> &counts);
