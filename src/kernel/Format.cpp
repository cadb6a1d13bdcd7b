/*
 * Turns amounts, dates and report periods into the texts the program shows, reads dates back, and
 * works out the stamp duty from a formula held as text. Amount texts go through GroupThousands, so
 * shown numbers and the widest-text estimates group alike. AmountInWords splits the integer part
 * into groups of three digits and hands them to HundredsToWords, which builds on wordOf. StampDuty
 * calls EvalFormula, which puts values in place of names and leaves the parenthesis-free pieces to
 * EvalFlatExpression. DecimalsCount, StampFormula, StampDecimals and MonthNames are shared values
 * read at each call.
 */
#include "kernel/Format.h"

#include "kernel/Globals.h"
#include "kernel/Notices.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <clocale>
#include <stdexcept>

void SetFrenchFormats()
{
    // Qt on Unix sets the C library's locale from the environment; a French environment
    // would then print and read "1,5". Everything here formats with "." and reads it back.
    std::setlocale(LC_NUMERIC, "C");
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(c);
}

QString GroupThousands(const QString &integerDigits)
{
    if (integerDigits.size() <= 3)
        return integerDigits;
    QString out;
    const int n = int(integerDigits.size());
    for (int i = 0; i < n; ++i) {
        // A blank goes where a multiple of three digits is still to come: with 7 digits, before
        // indexes 1 and 4, so "1234567" gives "1 234 567".
        if (i > 0 && (n - i) % 3 == 0)
            out += u' ';
        out += integerDigits[i];
    }
    return out;
}

QString FormatAmount(Amount amount)
{
    // Cutting the text, rather than rounding the value, drops the extra decimals: with
    // DecimalsCount at 2, 1234.567 shows as "1 234.56".
    const QString text = amount.abs().toString();
    const int dot = int(text.indexOf(u'.'));
    QString integerPart = dot >= 0 ? text.left(dot) : text;
    QString decimals = dot >= 0 ? text.mid(dot + 1).left(DecimalsCount) : QString();
    if (decimals.size() < 2)
        decimals = decimals.leftJustified(2, u'0');
    const QString result = GroupThousands(integerPart) + u'.' + decimals;
    // The sign follows the amount, not its cut text: -0.005 shows as -0.00, so a small
    // debt is not read as nothing owed.
    return amount.isNegative() ? u'-' + result : result;
}

QString FormatIntAmount(long long value)
{
    // The sign is taken off first because GroupThousands would count it as a digit: "-123456"
    // would come out as "- 123 456".
    const QString digits = QString::number(value < 0 ? -value : value);
    const QString grouped = GroupThousands(digits);
    return value < 0 ? u'-' + grouped : grouped;
}

QString WidestAmountText(int integerDigits)
{
    // The lower bound matches FormatAmount, which pads to two decimals; the upper one is the
    // number of decimals an Amount carries.
    const int decimals = std::clamp(DecimalsCount, 2, Amount::Decimals);
    return WidestIntText(integerDigits) + u'.' + QString(decimals, u'9');
}

QString WidestIntText(int integerDigits)
{
    return u'-' + GroupThousands(QString(std::max(integerDigits, 1), u'9'));
}

Amount TruncDecimals(int n, Amount x)
{
    return x.truncated(n);
}

// The pad is added once per missing character, so it must be one character long for the result to
// have exactly `length`. Longer input comes back uncut.
QString PadLeft(const QString &s, const QString &pad, int length)
{
    QString out = s;
    for (int missing = length - int(s.size()); missing > 0; --missing)
        out.prepend(pad);
    return out;
}

QString PadRight(const QString &s, const QString &pad, int length)
{
    QString out = s;
    for (int missing = length - int(s.size()); missing > 0; --missing)
        out.append(pad);
    return out;
}

bool IsNumeric(const QString &s)
{
    // Needs at least one digit, before or after the point: "5.", ".5" and " -1e3 " pass, while an
    // empty text, "." and "1,5" do not.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    return re.match(s).hasMatch();
}

QString DigitsOnly(const QString &s)
{
    QString out;
    // Signs and blanks go, but points stay: "-1 234.50" gives "1234.50".
    for (QChar c : s.trimmed())
        if ((c >= u'0' && c <= u'9') || c == u'.')
            out += c;
    return out;
}

int YearOfDate(const QDate &d)
{
    return d.year();
}

QString DateToStr(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString TimeToStr(const QTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

QDate StrToDate(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return {};
    int year = m.captured(3).toInt();
    // Two-digit years fall between 1950 and 2049: "49" is 2049 and "50" is 1950.
    if (m.captured(3).size() == 2)
        year += year < 50 ? 2000 : 1900;
    // The pattern checks only the shape; QDate refuses impossible days, so "31/02/2024" also gives
    // an invalid date.
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

QString PeriodCaption(const QDate &from, const QDate &to)
{
    if (from == to)
        return QStringLiteral("JOURNEE DU ") + DateToStr(from);
    // A whole month only: both dates in the same month, from its first day to its last.
    const bool wholeMonth = from.day() == 1 && to.year() == from.year() && to.month() == from.month()
                            && to.day() == to.daysInMonth();
    // 01/02/2024 to 29/02/2024 is a whole month, but ending on the 28th it is a period. Month
    // names start at index 0, hence the minus one.
    if (wholeMonth)
        return QStringLiteral("MOIS DE  ") + MonthNames.value(from.month() - 1).toUpper() + QStringLiteral("  ")
               + QString::number(from.year());
    return QStringLiteral("PERIODE DU ") + DateToStr(from) + QStringLiteral("  AU ") + DateToStr(to);
}

namespace {

const char *const kUnits[] = {"", "Un", "Deux", "Trois", "Quatre", "Cinq", "Six", "Sept", "Huit",
                              "Neuf", "Dix", "Onze", "Douze", "Treize", "Quatorze", "Quinze", "Seize"};
// Indexed by the tens digit. It stops at 6 because French builds 70 to 79 on sixty and 80 to 99 on
// eighty.
const char *const kTens[] = {"", "", "Vingt", "Trente", "Quarante", "Cinquante", "Soixante"};

QString wordOf(int n)
{
    if (n <= 0 || n > 99)
        return {};
    if (n <= 16)
        return QString::fromLatin1(kUnits[n]);
    if (n <= 19)
        return QStringLiteral("Dix ") + QString::fromLatin1(kUnits[n - 10]);
    if (n < 70) {
        const QString ten = QString::fromLatin1(kTens[n / 10]);
        const int r = n % 10;
        if (r == 0)
            return ten;
        if (r == 1)
            return ten + QStringLiteral(" et Un");
        return ten + u' ' + QString::fromLatin1(kUnits[r]);
    }
    if (n == 70)
        return QStringLiteral("Soixante Dix");
    if (n == 71)
        return QStringLiteral("Soixante et Onze");
    // Sixty plus 12 to 19: 77 becomes "Soixante " and wordOf(17), "Soixante Dix Sept".
    if (n < 80)
        return QStringLiteral("Soixante ") + wordOf(n - 60);
    if (n == 80)
        return QStringLiteral("Quatre Vingt");
    if (n == 81)
        return QStringLiteral("Quatre Vingt ET Un");
    if (n < 90)
        return QStringLiteral("Quatre Vingt ") + QString::fromLatin1(kUnits[n - 80]);
    if (n == 90)
        return QStringLiteral("Quatre Vingt Dix");
    if (n == 91)
        return QStringLiteral("Quatre Vingt et Onze");
    // Eighty plus 12 to 19: 95 becomes "Quatre Vingt " and wordOf(15), "Quatre Vingt Quinze".
    return QStringLiteral("Quatre Vingt ") + wordOf(n - 80);
}

} // namespace

QString HundredsToWords(const QString &s)
{
    const int n = s.trimmed().toInt();
    if (n <= 0)
        return {};
    if (n < 100)
        return wordOf(n);
    const int first = n / 100;
    // One hundred takes no "Un" before it. A round hundred keeps its trailing blank, which
    // AmountInWords trims.
    QString out = first == 1 ? QStringLiteral("Cent ") : wordOf(first) + QStringLiteral(" Cent ");
    if (n % 100 != 0)
        out += wordOf(n % 100);
    return out;
}

QString AmountInWords(Amount amount)
{
    const QString text = amount.abs().toString();
    const int dot = int(text.indexOf(u'.'));
    QString integerPart = dot >= 0 ? text.left(dot) : text;
    QString cents;
    if (dot >= 0) {
        QString digits = text.mid(dot + 1).left(2);
        if (digits.size() == 1)
            digits += u'0';
        // Any decimals at all are written, even when they cut to "00" (1.001).
        cents = digits + QStringLiteral(" Cts");
    }
    integerPart = integerPart.trimmed();
    // Nine digits fill exactly the three groups cut below; a tenth would push them out of step.
    if (integerPart.size() > 9)
        throw std::out_of_range(
            QStringLiteral("Le montant %1 est trop grand pour être écrit en lettres.").arg(FormatAmount(amount)).toStdString());
    // Right-aligning makes the cuts fall on thousands: "1234567" becomes "  1234567" and splits
    // into "1", "234" and "567".
    const QString padded = integerPart.rightJustified(9, u' ');
    const QString millionsGroup = padded.mid(0, 3).trimmed();
    const QString thousandsGroup = padded.mid(3, 3).trimmed();
    const QString unitsGroup = padded.mid(6, 3).trimmed();

    auto groupWords = [](const QString &g) {
        return (!g.isEmpty() && g.toInt() != 0) ? HundredsToWords(g).trimmed() : QString();
    };
    const QString units = groupWords(unitsGroup);
    QString thousands = groupWords(thousandsGroup);
    // One thousand is "Mille" alone, whereas one million keeps its "Un".
    if (!thousands.isEmpty())
        thousands = thousands.toUpper() == QStringLiteral("UN") ? QStringLiteral(" Mille ") : thousands + QStringLiteral(" Mille ");
    QString millions = groupWords(millionsGroup);
    if (!millions.isEmpty())
        millions += millions == QStringLiteral("Un") ? QStringLiteral(" Million ") : QStringLiteral(" Millions ");

    // Only the ends are trimmed: the blanks between the groups stay as built.
    QString words = millions + thousands + units;
    while (words.startsWith(u' '))
        words.remove(0, 1);
    while (words.endsWith(u' '))
        words.chop(1);

    // Exact millions take "de": 2000000 gives "Deux Millions de Dinars", but 2000001 ends in "Un
    // Dinars".
    const bool lowGroups = !thousands.isEmpty() || !units.isEmpty();
    const QString dinars = lowGroups ? QStringLiteral(" Dinars") : QStringLiteral(" de Dinars");
    if (!words.isEmpty() && !cents.isEmpty())
        return words + dinars + QStringLiteral(" et ") + cents;
    // No words means an integer part of zero: 0.75 gives "75 Cts", and a plain zero gives an empty
    // text.
    if (!cents.isEmpty())
        return cents;
    if (!words.isEmpty())
        return words + dinars;
    return {};
}

namespace {

// Divides, rounding half away from zero.
__int128 roundDiv(__int128 num, __int128 den)
{
    // With the divisor made positive, the sign of `num` alone tells which way to round. The
    // divisor must not be zero; applyAt rules that out before dividing.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    // The sign comes from `num`, not `q`, which may be 0: -1/2 has quotient 0 and remainder -1,
    // and rounds to -1.
    if (2 * (r < 0 ? -r : r) >= den)
        q += num < 0 ? -1 : 1;
    return q;
}

// The evaluator writes every intermediate result with two decimals, rounded.
QString twoDecimals(__int128 hundredths)
{
    return Amount::fromRaw(int64_t(hundredths) * 100).toFixed(2);
}

// "-" is left out because it belongs to the number as its sign; EvalFlatExpression turns
// subtraction into addition beforehand.
bool isOperator(QChar c)
{
    return c == u'*' || c == u'/' || c == u'+';
}

// Applies the operator at `pos`; false when an operand is not a number or on division by zero.
bool applyAt(QString &t, int pos)
{
    // The operands reach out to the neighbouring operators: in "2+3*4" with `pos` at the "*", they
    // are "3" and "4", and the text becomes "2+12.00".
    int start = pos - 1;
    while (start >= 0 && !isOperator(t[start]))
        --start;
    ++start;
    int end = pos + 1;
    while (end < t.size() && !isOperator(t[end]))
        ++end;
    const auto left = Amount::parse(QStringView(t).mid(start, pos - start));
    const auto right = Amount::parse(QStringView(t).mid(pos + 1, end - pos - 1));
    if (!left || !right)
        return false;
    __int128 hundredths = 0;
    switch (t[pos].unicode()) {
    case '*':
        // A product of two raw values carries Scale twice, so dividing by Scale * Scale / 100
        // leaves hundredths: 1.5 * 2.25 gives 337.5, rounded to 338. The product needs 128 bits.
        hundredths = roundDiv(__int128(left->raw()) * right->raw(), __int128(Amount::Scale) * Amount::Scale / 100);
        break;
    case '/':
        if (right->isZero())
            return false;
        // Scale cancels out between the two raw values, so only the factor 100 remains: 10 / 3
        // gives 333, written "3.33".
        hundredths = roundDiv(__int128(left->raw()) * 100, right->raw());
        break;
    default:
        hundredths = roundDiv(__int128(left->raw()) + right->raw(), Amount::Scale / 100);
        break;
    }
    // twoDecimals multiplies by 100 and narrows to 64 bits, so anything that would not fit there
    // is refused first.
    if (hundredths > __int128(INT64_MAX / 100) || hundredths < -__int128(INT64_MAX / 100))
        return false;
    t.replace(start, end - start, twoDecimals(hundredths));
    return true;
}

} // namespace

QString EvalFlatExpression(const QString &expression)
{
    QString t = expression;
    // A "-" between two operands is a subtraction: make it the addition of a negative.
    for (int i = int(t.size()) - 2; i >= 1; --i) {
        // Going from right to left, an insertion does not move the characters still to be looked
        // at. "10-2*3" becomes "10+-2*3", while the "-" in "2*-3" stays a sign.
        if (t[i] == u'-' && !isOperator(t[i - 1]) && !isOperator(t[i + 1]))
            t.insert(i, u'+');
    }
    // "*" and "/" from the left, then "+".
    for (;;) {
        const int mul = int(t.indexOf(u'*')), div = int(t.indexOf(u'/'));
        if (mul < 0 && div < 0)
            break;
        // Taking the leftmost of the two gives them equal rank: "8/4*2" is 4.00, not 1.00. Each
        // step is rounded, so "1/3*3" gives "0.99".
        const int pos = mul < 0 ? div : (div < 0 ? mul : std::min(mul, div));
        if (!applyAt(t, pos))
            return QStringLiteral("E");
    }
    for (int pos = int(t.indexOf(u'+')); pos >= 0; pos = int(t.indexOf(u'+'))) {
        if (!applyAt(t, pos))
            return QStringLiteral("E");
    }
    // What is left must be one number: a "-" that ends the text (as in "HT-") is not.
    if (!Amount::parse(t))
        return QStringLiteral("E");
    return t;
}

QString EvalFormula(const QString &formula, Amount ht, Amount tva)
{
    QString t = formula.toUpper();
    t.remove(u' ');

    // Names become their values with two decimals.
    QString replaced;
    for (int i = 0; i < t.size();) {
        if (t[i] >= u'A' && t[i] <= u'Z') {
            int j = i;
            // The whole run of letters is taken as one name, so "HT" is not picked out of a longer
            // word.
            while (j < t.size() && t[j] >= u'A' && t[j] <= u'Z')
                ++j;
            const QString name = t.mid(i, j - i);
            Amount value;
            if (name == QStringLiteral("TTC"))
                value = ht + tva;
            else if (name == QStringLiteral("HT"))
                value = ht;
            else if (name == QStringLiteral("TVA"))
                value = tva;
            replaced += value.rounded(2).toFixed(2);
            i = j;
        } else {
            replaced += t[i++];
        }
    }
    t = replaced;

    // Innermost parentheses first.
    while (t.contains(u'(') && t.contains(u')')) {
        // The first ")" and the last "(" before it enclose no other parentheses. "(HT+TVA)*1/100"
        // with 1000 and 190 becomes "1190.00*1/100", then "11.90".
        const int close = int(t.indexOf(u')'));
        const int open = int(t.lastIndexOf(u'(', close));
        if (open < 0)
            return QStringLiteral("E");  // ")" before any "(": malformed
        const QString inner = t.mid(open + 1, close - open - 1);
        QString value;
        // An empty or failing pair is replaced by nothing, and the text left around it decides the
        // outcome.
        if (!inner.isEmpty()) {
            value = EvalFlatExpression(inner);
            if (value == QStringLiteral("E"))
                value.clear();
        }
        t.replace(open, close - open + 1, value);
    }
    if (t.isEmpty())
        return QStringLiteral("E");
    return EvalFlatExpression(t);
}

Amount StampDuty(Amount ht, Amount tva)
{
    // An empty formula means no duty and must be caught here: EvalFormula would answer "E" and the
    // user would get a notice.
    if (StampFormula.isEmpty())
        return Amount();
    const QString r = EvalFormula(StampFormula, ht, tva);
    if (r == QStringLiteral("E")) {
        Notices::Note(QStringLiteral("La formule de calcul du timbre est incorrecte ! \rVeuillez la revoir SVP"));
        return Amount();
    }
    // The duty is cut, not rounded: with StampDecimals at 0, 11.90 gives 11. A negative result
    // counts as no duty.
    const Amount value = TruncDecimals(StampDecimals, Amount::fromText(r));
    return value.isNegative() ? Amount() : value;
}
