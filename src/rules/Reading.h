// Small readers the rules share: a statement's one figure, and the day a rule takes for
// "no date".
#pragma once

#include "kernel/Amount.h"
#include "kernel/db/DataSet.h"

#include <QDate>
#include <optional>

class Query;

// The first column of the set's first row; nothing when there is no row.
std::optional<Field> FirstField(const DataSet &ds);
// The first column of the statement's first row as an amount; 0 for no row or NULL (an
// empty sum).
Amount FirstAmount(Query &q);
// A null date (or Delphi's day 0, 30/12/1899, read from older rows) stands for "none": the
// balances and stocks take 31/12 of the exercise year their caller works in for it.
QDate DateOrYearEnd(const QDate &d, int exerciseYear);
