// The numeric edit box's number texts: the formatter in every format and the reader.
#include "controls/NumEditFormat.h"

#include <gtest/gtest.h>

namespace {

// Exercises number texts in both directions: a parameterised table checks value to text, and the
// plain tests check text to value, rounding and ordering. Valid texts enter through one helper,
// which records a failure naming the text and goes on with a default number, so an unreadable text
// never leads to reading an empty optional. The table's values take the same path, so a reader
// fault can surface as a formatting failure. Texts that must be refused go to the reader directly,
// because the helper would fail the test.
DecimalNumber num(const char *text)
{
    auto v = ReadNumEditText(QString::fromLatin1(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(DecimalNumber());
}

// One row of the table. A decimals value of -1 leaves the number of decimals free, while 0 or more
// fixes it and pads with zeros.
struct FormatCase {
    const char *value;
    TNumberFormat format;
    int decimals;
    const char *expected;
};

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, ShowsTheValue)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(FormatNumEditValue(num(c.value), c.format, c.decimals).toStdString(), c.expected)
        << c.value << " decimals " << c.decimals;
}

using F = TNumberFormat;

// Limits can combine in one row: 12345678901234.56 has 14 integer digits, so the fifteen-digit
// limit leaves one decimal, .6, which two fixed decimals then pad to .60. Rounding can also move
// the exponent: -99.96 is -9.996E1, which rounds to -10.00E1 and must come out as -1.00E2.
INSTANTIATE_TEST_SUITE_P(
    NumEdit, FormatTable,
    ::testing::Values(
        // A new box and an emptied one.
        FormatCase{"0", F::Standard, -1, "0"}, FormatCase{"0", F::Standard, 2, "0.00"},
        FormatCase{"0", F::Thousands, 2, "0.00"}, FormatCase{"0", F::Scientific, -1, "0E0"},
        FormatCase{"0", F::Engineering, 2, "0.00E0"},
        // Groups, fixed decimals rounded half away from zero, no "-0".
        FormatCase{"1234567.891", F::Thousands, 2, "1 234 567.89"},
        FormatCase{"1234567.895", F::Thousands, 2, "1 234 567.90"},
        FormatCase{"-1234567.895", F::Thousands, 2, "-1 234 567.90"},
        FormatCase{"-0.004", F::Standard, 2, "0.00"}, FormatCase{"1234.5", F::Standard, 0, "1235"},
        FormatCase{"1234.5", F::Thousands, 0, "1 235"}, FormatCase{"999", F::Thousands, 0, "999"},
        // Free decimals: no trailing zeros, at most 14.
        FormatCase{"-1234.50", F::Thousands, -1, "-1 234.5"}, FormatCase{"0.1", F::Standard, -1, "0.1"},
        FormatCase{"12", F::Standard, -1, "12"},
        FormatCase{"0.333333333333333333", F::Standard, -1, "0.33333333333333"},
        // Fifteen significant digits at most.
        FormatCase{"123456789012.123456", F::Thousands, -1, "123 456 789 012.123"},
        FormatCase{"12345678901234.56", F::Thousands, 2, "12 345 678 901 234.60"},
        FormatCase{"12345678901234.56", F::Standard, 2, "12345678901234.60"},
        FormatCase{"123456789012345.67", F::Standard, 2, "123456789012346.00"},
        // Too large for a plain layout: the general form.
        FormatCase{"1234567890123456789012", F::Thousands, 2, "1.23456789012346E21"},
        // Scientific: one digit before the separator.
        FormatCase{"12345", F::Scientific, -1, "1.2345E4"}, FormatCase{"0.00012", F::Scientific, -1, "1.2E-4"},
        FormatCase{"12345", F::Scientific, 2, "1.23E4"}, FormatCase{"12345", F::Scientific, 0, "1E4"},
        FormatCase{"-99.96", F::Scientific, 2, "-1.00E2"},
        // Engineering: exponents in steps of three.
        FormatCase{"12345", F::Engineering, -1, "12.345E3"}, FormatCase{"12345", F::Engineering, 2, "12.35E3"},
        FormatCase{"1000", F::Engineering, -1, "1E3"}, FormatCase{"999", F::Engineering, -1, "999E0"},
        FormatCase{"0.001", F::Engineering, -1, "1E-3"}, FormatCase{"0.0005", F::Engineering, -1, "0.5E-3"},
        FormatCase{"0.005", F::Engineering, -1, "0.005E0"}, FormatCase{"-2500000", F::Engineering, 0, "-3E6"}));

TEST(NumEditText, ReadsWhatTheBoxCanHold)
{
    // An empty text and a lone minus sign read as zero, not as errors.
    EXPECT_TRUE(num("").isZero());
    const DecimalNumber minus = num("-");
    EXPECT_TRUE(minus.isZero());
    EXPECT_EQ(num("1 234.50"), num("1234.5"));
    EXPECT_EQ(num("1.5E3"), DecimalNumber::fromInteger(1500));
    // Raw amounts count ten-thousandths, so 0.0015 is raw 15.
    EXPECT_EQ(num("1.5E-3"), DecimalNumber::fromAmount(Amount::fromRaw(15)));
    EXPECT_FALSE(ReadNumEditText(u"abc").has_value());
    EXPECT_FALSE(ReadNumEditText(u"1-2").has_value());
    EXPECT_FALSE(ReadNumEditText(u"1.2.3").has_value());
}

// A text cut off after the E or its sign keeps its mantissa, as if the exponent were absent.
TEST(NumEditText, AnExponentWithoutDigitsCountsAsNone)
{
    EXPECT_EQ(num("12E"), DecimalNumber::fromInteger(12));
    EXPECT_EQ(num("12E-"), DecimalNumber::fromInteger(12));
    EXPECT_EQ(num("0E"), DecimalNumber::fromInteger(0));
    EXPECT_EQ(num("-3.5E").toAmount(), Amount::fromRaw(-35000));
}

TEST(NumEditText, AmountsAreExact)
{
    // Four decimals, half to even beyond them.
    EXPECT_EQ(num("0.00005").toAmount(), Amount());
    // 0.00015 is 1.5 raw units and goes to the even 2, whereas 0.00005 above is 0.5 and goes to
    // the even 0.
    EXPECT_EQ(num("0.00015").toAmount(), Amount::fromRaw(2));
    EXPECT_EQ(num("0.000151").toAmount(), Amount::fromRaw(2));
    EXPECT_EQ(num("-12.34567").toAmount(), Amount::fromRaw(-123457));
    EXPECT_EQ(num("999 999 999.99").toAmount(), Amount::fromRaw(9999999999900));
    // A value too large for an amount gives an empty optional, not a wrapped number.
    EXPECT_FALSE(num("1E20").toAmount().has_value());
    EXPECT_EQ(DecimalNumber::fromAmount(Amount::fromRaw(-123400)).toAmount(), Amount::fromRaw(-123400));
    // Integers are cut toward zero.
    EXPECT_EQ(num("-7.9").truncated(), -7);
    EXPECT_EQ(num("0.5").truncated(), 0);
    // 1E19 lies above the signed 64-bit maximum of about 9.22E18, so no integer comes back.
    EXPECT_FALSE(num("1E19").truncated().has_value());
}

TEST(NumEditText, ComparesValues)
{
    // Comparing these as plain text would put 99999 last, so this pins numeric order.
    EXPECT_LT(num("99999").compare(num("123456")), 0);
    EXPECT_GT(num("-1").compare(num("-2")), 0);
    EXPECT_EQ(num("-0").compare(num("0")), 0);
    EXPECT_LT(num("-0.5").compare(num("0")), 0);
    // The decimals differ in length: the comparison is 0.120 against 0.119.
    EXPECT_GT(num("0.12").compare(num("0.119")), 0);
}

} // namespace
