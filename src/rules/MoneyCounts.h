// The attendant groups' money counts: for a group and a day, how many of each note and coin
// (T_TYPE_MONEY) it handed in, set against its difference on the index window.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>

class Database;

// The group's counts of the day by denomination (ID_MONEY to NB_MONEY); a denomination
// stored twice counts once, as first read.
QHash<qint64, qint64> MoneyCounts(Database &db, int group, const QDate &day);
// Replaces the group's counts of the day with `counts` (ID_MONEY, number) as one unit: all
// of them or, when the database refuses one, none (the user was told). `asRead` is the
// count the window showed, as MoneyCounts read it: when the stored count is no longer that
// one, another station saved its own since, and nothing is written (RowChangedElsewhere).
// Returns whether they were stored.
bool SaveMoneyCounts(int group, const QDate &day, const QHash<qint64, qint64> &asRead,
                     const QList<QPair<qint64, qint64>> &counts);
