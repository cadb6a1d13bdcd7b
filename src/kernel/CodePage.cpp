/*
 * Converts between UTF-16 text and Windows-1252 bytes and finds characters the code page lacks.
 * ByteOf() does the lookup for both Storable() and ToWindows1252(), while FromWindows1252()
 * indexes the same High table directly, so both directions stay in step.
 */
#include "kernel/CodePage.h"

namespace {

// 0x80..0x9F of Windows-1252; 0 where the code page leaves the byte undefined.
constexpr char16_t High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Returns -1 when there is no byte. Outside 0x80..0x9F the byte equals the code point; inside, the
// position in High gives it: U+20AC is entry 0, byte 0x80.
int ByteOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (High[i] && High[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace

namespace CodePage {

bool Storable(QChar c)
{
    return ByteOf(c) >= 0;
}

QString FirstUnstorable(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (Storable(text[i]))
            continue;
        // Returning both halves keeps the character whole for the message.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return text.mid(i, 2);
        return text.mid(i, 1);
    }
    return {};
}

QString FromWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0 && High[b - 0x80])
            text += QChar(High[b - 0x80]);
        else
            text += QChar(b);  // undefined bytes keep their value, as the system's conversion does
    }
    return text;
}

QByteArray ToWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        int b = ByteOf(text[i]);
        // U+0081, read from byte 0x81, goes back to 0x81 although Storable() refuses it.
        if (b < 0 && text[i].unicode() >= 0x80 && text[i].unicode() < 0xA0)
            b = text[i].unicode();  // an undefined byte read back keeps its value
        // Skipping the low half makes a pair one "?" instead of two.
        if (b < 0 && text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes += b < 0 ? '?' : char(b);
    }
    return bytes;
}

QString UnstorableMessage(const QString &character)
{
    return QStringLiteral("Le caractère « %1 » ne peut pas être enregistré : seuls les caractères "
                          "de l'alphabet latin sont acceptés.").arg(character);
}

QString TooLongMessage(int maxChars)
{
    return QStringLiteral("Texte trop long : %1 caractères au plus.").arg(maxChars);
}

} // namespace CodePage
