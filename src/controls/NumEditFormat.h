// The numbers of the numeric edit box as exact decimal values: reading the box's text and
// writing a value in one of its formats. Kept apart from the widget so that they can be
// tested on their own.
#pragma once

#include "kernel/Amount.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

enum class TNumberFormat { Standard, Thousands, Scientific, Engineering };

// An exact decimal value: 0.d1d2d3... x 10^exponent.
struct DecimalNumber {
    bool negative = false;
    QByteArray digits;  // significant digits '0'..'9', no leading or trailing zero; empty for 0
    int exponent = 0;

    bool isZero() const { return digits.isEmpty(); }

    static DecimalNumber fromAmount(Amount a);
    static DecimalNumber fromInteger(long long v);
    static DecimalNumber fromLongDouble(long double v);  // to 18 significant digits

    long double toLongDouble() const;
    // Rounded to 4 decimals, half to even; nothing when out of the amount's range.
    std::optional<Amount> toAmount() const;
    // Cut toward zero; nothing when out of range.
    std::optional<long long> truncated() const;
    // Rounded to `decimals` decimals, half away from zero.
    DecimalNumber rounded(int decimals) const;
    // Rounded to `count` significant digits, half away from zero.
    DecimalNumber roundedSignificant(int count) const;

    int compare(const DecimalNumber &o) const;  // -1, 0, 1
    bool operator==(const DecimalNumber &o) const { return compare(o) == 0; }
};

// Reads the box's text: blanks between thousands are dropped; empty reads 0 and a lone "-"
// as -0; an exponent letter without digits ("12E", "12E-") counts as no exponent.
// Nothing when the text is no number.
std::optional<DecimalNumber> ReadNumEditText(QStringView text);

// The text the box shows for `x`: `decimals` -1 free (up to 14, no trailing zeros),
// 0 none, 1 to 14 fixed; no digit beyond the fifteenth significant one is shown.
QString FormatNumEditValue(const DecimalNumber &x, TNumberFormat format, int decimals);
