/*
 * Does fixed-point arithmetic on a 64-bit count of ten-thousandths. Text comes in through parse(),
 * which shifts and cuts digit strings so that no binary fraction is involved, and goes out through
 * toString() or toFixed(). Products and quotients are computed in 128 bits, rounded by
 * divideHalfEven() and brought back to 64 bits by narrowed(), which throws AmountOverflow when the
 * result does not fit. The cutting methods rely on integer division, which drops toward zero for
 * either sign.
 */
#include "kernel/Amount.h"

#include <QCoreApplication>
#include <stdexcept>

ConversionError::ConversionError(const QString &text)
    : std::runtime_error(QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(text).toStdString()),
      m_text(text)
{
}

AmountOverflow::AmountOverflow()
    : std::overflow_error("Le montant calculé est trop grand : l'opération est abandonnée.")
{
}

namespace {

// A wide result brought back to an amount's range, or the overflow told.
int64_t narrowed(__int128 x)
{
    if (x > INT64_MAX || x < INT64_MIN)
        throw AmountOverflow();
    return int64_t(x);
}

// Holds for n from 0 to 18: 10^19 no longer fits 64 bits.
constexpr int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Divides, rounding to the nearest and ties to even.
int64_t divideHalfEven(__int128 num, __int128 den)
{
    // With a positive divisor the remainder can be compared to it directly, and num alone carries
    // the sign.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r != 0) {
        // Doubling the remainder detects a half without fractions: 25000 / 10000 gives q = 2 and a
        // tie, so the even 2 stays; 35000 / 10000 gives q = 3, odd, so 4. The direction comes from
        // num because q may be 0 and carry no sign, as for -7000 / 10000.
        __int128 twice = (r < 0 ? -r : r) * 2;
        bool away = twice > den || (twice == den && (q % 2 != 0));
        if (away)
            q += (num < 0) ? -1 : 1;
    }
    return narrowed(q);
}

} // namespace

Amount Amount::fromScaled(int64_t value, int scale)
{
    if (scale == Decimals)
        return fromRaw(value);
    // 1234 at scale 2 is multiplied by 100 to raw 123400, that is 12.34.
    if (scale < Decimals)
        return fromRaw(narrowed(__int128(value) * pow10(Decimals - scale)));
    return fromRaw(value / pow10(scale - Decimals));
}

int64_t Amount::toScaled(int scale) const
{
    if (scale >= Decimals)
        return narrowed(__int128(m_raw) * pow10(scale - Decimals));
    return m_raw / pow10(Decimals - scale);
}

std::optional<Amount> Amount::parse(QStringView text, bool allowGroupBlanks)
{
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[i] == u'-' || t[i] == u'+') {
        negative = t[i] == u'-';
        ++i;
    }
    // Digits of the integer part and of the decimals, kept as text so nothing is lost.
    QString intDigits, decDigits;
    bool sawDigit = false;
    for (; i < t.size(); ++i) {
        QChar c = t[i];
        // isDigit() also accepts the digits of other scripts; the second test keeps to ASCII.
        if (c.isDigit() && c.unicode() < 128) {
            intDigits += c;
            // A blank counts as grouping only once a digit was seen, so "- 5" is refused.
            sawDigit = true;
        } else if (allowGroupBlanks && (c == u' ' || c == QChar(0xA0)) && sawDigit) {
            continue;
        } else {
            break;
        }
    }
    if (i < t.size() && t[i] == u'.') {
        ++i;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
            decDigits += t[i];
            sawDigit = true;
        }
    }
    if (!sawDigit)
        return std::nullopt;
    int exponent = 0;
    if (i < t.size() && (t[i] == u'E' || t[i] == u'e')) {
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
            expNegative = t[i] == u'-';
            ++i;
        }
        int start = i;
        for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
            exponent = exponent * 10 + t[i].digitValue();
            // Stopping here also keeps a long run of exponent digits from overflowing the int.
            if (exponent > 40)
                return std::nullopt;
        }
        if (i == start)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    // Anything left over refuses the whole text, so "12abc" and "1,5" are not read as 12 and 1.
    if (i != t.size())
        return std::nullopt;

    // Shift the decimal point by the exponent, then keep four decimals (cut).
    QString digits = intDigits + decDigits;
    // "1.5E3" gives digits "15" and pointPos 4, padded below to "1500". "5E-2" gives pointPos -1,
    // so one zero goes in front: "05" with the point at 0, which is 0.05.
    int pointPos = int(intDigits.size()) + exponent;  // digits before the point
    if (pointPos < 0) {
        digits = QString(-pointPos, u'0') + digits;
        pointPos = 0;
    }
    if (pointPos > digits.size())
        digits += QString(pointPos - digits.size(), u'0');
    QString whole = digits.left(pointPos);
    QString frac = digits.mid(pointPos).left(Decimals);
    // Padding on the right makes the decimals count ten-thousandths: "5" becomes "5000".
    frac = frac.leftJustified(Decimals, u'0');
    // Leading zeros do not count against the range.
    int firstNonZero = 0;
    while (firstNonZero < whole.size() - 1 && whole[firstNonZero] == u'0')
        ++firstNonZero;
    whole = whole.mid(firstNonZero);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // With 14 digits at most, the largest raw value is 10^18 - 1, so the sum below cannot
    // overflow.
    if (whole.size() > 14)  // beyond 10^14 the raw value would not fit 63 bits
        return std::nullopt;
    int64_t raw = whole.toLongLong() * Scale + frac.toLongLong();
    return fromRaw(negative ? -raw : raw);
}

Amount Amount::fromText(QStringView text, bool allowGroupBlanks)
{
    if (auto a = parse(text, allowGroupBlanks))
        return *a;
    throw ConversionError(text.toString());
}

QString Amount::toString() const
{
    // Adding 1 before negating lets the smallest int64_t through, whose opposite does not exist in
    // 64 bits.
    uint64_t absRaw = m_raw < 0 ? uint64_t(-(m_raw + 1)) + 1 : uint64_t(m_raw);
    QString s = QString::number(absRaw / Scale);
    uint64_t frac = absRaw % Scale;
    if (frac != 0) {
        // Left zeros are restored before right ones are dropped: frac 500 becomes "0500", then
        // "05".
        QString f = QString::number(frac).rightJustified(Decimals, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    return m_raw < 0 ? u'-' + s : s;
}

QString Amount::toFixed(int decimals) const
{
    // The sign is taken after cutting, so -0.004 with two decimals gives "0.00" without a minus.
    Amount t = truncated(decimals);
    uint64_t absRaw = t.m_raw < 0 ? uint64_t(-t.m_raw) : uint64_t(t.m_raw);
    QString s = QString::number(absRaw / Scale);
    if (decimals > 0) {
        QString f = QString::number(absRaw % Scale).rightJustified(Decimals, u'0');
        if (decimals <= Decimals)
            f = f.left(decimals);
        else
            f += QString(decimals - Decimals, u'0');
        s += u'.' + f;
    }
    return t.m_raw < 0 ? u'-' + s : s;
}

Amount Amount::truncated(int decimals) const
{
    if (decimals >= Decimals)
        return *this;
    if (decimals < 0)
        decimals = 0;
    // For two decimals the unit is 100: raw 12399 becomes 12300, and -12399 becomes -12300.
    int64_t unit = pow10(Decimals - decimals);
    return fromRaw(m_raw / unit * unit);
}

Amount Amount::rounded(int decimals) const
{
    if (decimals >= Decimals)
        return *this;
    if (decimals < 0)
        decimals = 0;
    int64_t unit = pow10(Decimals - decimals);
    int64_t q = m_raw / unit;
    int64_t r = m_raw % unit;
    // 1.005 to two decimals: raw 10050 gives q = 100 and r = 50, a half, so 101 and 1.01. The sign
    // is read from m_raw since q may be 0.
    if (2 * (r < 0 ? -r : r) >= unit)
        q += m_raw < 0 ? -1 : 1;
    return fromRaw(narrowed(__int128(q) * unit));
}

int64_t Amount::wholeHalfEven() const
{
    return divideHalfEven(m_raw, Scale);
}

Amount Amount::operator*(Amount o) const
{
    // The raw product carries the scale twice, hence one division by Scale: 0.0003 * 0.5 is 15000
    // / 10000, a tie rounded to 0.0002.
    return fromRaw(divideHalfEven(__int128(m_raw) * o.m_raw, Scale));
}

Amount Amount::operator/(Amount o) const
{
    if (o.m_raw == 0)
        throw std::domain_error("Division par zéro");
    // Scaling the dividend first keeps four decimals: 1 / 3 is 100000000 / 30000, raw 3333.
    return fromRaw(divideHalfEven(__int128(m_raw) * Scale, o.m_raw));
}
