/*
 * Round-trips the 256 byte values through the Windows-1252 conversions, then checks what becomes
 * of characters the code page cannot hold.
 */
#include "kernel/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, EveryByteReadsAndWritesBackAndOnlyItsCharactersAreStorable)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = CodePage::FromWindows1252(all);
    // Getting the same bytes back proves that no two of them decode to one character.
    EXPECT_EQ(CodePage::ToWindows1252(text), all);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));  // €
    EXPECT_EQ(text.at(0x8C), QChar(0x0152));  // Œ
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));  // Ÿ
    EXPECT_EQ(text.at(0xE9), QChar(0x00E9));  // é

    struct Case {
        QString text;
        // Left empty when the whole text fits.
        QString first;  // first character the code page cannot hold
    };
    const Case cases[] = {
        {QStringLiteral("Société Œuvre — 12 € « ÿ »"), {}},
        {QStringLiteral("abc\tdef"), {}},
        {QStringLiteral("Station 😀 加"), QStringLiteral("😀")},
        {QStringLiteral("µ Μ"), QStringLiteral("Μ")},   // the micro sign is, the Greek capital is not
        {QStringLiteral("ok محطة"), QStringLiteral("م")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodePage::FirstUnstorable(c.text), c.first) << c.text.toStdString();
    // The emoji takes two UTF-16 units in a QString, yet it must become one question mark.
    EXPECT_EQ(CodePage::ToWindows1252(QStringLiteral("a😀b")), QByteArray("a?b"));
}
