// The grid of note and coin denominations that the index window and the money count show
// the same way: one row per denomination, notes before coins and largest first, with the
// count of a group and day beside each.
#pragma once

#include "kernel/Amount.h"

#include <QHash>

class QTableWidget;

// Column 0 the row number, 1 the label, 2 the count ("0"), 3 the identifier and 4 the value
// (both hidden); one row per denomination of T_TYPE_MONEY.
void FillMoneyGrid(QTableWidget *grid);
// Every count back to "0", then `counts` (a group's counts of a day as MoneyCounts reads
// them); returns the money they make (MoneyOf).
Amount ShowMoneyCounts(QTableWidget *grid, const QHash<qint64, qint64> &counts);
// The money the grid's counts make, over the rows whose count and value are numbers.
Amount MoneyOfGrid(const QTableWidget *grid);
