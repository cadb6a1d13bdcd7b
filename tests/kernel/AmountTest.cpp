/*
 * Checks decimal arithmetic held as a 64-bit count of ten-thousandths, so 12.34 has the raw value
 * 123400. Text, whole numbers and integers stored at another scale are turned into that count,
 * worked on, and compared with exact results. Two rules of precision stand side by side: parsing
 * and changes of scale cut surplus digits toward zero, while products and quotients go to the
 * nearest ten-thousandth. A result that does not fit raises an exception.
 */
#include "kernel/Amount.h"

#include <gtest/gtest.h>

TEST(Amount, ParsesExactlyAndCutsBeyondFourDecimals)
{
    // Each raw value is the number times 10000, with later digits dropped whatever the sign:
    // 1.23456 gives 12345 and -0.99999 gives -9999.
    struct Case { const char *text; int64_t raw; } cases[] = {
        {"0", 0}, {"12.34", 123400}, {"-1234.5", -12345000}, {" 7 ", 70000},
        {"0.00005", 0}, {"1.23456", 12345}, {"-0.99999", -9999}, {"1.5E3", 15000000},
        {"2e-2", 200}, {"+3", 30000}, {".5", 5000}, {"5.", 50000},
        {"99999999999999", 999999999999990000},
    };
    for (const auto &c : cases) {
        auto a = Amount::parse(QString::fromLatin1(c.text));
        // Stops the test here on a refused text, since the next line dereferences the optional.
        ASSERT_TRUE(a.has_value()) << c.text;
        EXPECT_EQ(a->raw(), c.raw) << c.text;
    }
}

TEST(Amount, RefusesWhatIsNotANumber)
{
    // A blank inside the number is refused, though blanks around it are accepted. The last text is
    // well formed but too large: times 10000 it passes INT64_MAX, about 9.22 x 10^18.
    for (const char *bad : {"", " ", "abc", "12a", "1,5", "0E", "1E+", "--1", "1 234", ".", "-", "999999999999999"})
        EXPECT_FALSE(Amount::parse(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_THROW(Amount::fromText(u"12a"), ConversionError);
    try {
        Amount::fromText(u"douze");
    } catch (const ConversionError &e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("douze")), -1);
    }
}

TEST(Amount, GroupBlanksOnlyWhenAsked)
{
    EXPECT_EQ(Amount::parse(u"1 234.50", true)->raw(), 12345000);
    EXPECT_FALSE(Amount::parse(u"1 234.50").has_value());
}

TEST(Amount, GeneralFormIsShortest)
{
    EXPECT_EQ(Amount::fromRaw(12345000).toString(), QStringLiteral("1234.5"));
    EXPECT_EQ(Amount(100).toString(), QStringLiteral("100"));
    EXPECT_EQ(Amount::fromRaw(-1).toString(), QStringLiteral("-0.0001"));
    EXPECT_EQ(Amount().toString(), QStringLiteral("0"));
    EXPECT_EQ(Amount::fromRaw(-12345678910).toString(), QStringLiteral("-1234567.891"));
}

TEST(Amount, CutIsTowardZeroRoundIsHalfAway)
{
    EXPECT_EQ(Amount::fromText(u"12.349").truncated(2), Amount::fromText(u"12.34"));
    // Rounding down instead of toward zero would give -1.01 here.
    EXPECT_EQ(Amount::fromText(u"-1.005").truncated(2), Amount(-1));
    EXPECT_EQ(Amount::fromText(u"-1.999").truncated(0), Amount(-1));
    // An exact tie: half to even would give 2.34.
    EXPECT_EQ(Amount::fromText(u"2.345").rounded(2), Amount::fromText(u"2.35"));
    EXPECT_EQ(Amount::fromText(u"-2.345").rounded(2), Amount::fromText(u"-2.35"));
    // Fixed text cuts as well; rounding would print 1.24.
    EXPECT_EQ(Amount::fromText(u"1.239").toFixed(2), QStringLiteral("1.23"));
    EXPECT_EQ(Amount::fromText(u"-0.5").toFixed(3), QStringLiteral("-0.500"));
}

TEST(Amount, ProductsAndQuotientsKeepFourDecimalsTiesToEven)
{
    EXPECT_EQ(Amount::fromText(u"0.3333") * Amount(3), Amount::fromText(u"0.9999"));
    EXPECT_EQ(Amount::fromText(u"1234.56") * Amount::fromText(u"0.01"), Amount::fromText(u"12.3456"));
    // 0.0001 * 0.5 = 0.00005: a tie, to even gives 0.0000; 0.0003 * 0.5 = 0.00015 gives 0.0002.
    EXPECT_EQ(Amount::fromText(u"0.0001") * Amount::fromText(u"0.5"), Amount());
    EXPECT_EQ(Amount::fromText(u"0.0003") * Amount::fromText(u"0.5"), Amount::fromText(u"0.0002"));
    EXPECT_EQ(Amount(1) / Amount(3), Amount::fromText(u"0.3333"));
    // In raw values 20000 * 10000 / 30000 is 6666.67, so the nearest is 6667; a cut would leave
    // 6666.
    EXPECT_EQ(Amount(2) / Amount(3), Amount::fromText(u"0.6667"));
    EXPECT_THROW(Amount(1) / Amount(), std::domain_error);
}

TEST(Amount, ScaledStorage)
{
    EXPECT_EQ(Amount::fromScaled(1234, 2), Amount::fromText(u"12.34"));
    // Six stored decimals make this 123.456789, and the last two are cut, not rounded to 123.4568.
    EXPECT_EQ(Amount::fromScaled(123456789, 6), Amount::fromText(u"123.4567"));
    EXPECT_EQ(Amount::fromText(u"12.3456").toScaled(2), 1234);
    EXPECT_EQ(Amount::fromText(u"-12.3456").toScaled(2), -1234);
    EXPECT_EQ(Amount::fromText(u"12.3456").toScaled(6), 12345600);
}

TEST(Amount, EveryOperationOutOfRangeRaisesInsteadOfWrapping)
{
    const Amount max = Amount::fromRaw(INT64_MAX);
    const Amount min = Amount::fromRaw(INT64_MIN);
    const Amount billion = Amount(1000000000);
    const Amount million = Amount(1000000);
    const Amount tiny = Amount::fromRaw(1);
    // A quantity of 1 000 000 000 at 1 000 000 is 10^15: beyond the range (about 9.2 x 10^14).
    EXPECT_THROW(billion * million, AmountOverflow);
    EXPECT_THROW(max + tiny, AmountOverflow);
    EXPECT_THROW(min - tiny, AmountOverflow);
    // The negative range reaches one step further than the positive one, so the opposite of the
    // minimum does not fit.
    EXPECT_THROW(-min, AmountOverflow);
    EXPECT_THROW(min.abs(), AmountOverflow);
    EXPECT_THROW(Amount(100000000000000LL) / Amount::fromText(u"0.01"), AmountOverflow);
    EXPECT_THROW(Amount(1000000000000000LL), AmountOverflow);
    EXPECT_THROW(Amount::fromScaled(INT64_MAX / 10, 2), AmountOverflow);
    EXPECT_THROW(max.toScaled(6), AmountOverflow);
    // The maximum is 922337203685477.5807; rounding to a whole number goes up to ...478, past the
    // range.
    EXPECT_THROW(max.rounded(0), AmountOverflow);
    Amount sum = max;
    EXPECT_THROW(sum += tiny, AmountOverflow);
    EXPECT_EQ(sum, max);   // left as it was
    // Up to the edge every result is exact.
    EXPECT_EQ((max - tiny) + tiny, max);
    EXPECT_EQ(-max, Amount::fromRaw(-INT64_MAX));
    // The result fits at raw 10^18, but the product of the raw values, 10^12 * 10^10, exceeds 64
    // bits before it is divided by 10000.
    EXPECT_EQ(Amount(100000000) * million, Amount(100000000000000LL));
    EXPECT_EQ(Amount::fromScaled(-12345, 2), Amount::fromText(u"-123.45"));
    // The message the user sees.
    try {
        (void)(billion * million);
    } catch (const AmountOverflow &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Le montant calculé est trop grand : l'opération est abandonnée."));
    }
}
