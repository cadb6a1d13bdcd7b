// Fixed-point money and quantity values: an integer count of ten-thousandths.
// Every amount of the program lives in this type; there is deliberately no conversion
// from double, so a binary fraction can never creep into a total.
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

// Thrown when a text that should hold a number does not: the user sees the message.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &text);
    QString text() const { return m_text; }
private:
    QString m_text;
};

// Thrown when a computation would leave the range of amounts (about 9.2 x 10^14): the
// result would wrap into a wrong figure, so the action stops and the user is told.
class AmountOverflow : public std::overflow_error {
public:
    AmountOverflow();
};

class Amount {
public:
    static constexpr int64_t Scale = 10000;
    static constexpr int Decimals = 4;

    constexpr Amount() = default;
    constexpr Amount(int units) : m_raw(int64_t(units) * Scale) {}
    constexpr Amount(long units) : m_raw(scaledUnits(units)) {}
    constexpr Amount(long long units) : m_raw(scaledUnits(units)) {}
    Amount(double) = delete;
    Amount(float) = delete;

    static constexpr Amount fromRaw(int64_t raw) { Amount a; a.m_raw = raw; return a; }
    // A value stored with `scale` decimals (Firebird NUMERIC): exact when scale <= 4,
    // cut toward zero beyond.
    static Amount fromScaled(int64_t value, int scale);

    // Reads "-1234.5", " 12 ", "1.5E3"; "." is the only decimal separator; more than four
    // decimals are cut. Blanks between thousands ("1 234.50") are accepted when
    // `allowGroupBlanks` is set. Returns nothing for anything else.
    static std::optional<Amount> parse(QStringView text, bool allowGroupBlanks = false);
    // As parse(), but a text that is not a number raises ConversionError.
    static Amount fromText(QStringView text, bool allowGroupBlanks = false);

    constexpr int64_t raw() const { return m_raw; }
    // The value with `scale` decimals as an integer (for NUMERIC(p, scale) columns), cut.
    int64_t toScaled(int scale) const;

    // Shortest text with "." and no grouping: 1234.5, 100, -0.0001.
    QString toString() const;
    // Fixed number of decimals, cut: toFixed(2) of 1.239 is "1.23".
    QString toFixed(int decimals) const;

    Amount truncated(int decimals) const;  // cut toward zero after n decimals
    Amount rounded(int decimals) const;    // half away from zero
    int64_t integerPart() const { return m_raw / Scale; }  // toward zero
    int64_t wholeHalfEven() const;         // nearest whole unit, a half to the even one

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }
    constexpr Amount abs() const { return m_raw < 0 ? -*this : *this; }

    // Every operation is checked: a result out of range raises AmountOverflow, never wraps.
    constexpr Amount operator-() const { return Amount() - *this; }
    constexpr Amount operator+(Amount o) const
    {
        int64_t r = 0;
        if (__builtin_add_overflow(m_raw, o.m_raw, &r))
            throw AmountOverflow();
        return fromRaw(r);
    }
    constexpr Amount operator-(Amount o) const
    {
        int64_t r = 0;
        if (__builtin_sub_overflow(m_raw, o.m_raw, &r))
            throw AmountOverflow();
        return fromRaw(r);
    }
    Amount &operator+=(Amount o) { return *this = *this + o; }
    Amount &operator-=(Amount o) { return *this = *this - o; }
    // Products and quotients are brought back to four decimals to the nearest,
    // ties to even, as the money arithmetic of the stored documents always did.
    Amount operator*(Amount o) const;
    Amount operator/(Amount o) const;  // throws std::domain_error on division by zero
    Amount &operator*=(Amount o) { return *this = *this * o; }

    constexpr auto operator<=>(const Amount &) const = default;
    constexpr bool operator==(const Amount &) const = default;

private:
    static constexpr int64_t scaledUnits(long long units)
    {
        int64_t r = 0;
        if (__builtin_mul_overflow(int64_t(units), Scale, &r))
            throw AmountOverflow();
        return r;
    }
    int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Amount)
