/*
 * Turns the text of a number box into a decimal number and back, and converts that number to and
 * from Amount, integers and long double. A number is a sign, a run of decimal digits and an
 * exponent, meaning 0.digits times ten to the exponent, so rounding and comparing work on decimal
 * digits without binary error. Parsing, rounding and the conversions into this type end in
 * normalized(), whose form the comparison and the layouts rely on. FormatNumEditValue picks the
 * layout, which rounds first and then places the digits.
 */
#include "controls/NumEditFormat.h"

#include "kernel/Format.h"

#include <charconv>
#include <cstdio>

namespace {

using Uint128 = unsigned __int128;

// Brings a number to a single form: no zero at either end of the digits, and for zero no digits
// and exponent 0. 0012300 with exponent 5 loses two leading zeros and becomes 123 with exponent 3.
// A negative zero keeps its sign flag.
DecimalNumber normalized(bool negative, QByteArray digits, int exponent)
{
    int lead = 0;
    while (lead < digits.size() && digits[lead] == '0')
        ++lead;
    digits.remove(0, lead);
    exponent -= lead;
    while (!digits.isEmpty() && digits.endsWith('0'))
        digits.chop(1);
    DecimalNumber d;
    d.negative = negative;
    d.digits = digits;
    d.exponent = digits.isEmpty() ? 0 : exponent;
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
DecimalNumber roundedAt(const DecimalNumber &x, int keep)
{
    if (x.isZero() || keep >= x.digits.size())
        return x;
    // The value is then below a tenth of the last place kept: 0.04 at no decimals has keep -1 and
    // gives 0.
    if (keep < 0)
        return normalized(x.negative, {}, 0);
    QByteArray kept = x.digits.left(keep);
    int exponent = x.exponent;
    // The carry runs left through the nines. 9.99 cut to 2 digits turns 99 into 00, gets a 1 in
    // front and its exponent rises from 1 to 2, giving 10. With keep 0 there is no digit to raise,
    // and 0.6 becomes 1 the same way.
    if (x.digits[keep] >= '5') {
        int i = int(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') {
            kept[i] = '0';
            --i;
        }
        if (i >= 0) {
            kept[i] = char(kept[i] + 1);
        } else {
            kept.prepend('1');
            ++exponent;
        }
    }
    return normalized(x.negative, kept, exponent);
}

// Integer and decimal digits of x, x already rounded to at most maxDec decimals.
void splitDigits(const DecimalNumber &x, QString &intPart, QString &decPart)
{
    intPart.clear();
    decPart.clear();
    if (x.isZero()) {
        intPart = QStringLiteral("0");
        return;
    }
    const QString digits = QString::fromLatin1(x.digits);
    if (x.exponent > 0) {
        // Digits 12 with exponent 4 are padded to 1200 and leave no decimals.
        intPart = digits.left(x.exponent).leftJustified(x.exponent, u'0');
        decPart = digits.mid(x.exponent);
    } else {
        intPart = QStringLiteral("0");
        // Digits 5 with exponent -1 are 0.05: one zero, then the digits.
        decPart = QString(-x.exponent, u'0') + digits;
    }
}

QString withSign(const DecimalNumber &x, const QString &text)
{
    return (x.negative && !x.isZero()) ? u'-' + text : text;
}

QString exponentText(int e)
{
    return u'E' + QString::number(e);  // "-" only when negative, never "+"
}

// General format with 15 significant digits, for values too large for a plain layout.
QString generalText(const DecimalNumber &x)
{
    const DecimalNumber r = x.roundedSignificant(15);
    const QString digits = QString::fromLatin1(r.digits);
    QString s = digits.left(1);
    if (digits.size() > 1)
        s += u'.' + digits.mid(1);
    // The stored exponent counts from in front of the first digit, the text from behind it, hence
    // one less.
    return withSign(r, s + exponentText(r.exponent - 1));
}

// Plain layout with minDec to maxDec decimals, optionally grouped by three.
QString fixedText(const DecimalNumber &x, int minDec, int maxDec, bool group)
{
    const DecimalNumber r = x.rounded(maxDec);
    // Up to 18 whole digits are laid out plainly. Beyond that the unrounded x is passed on, so
    // that it is rounded only once.
    if (r.exponent > 18)
        return generalText(x);
    QString intPart, decPart;
    splitDigits(r, intPart, decPart);
    if (decPart.size() < minDec)
        decPart = decPart.leftJustified(minDec, u'0');
    QString s = group ? GroupThousands(intPart) : intPart;
    if (!decPart.isEmpty())
        s += u'.' + decPart;
    // The sign follows the rounded value: -0.001 at two decimals shows 0.00 without a minus.
    return withSign(r, s);
}

// One digit before the separator, minDec to maxDec decimals, then the exponent.
QString scientificText(const DecimalNumber &x, int minDec, int maxDec)
{
    if (x.isZero())
        return (minDec > 0 ? QStringLiteral("0.") + QString(minDec, u'0') : QStringLiteral("0")) + exponentText(0);
    // Two decimals keep three digits: 1234.5 becomes 1.23E3.
    const DecimalNumber r = x.roundedSignificant(1 + maxDec);
    const QString digits = QString::fromLatin1(r.digits);
    QString decPart = digits.mid(1);
    if (decPart.size() < minDec)
        decPart = decPart.leftJustified(minDec, u'0');
    QString s = digits.left(1);
    if (!decPart.isEmpty())
        s += u'.' + decPart;
    return withSign(r, s + exponentText(r.exponent - 1));
}

// C++ division cuts toward zero, so negative operands need their own formula: -1 gives -1 here and
// 0 in ceilDiv3.
int floorDiv3(int a)
{
    return a >= 0 ? a / 3 : -((-a + 2) / 3);
}

int ceilDiv3(int a)
{
    return a >= 0 ? (a + 2) / 3 : -((-a) / 3);
}

// The integer part, cut toward zero, of log10(|x|) / 3 (x not 0).
int engineeringGroup(const DecimalNumber &x)
{
    const int low = x.exponent - 1;  // log10|x| lies in [low, low + 1)
    if (low >= 0)
        return floorDiv3(low);
    // Only an exact power of ten has its logarithm on low itself. 0.001 has low -3 and gives group
    // -1, shown as 1E-3; 0.005 has the same low but a logarithm near -2.3, so its group is 0.
    const bool powerOfTen = x.digits == "1";
    if (powerOfTen)
        return ceilDiv3(low);
    return (low % 3 == 0) ? low / 3 + 1 : ceilDiv3(low);
}

// Parses a decimal text; the exponent digits may be missing when `lenientExponent` is set.
std::optional<DecimalNumber> parseDecimal(QStringView t, bool lenientExponent)
{
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    QByteArray digits;
    int intCount = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
        digits += char(t[i].unicode());
        ++intCount;
    }
    if (i < t.size() && t[i] == u'.') {
        for (++i; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
            digits += char(t[i].unicode());
    }
    long exponent = 0;
    if (i < t.size() && (t[i] == u'E' || t[i] == u'e')) {
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
            expNegative = t[i] == u'-';
            ++i;
        }
        const int start = i;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            exponent = exponent * 10 + (t[i].unicode() - u'0');
            // Stopping inside the loop keeps the exponent from overflowing however many digits
            // follow.
            if (exponent > 100000)
                return std::nullopt;
        }
        if (i == start && !lenientExponent)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    // Anything left over, such as a second separator, makes the whole text invalid.
    if (i != t.size())
        return std::nullopt;
    // The exponent moves the point on from behind the whole digits: 12.5E3 has digits 125 and 2 +
    // 3 = 5, so 12500.
    return normalized(negative, digits, intCount + int(exponent));
}

} // namespace

DecimalNumber DecimalNumber::fromAmount(Amount a)
{
    const int64_t raw = a.raw();
    // Adding 1 before the negation and again after it also gives the magnitude of the smallest
    // int64_t, which cannot be negated directly.
    const uint64_t mag = raw < 0 ? uint64_t(-(raw + 1)) + 1 : uint64_t(raw);
    const QByteArray digits = QByteArray::number(qulonglong(mag));
    return normalized(raw < 0, digits, int(digits.size()) - Amount::Decimals);
}

DecimalNumber DecimalNumber::fromInteger(long long v)
{
    const uint64_t mag = v < 0 ? uint64_t(-(v + 1)) + 1 : uint64_t(v);
    const QByteArray digits = QByteArray::number(qulonglong(mag));
    return normalized(v < 0, digits, int(digits.size()));
}

DecimalNumber DecimalNumber::fromLongDouble(long double v)
{
    char buf[64];
    // An infinity or a NaN prints as letters, which the parser refuses, and becomes zero.
    std::snprintf(buf, sizeof buf, "%.17Le", v);
    return parseDecimal(QString::fromLatin1(buf), false).value_or(DecimalNumber());
}

long double DecimalNumber::toLongDouble() const
{
    if (isZero())
        return 0.0L;
    // The digits are written as a whole number, so the exponent drops by their count: 125 with
    // exponent 2 becomes 125e-1, which is 12.5.
    const std::string s = digits.toStdString() + 'e' + std::to_string(exponent - int(digits.size()));
    long double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return negative ? -v : v;
}

std::optional<Amount> DecimalNumber::toAmount() const
{
    if (isZero())
        return Amount();
    const int k = exponent + Amount::Decimals;  // digits of the scaled integer part
    // INT64_MAX has 19 digits, so more cannot fit. A negative k skips both the loop and the
    // rounding and gives zero.
    if (k > 19)
        return std::nullopt;
    Uint128 whole = 0;
    for (int i = 0; i < k; ++i)
        whole = whole * 10 + unsigned(i < digits.size() ? digits[i] - '0' : 0);
    // Half to even on the digits beyond the fourth decimal.
    if (k >= 0 && k < digits.size()) {
        // A lone 5 goes to the even neighbour: 0.00025 gives 0.0002 and 0.00035 gives 0.0004,
        // while 0.000251 goes up to 0.0003.
        const char first = digits[k];
        const bool more = digits.size() > k + 1;  // trailing digits are never 0
        if (first > '5' || (first == '5' && (more || (whole % 2) == 1)))
            ++whole;
    }
    // With the magnitude held to INT64_MAX, the negation below cannot overflow.
    if (whole > Uint128(INT64_MAX))
        return std::nullopt;
    const int64_t raw = int64_t(whole);
    return Amount::fromRaw(negative ? -raw : raw);
}

std::optional<long long> DecimalNumber::truncated() const
{
    if (isZero() || exponent <= 0)
        return 0LL;
    if (exponent > 19)
        return std::nullopt;
    Uint128 whole = 0;
    for (int i = 0; i < exponent; ++i)
        whole = whole * 10 + unsigned(i < digits.size() ? digits[i] - '0' : 0);
    if (whole > Uint128(INT64_MAX))
        return std::nullopt;
    return negative ? -(long long)whole : (long long)whole;
}

DecimalNumber DecimalNumber::rounded(int decimals) const
{
    // The exponent is the number of whole digits, so 12.345 at two decimals keeps 2 + 2 = 4 digits
    // and gives 12.35.
    return roundedAt(*this, exponent + decimals);
}

DecimalNumber DecimalNumber::roundedSignificant(int count) const
{
    return roundedAt(*this, count);
}

int DecimalNumber::compare(const DecimalNumber &o) const
{
    const int signA = isZero() ? 0 : (negative ? -1 : 1);
    const int signB = o.isZero() ? 0 : (o.negative ? -1 : 1);
    if (signA != signB)
        return signA < signB ? -1 : 1;
    if (signA == 0)
        return 0;
    int mag = 0;
    // A normalized number does not begin with 0, so differing exponents settle the magnitude
    // without looking at the digits.
    if (exponent != o.exponent) {
        mag = exponent < o.exponent ? -1 : 1;
    } else {
        const int n = int(std::max(digits.size(), o.digits.size()));
        for (int i = 0; i < n && mag == 0; ++i) {
            const char a = i < digits.size() ? digits[i] : '0';
            const char b = i < o.digits.size() ? o.digits[i] : '0';
            if (a != b)
                mag = a < b ? -1 : 1;
        }
    }
    // Of two negative numbers, the one of larger magnitude is the smaller.
    return signA * mag;
}

std::optional<DecimalNumber> ReadNumEditText(QStringView text)
{
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != QChar(0xA0))
            t += c;
    if (t.isEmpty())
        return DecimalNumber();
    if (t == u"-") {
        DecimalNumber d;
        d.negative = true;
        return d;
    }
    return parseDecimal(t, true);
}

QString FormatNumEditValue(const DecimalNumber &x, TNumberFormat format, int decimals)
{
    decimals = std::clamp(decimals, -1, 14);
    if (format == TNumberFormat::Engineering && !x.isZero()) {
        const int k = engineeringGroup(x);
        DecimalNumber m = x;
        // 12345 is in group 1: lowering the exponent by 3 makes the mantissa 12.345, shown as
        // 12.345E3 with free decimals. Zero has no logarithm and takes the scientific layout
        // below.
        m.exponent -= 3 * k;
        const DecimalNumber mag = [&] { DecimalNumber a = m; a.negative = false; return a; }();
        int d = 14;
        // A larger mantissa gives up decimals to its whole digits: at most 14 up to 9, 13 above 9
        // and 12 above 99.
        if (mag.compare(DecimalNumber::fromInteger(9)) > 0)
            --d;
        if (mag.compare(DecimalNumber::fromInteger(99)) > 0)
            --d;
        if (decimals != -1 && decimals < d)
            d = decimals;
        const QString mantissa = decimals == -1 ? fixedText(m, 0, d, false)
                                 : decimals == 0 ? fixedText(m, 0, 0, false)
                                                 : fixedText(m, d, d, false);
        return mantissa + exponentText(3 * k);
    }
    const int minDec = std::max(decimals, 0);
    const int maxDec = decimals == -1 ? 14 : decimals;
    if (format == TNumberFormat::Scientific || format == TNumberFormat::Engineering)
        return scientificText(x, minDec, maxDec);

    const bool group = format == TNumberFormat::Thousands;
    QString s = fixedText(x, minDec, maxDec, group);
    const int sep = int(s.indexOf(u'.'));
    if (!s.contains(u'E') && sep >= 0) {
        // No digit beyond the fifteenth significant one.
        int n = 0;
        for (int i = 0; i < sep; ++i)
            if (s[i].isDigit())
                ++n;
        // With 13 whole digits and 4 decimals, room is 2: 1234567890123.4567 is rounded to
        // 1234567890123.46 and then filled up to 1234567890123.4600.
        const int room = std::max(0, 15 - n);
        if (decimals == -1 && group) {
            s = fixedText(x, 0, room, true);
        } else if (decimals > 0 && room < decimals) {
            s = fixedText(x, room, room, group);
            if (!s.contains(u'.'))
                s += u'.';
            // Counted after the point has been put back, which a room of 0 leaves out; the zeros
            // then restore the fixed number of decimals.
            const int shown = int(s.size() - s.indexOf(u'.') - 1);
            s += QString(decimals - shown, u'0');
        }
    }
    return s;
}
