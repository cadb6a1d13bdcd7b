// Display masks of report fields: numbers through "### ### ##0.00"-style masks (digit
// placeholders "0" and "#", "." before decimals, "," for grouped thousands, other
// characters printed as they stand) and dates through "dd/mm/yyyy"-style masks.
#pragma once

#include "kernel/Amount.h"

#include <QDate>
#include <QString>

namespace rpt {

// Rounds to the mask's decimals. Separators and blanks between digit placeholders print
// only between digits, so a small number carries no leading blanks: 1234.5 through
// "### ### ### ##0.00" is "1 234.50". A negative value takes a leading "-". A mask of
// several sections ("pos;neg;zero") uses the second for negative values (without sign)
// and the third for zero.
QString FormatMask(Amount value, const QString &mask);

// "dd", "mm", "yyyy", "yy", "hh", "nn" as the day, month, year, hours and minutes.
QString FormatDateMask(const QDateTime &value, const QString &mask);

// True when the mask formats numbers (it holds a digit placeholder).
bool IsNumericMask(const QString &mask);

} // namespace rpt
