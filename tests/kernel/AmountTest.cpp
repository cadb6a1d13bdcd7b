#include "kernel/Amount.h"

#include <gtest/gtest.h>

TEST(Amount, ParsesExactlyAndCutsBeyondFourDecimals)
{
    struct Case { const char *text; int64_t raw; } cases[] = {
        {"0", 0}, {"12.34", 123400}, {"-1234.5", -12345000}, {" 7 ", 70000},
        {"0.00005", 0}, {"1.23456", 12345}, {"-0.99999", -9999}, {"1.5E3", 15000000},
        {"2e-2", 200}, {"+3", 30000}, {".5", 5000}, {"5.", 50000},
        {"99999999999999", 999999999999990000},
    };
    for (const auto &c : cases) {
        auto a = Amount::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(a.has_value()) << c.text;
        EXPECT_EQ(a->raw(), c.raw) << c.text;
    }
}

TEST(Amount, RefusesWhatIsNotANumber)
{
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
    EXPECT_EQ(Amount::fromText(u"-1.005").truncated(2), Amount(-1));
    EXPECT_EQ(Amount::fromText(u"-1.999").truncated(0), Amount(-1));
    EXPECT_EQ(Amount::fromText(u"2.345").rounded(2), Amount::fromText(u"2.35"));
    EXPECT_EQ(Amount::fromText(u"-2.345").rounded(2), Amount::fromText(u"-2.35"));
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
    EXPECT_EQ(Amount(2) / Amount(3), Amount::fromText(u"0.6667"));
    EXPECT_THROW(Amount(1) / Amount(), std::domain_error);
}

TEST(Amount, ScaledStorage)
{
    EXPECT_EQ(Amount::fromScaled(1234, 2), Amount::fromText(u"12.34"));
    EXPECT_EQ(Amount::fromScaled(123456789, 6), Amount::fromText(u"123.4567"));
    EXPECT_EQ(Amount::fromText(u"12.3456").toScaled(2), 1234);
    EXPECT_EQ(Amount::fromText(u"-12.3456").toScaled(2), -1234);
    EXPECT_EQ(Amount::fromText(u"12.3456").toScaled(6), 12345600);
}
