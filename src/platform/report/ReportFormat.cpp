/*
 * Turns amounts and dates into text by walking a mask. For numbers, FormatMask picks a section by
 * the value's sign, tokenize() separates quoted characters from mask characters, and
 * formatSection() measures the section before laying the rounded digits into it. Dates need no
 * tokens: FormatDateMask reads runs of the same letter from left to right. The functions keep no
 * state between calls.
 */
#include "platform/report/ReportFormat.h"

#include "kernel/Format.h"

#include <QStringList>

namespace rpt {

namespace {

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#'; }

// One mask character without its quotes; when quoted, it matches neither placeholder() nor is(),
// so it can only print as itself.
struct Token {
    QChar c;
    bool quoted = false;
    bool placeholder() const { return !quoted && isPlaceholder(c); }
    bool is(char16_t ch) const { return !quoted && c == ch; }
};

QList<Token> tokenize(const QString &section)
{
    QList<Token> out;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out.append({c, true});
        } else if (c == u'\'' || c == u'"') {
            // The quote is dropped and everything up to the same quote is literal, the other kind
            // of quote included; an unclosed one runs to the end.
            quote = c;
        } else {
            out.append({c, false});
        }
    }
    return out;
}

QString formatSection(Amount value, const QString &section, bool withSign)
{
    const QList<Token> tokens = tokenize(section);
    int firstPh = -1, lastPh = -1, point = -1;
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens[i].placeholder()) {
            if (firstPh < 0)
                firstPh = i;
            lastPh = i;
        } else if (tokens[i].is(u'.') && point < 0) {
            point = i;
        }
    }
    // Without a placeholder the section is plain text: the value and its sign are not printed, so
    // a zero section of "-" prints just "-".
    if (firstPh < 0) {
        QString literal;
        for (const Token &t : tokens)
            literal += t.c;
        return literal;
    }
    // A point counts as decimal only among the placeholders or right behind the last one; in "0
    // F." it is a literal.
    if (point >= 0 && (point < firstPh || point > lastPh + 1))
        point = -1;
    const int intEnd = point >= 0 ? point : lastPh + 1;  // integer tokens: [firstPh, intEnd)

    int maxDec = 0, minDec = 0;
    bool thousands = false;
    int minInt = 0;
    bool zeroSeen = false;
    for (int i = firstPh; i < intEnd; ++i) {
        if (tokens[i].is(u','))
            thousands = true;
        if (tokens[i].is(u'0'))
            zeroSeen = true;
        // From the first "0" on, each placeholder demands a digit: "##0" needs one, "000" three
        // and "###" none.
        if (zeroSeen && tokens[i].placeholder())
            ++minInt;
    }
    if (point >= 0) {
        for (int i = point + 1; i <= lastPh; ++i) {
            if (tokens[i].placeholder()) {
                ++maxDec;
                // The last "0" fixes how many decimals stay, whatever "#" stands before it.
                if (tokens[i].c == u'0')
                    minDec = maxDec;
            }
        }
    }

    const Amount rounded = value.abs().rounded(std::min(maxDec, int(Amount::Decimals)));
    const QString fixed = rounded.toFixed(std::min(maxDec, int(Amount::Decimals)));
    const int dot = int(fixed.indexOf(u'.'));
    QString intDigits = dot >= 0 ? fixed.left(dot) : fixed;
    QString fracDigits = dot >= 0 ? fixed.mid(dot + 1) : QString();
    // Pad to the mask's full width, then drop the zeros that "#" made optional: 1.5 through
    // "0.0##" goes from "500" to "5" and prints "1.5".
    fracDigits = fracDigits.leftJustified(maxDec, u'0');
    while (fracDigits.size() > minDec && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    // A lone zero is no digit to print unless the mask asks for it: 0.5 gives ".50" through
    // "#.00", but "0.50" through "0.00".
    if (intDigits == QLatin1String("0"))
        intDigits.clear();
    if (intDigits.size() < minInt)
        intDigits = intDigits.rightJustified(minInt, u'0');

    QString out;
    for (int i = 0; i < firstPh; ++i)
        if (!tokens[i].is(u','))
            out += tokens[i].c;

    QString intText;
    if (thousands) {
        // Grouping replaces the whole integer part, so other characters between its placeholders
        // are not printed.
        intText = GroupThousands(intDigits);
    } else {
        // Right to left: each placeholder takes a digit, the leftmost takes all that are
        // left; the characters between placeholders print only with digits on their left.
        int remaining = int(intDigits.size());
        // 1234 through "### ##0" places 4, 3 and 2, then the blank because one digit remains, then
        // 1. With 234 nothing remains at the blank, so it is skipped.
        for (int i = intEnd - 1; i >= firstPh; --i) {
            if (tokens[i].placeholder()) {
                if (i == firstPh) {
                    intText.prepend(intDigits.left(remaining));
                    remaining = 0;
                } else if (remaining > 0) {
                    intText.prepend(intDigits[--remaining]);
                }
            } else if (remaining > 0) {
                intText.prepend(tokens[i].c);
            }
        }
    }
    out += intText;
    if (!fracDigits.isEmpty())
        out += u'.' + fracDigits;
    // The point was already written with the decimals if there were any, so 5 through "0." prints
    // "5".
    for (int i = lastPh + 1; i < tokens.size(); ++i)
        if (i != point)
            out += tokens[i].c;

    // Testing the rounded amount avoids a negative zero: -0.004 through "0.00" prints "0.00". The
    // sign goes before any leading literal.
    const bool negative = withSign && value.isNegative() && !rounded.isZero();
    return negative ? u'-' + out : out;
}

} // namespace

bool IsNumericMask(const QString &mask)
{
    for (const Token &t : tokenize(mask))
        if (t.placeholder())
            return true;
    return false;
}

// The section is chosen by the value before rounding, and an empty one falls back to the first,
// which adds the sign: through "0.00;;-", -5 gives "-5.00" and 0 gives "-".
QString FormatMask(Amount value, const QString &mask)
{
    const QStringList sections = mask.split(u';');
    if (value.isNegative() && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(value, sections[1], false);
    if (value.isZero() && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(value, sections[2], false);
    return formatSection(value, sections[0], true);
}

QString FormatDateMask(const QDateTime &value, const QString &mask)
{
    if (!value.isValid())
        return {};
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    // Set by an hour so that the next "m" run means minutes, which then clears it: in "hh:mm
    // dd/mm" the first "mm" is minutes, the second the month.
    bool afterHour = false;
    int i = 0;
    const int n = int(mask.size());
    auto run = [&](QChar c) {
        int k = i;
        while (k < n && mask[k].toLower() == c)
            ++k;
        return k - i;
    };
    while (i < n) {
        const QChar c = mask[i].toLower();
        // A run is consumed whole, in either case, and only its length sets the padding; any other
        // character advances by one and is copied unchanged.
        const int len = (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u'n' || c == u's') ? run(c) : 1;
        if (c == u'y') {
            out += len >= 3 ? QString::number(d.year()).rightJustified(4, u'0')
                            : QString::number(d.year() % 100).rightJustified(2, u'0');
        } else if (c == u'm') {
            const int v = afterHour ? t.minute() : d.month();
            out += len >= 2 ? QString::number(v).rightJustified(2, u'0') : QString::number(v);
            afterHour = false;
        } else if (c == u'd') {
            out += len >= 2 ? QString::number(d.day()).rightJustified(2, u'0') : QString::number(d.day());
        } else if (c == u'h') {
            out += len >= 2 ? QString::number(t.hour()).rightJustified(2, u'0') : QString::number(t.hour());
            afterHour = true;
        } else if (c == u'n') {
            out += len >= 2 ? QString::number(t.minute()).rightJustified(2, u'0') : QString::number(t.minute());
        } else if (c == u's') {
            out += len >= 2 ? QString::number(t.second()).rightJustified(2, u'0') : QString::number(t.second());
        } else {
            out += mask[i];
        }
        i += len;
    }
    return out;
}

} // namespace rpt
