/*
 * Checks the helpers that turn amounts, dates, periods and formulas into text, the stamp duty
 * worked out from a formula, and the window helpers for saved positions and edit colours. Most
 * tests are tables of an input and the exact text expected, blanks and capitals included. The
 * stamp, position and colour code reads process-wide globals such as StampFormula, IniFileName and
 * EditColor, so those tests call ResetGlobals before and after their work. A formula that cannot
 * be computed is followed through two stages: StampDuty gives zero and shows nothing, then the
 * next RunCommand tells the user.
 */
#include "controls/NimraNumEdit.h"
#include "ui/Colors.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "ui/Command.h"
#include "ui/WindowLook.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>

namespace {
// Amounts are given as text, not as double literals, so no binary rounding enters before fromText
// reads the digits.
Amount A(const char *text) { return Amount::fromText(QString::fromLatin1(text)); }
}

TEST(FormatAmount, BlanksBetweenThousandsAndTwoDecimalsCut)
{
    // Digits past the second decimal are dropped toward zero: 0.999 gives 0.99 and -1234567.891
    // ends in .89. The sign stays even when no other digit is left, so -0.005 gives "-0.00".
    struct Case { const char *amount; const char *text; } cases[] = {
        {"0", "0.00"}, {"5", "5.00"}, {"999", "999.00"}, {"1234.5", "1 234.50"},
        {"-1234567.891", "-1 234 567.89"}, {"0.005", "0.00"}, {"-0.005", "-0.00"}, {"123", "123.00"},
        {"1234", "1 234.00"}, {"123456", "123 456.00"}, {"-0.5", "-0.50"}, {"0.999", "0.99"},
        {"1000000", "1 000 000.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatAmount(A(c.amount)), QString::fromLatin1(c.text)) << c.amount;
}

TEST(FormatAmount, Integers)
{
    EXPECT_EQ(FormatIntAmount(1234567), QStringLiteral("1 234 567"));
    // The sign does not count as a digit when the thousands are grouped.
    EXPECT_EQ(FormatIntAmount(-5000), QStringLiteral("-5 000"));
    EXPECT_EQ(FormatIntAmount(0), QStringLiteral("0"));
    EXPECT_EQ(FormatIntAmount(999), QStringLiteral("999"));
}

TEST(TruncDecimals, CutsNeverRounds)
{
    EXPECT_EQ(TruncDecimals(2, A("12.349")), A("12.34"));
    // Cutting goes toward zero: -1.005 becomes -1.00, where rounding down would give -1.01. The
    // comparison is by value, so -1.00 equals A("-1").
    EXPECT_EQ(TruncDecimals(2, A("-1.005")), A("-1"));
    EXPECT_EQ(TruncDecimals(2, A("100")), A("100"));
    EXPECT_EQ(TruncDecimals(1, A("11.75")), A("11.7"));
    // With no decimals kept, -7.9 gives -7; both rounding and flooring would give -8.
    EXPECT_EQ(TruncDecimals(0, A("-7.9")), A("-7"));
}

TEST(TextHelpers, PaddingDigitsAndNumbers)
{
    EXPECT_EQ(PadLeft("42", "0", 6), QStringLiteral("000042"));
    EXPECT_EQ(PadRight("AB", "-", 4), QStringLiteral("AB--"));
    // A text already longer than the width comes back whole; padding never shortens it.
    EXPECT_EQ(PadLeft("1234567", "0", 6), QStringLiteral("1234567"));
    EXPECT_EQ(PadLeft("7", "ab", 3), QStringLiteral("abab7"));  // the pad once per missing character
    // The minus is dropped with the blanks and letters while the point stays, so the result no
    // longer tells a negative amount from a positive one.
    EXPECT_EQ(DigitsOnly(" -1 234.50 DA"), QStringLiteral("1234.50"));
    // Blanks around the number are accepted, as are an exponent and a missing leading zero.
    for (const char *yes : {"12", " 12.5 ", "-3", "1e5", ".5"})
        EXPECT_TRUE(IsNumeric(QString::fromLatin1(yes))) << yes;
    // A blank inside the number is refused, so text grouped by FormatAmount, such as "1 234.00",
    // does not count as numeric. An exponent needs its digits: "1e5" passes, "0E" does not.
    for (const char *no : {"", "abc", "1 234", "1,5", "12a", "0E"})
        EXPECT_FALSE(IsNumeric(QString::fromLatin1(no))) << no;
    EXPECT_EQ(YearOfDate(QDate(2024, 2, 29)), 2024);
}

TEST(Dates, ReadAndPrintedAsDayMonthYear)
{
    EXPECT_EQ(DateToStr(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
    // The seconds are dropped, not rounded: 07:05:59 stays 07:05.
    EXPECT_EQ(TimeToStr(QTime(7, 5, 59)), QStringLiteral("07:05"));
    EXPECT_EQ(StrToDate("05/03/2026"), QDate(2026, 3, 5));
    // A day the month does not have gives an invalid date; it is not carried over into March.
    EXPECT_FALSE(StrToDate("31/02/2026").isValid());
    EXPECT_FALSE(StrToDate("2026-03-05").isValid());
}

TEST(PeriodCaption, DayMonthOrPeriod)
{
    EXPECT_EQ(PeriodCaption(QDate(2026, 5, 4), QDate(2026, 5, 4)), QStringLiteral("JOURNEE DU 04/05/2026"));
    // The doubled blanks, and the spaced letters of M A R S below, belong to the expected caption
    // and are compared exactly.
    EXPECT_EQ(PeriodCaption(QDate(2025, 2, 1), QDate(2025, 2, 28)), QStringLiteral("MOIS DE  FEVRIER  2025"));
    EXPECT_EQ(PeriodCaption(QDate(2026, 3, 1), QDate(2026, 3, 31)), QStringLiteral("MOIS DE  M A R S  2026"));
    // A quarter is a period, not its first month.
    EXPECT_EQ(PeriodCaption(QDate(2026, 1, 1), QDate(2026, 3, 31)),
              QStringLiteral("PERIODE DU 01/01/2026  AU 31/03/2026"));
    // The month's last day, in a leap year.
    EXPECT_EQ(PeriodCaption(QDate(2024, 2, 1), QDate(2024, 2, 28)),
              QStringLiteral("PERIODE DU 01/02/2024  AU 28/02/2024"));
    EXPECT_EQ(PeriodCaption(QDate(2024, 2, 1), QDate(2024, 2, 29)), QStringLiteral("MOIS DE  FEVRIER  2024"));
    // The same month of another year is not a month.
    EXPECT_EQ(PeriodCaption(QDate(2025, 1, 1), QDate(2026, 1, 31)),
              QStringLiteral("PERIODE DU 01/01/2025  AU 31/01/2026"));
}

TEST(AmountInWords, Examples)
{
    // Zero gives an empty text and the sign is not written, so -80 reads like 80. "de" stands
    // before Dinars only when nothing follows the millions: 2000000 has it, 2500000 does not.
    // Centimes are cut to two digits, yet a fraction too small to show still gets its words: 1.001
    // ends in "et 00 Cts".
    struct Case { const char *amount; const char *words; } cases[] = {
        {"0", ""},
        {"1", "Un Dinars"},
        {"80", "Quatre Vingt Dinars"},
        {"100", "Cent Dinars"},
        {"1000", "Mille Dinars"},
        {"1500", "Mille Cinq Cent Dinars"},
        {"21001", "Vingt et Un Mille Un Dinars"},
        {"1000000", "Un Million de Dinars"},
        {"2000000", "Deux Millions de Dinars"},
        {"2500000", "Deux Millions Cinq Cent Mille Dinars"},
        {"1.05", "Un Dinars et 05 Cts"},
        {"0.5", "50 Cts"},
        {"3000000.5", "Trois Millions de Dinars et 50 Cts"},
        {"1001000", "Un Million  Mille Dinars"},
        {"-80", "Quatre Vingt Dinars"},
        {"0.999", "99 Cts"},
        {"999999999.99", "Neuf Cent Quatre Vingt Dix Neuf Millions Neuf Cent Quatre Vingt Dix Neuf Mille "
                         "Neuf Cent Quatre Vingt Dix Neuf Dinars et 99 Cts"},
        {"1.001", "Un Dinars et 00 Cts"},
        {"0.001", "00 Cts"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AmountInWords(A(c.amount)), QString::fromLatin1(c.words)) << c.amount;
}

TEST(AmountInWords, RefusesOneBillionAndAbove)
{
    // The limit applies to the size of the amount whatever its sign, and decimals do not change
    // it.
    for (const char *tooLarge : {"1000000000", "-1000000000", "1234567890.5"}) {
        // A try block is used instead of EXPECT_THROW because the message of the exception is
        // checked too.
        try {
            AmountInWords(A(tooLarge));
            ADD_FAILURE() << tooLarge << " was written in words";
        } catch (const std::out_of_range &e) {
            // The user is told which amount and why, not shown wrong words.
            const QString told = QString::fromUtf8(e.what());
            EXPECT_TRUE(told.contains(QStringLiteral("trop grand"))) << told.toStdString();
            // The amount must appear as FormatAmount writes it, here for instance "1 234 567
            // 890.50", so changing that format changes this message as well.
            EXPECT_TRUE(told.contains(FormatAmount(A(tooLarge)))) << told.toStdString();
        }
    }
    // The largest amount it writes.
    EXPECT_FALSE(AmountInWords(A("999999999")).isEmpty());
}

TEST(HundredsToWords, TensAndHundreds)
{
    // Round hundreds keep a trailing blank ("Cent ", "Deux Cent ") while 280 ends without one.
    // Code that joins these words must allow for it: AmountInWords gives "Cent Dinars" with a
    // single blank.
    struct Case { const char *n; const char *words; } cases[] = {
        {"0", ""}, {"1", "Un"}, {"16", "Seize"}, {"17", "Dix Sept"}, {"21", "Vingt et Un"},
        {"22", "Vingt Deux"}, {"69", "Soixante Neuf"}, {"70", "Soixante Dix"}, {"71", "Soixante et Onze"},
        {"72", "Soixante Douze"}, {"79", "Soixante Dix Neuf"}, {"80", "Quatre Vingt"},
        {"81", "Quatre Vingt ET Un"}, {"85", "Quatre Vingt Cinq"}, {"90", "Quatre Vingt Dix"},
        {"91", "Quatre Vingt et Onze"}, {"99", "Quatre Vingt Dix Neuf"}, {"100", "Cent "},
        {"101", "Cent Un"}, {"200", "Deux Cent "}, {"280", "Deux Cent Quatre Vingt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HundredsToWords(QString::fromLatin1(c.n)), QString::fromLatin1(c.words)) << c.n;
}

// The stamp formula and its decimals are globals, so they are reset on both sides of a test;
// otherwise a formula set by one test would still be in force in the next.
class FormulaTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }
};

TEST_F(FormulaTest, Evaluator)
{
    // HT is 1000 and TVA is 170 in these cases, so TTC is 1170 and one percent of it is 11.70.
    // Names may be in lower case.
    const auto eval = [](const char *f) { return EvalFormula(QString::fromLatin1(f), A("1000"), A("170")); };
    EXPECT_EQ(eval("(HT+TVA)*0.01"), QStringLiteral("11.70"));
    EXPECT_EQ(eval("ttc * 0.01"), QStringLiteral("11.70"));
    // Division by zero is answered with the text "E", not with an exception, so callers must look
    // for it before reading the result as a number.
    EXPECT_EQ(eval("HT/0"), QStringLiteral("E"));
    // An unknown name counts as zero and is not an error, so a misspelt name does not give "E".
    EXPECT_EQ(eval("ABC"), QStringLiteral("0.00"));
    EXPECT_EQ(eval("2*3-1"), QStringLiteral("5.00"));
    EXPECT_EQ(eval("8/2*2"), QStringLiteral("8.00"));   // left to right
    // Division binds tighter than minus: 8/4 is 2, then 2-2 is 0. Plain left to right would give
    // -1.50.
    EXPECT_EQ(eval("2-8/4"), QStringLiteral("0.00"));
    EXPECT_EQ(eval("-5+2"), QStringLiteral("-3.00"));
    // A minus right after an operator is read as the sign of the next number.
    EXPECT_EQ(eval("2*-3"), QStringLiteral("-6.00"));
    EXPECT_EQ(eval("((2+3)*(4-1))"), QStringLiteral("15.00"));
    EXPECT_EQ(eval("1/3*3"), QStringLiteral("0.99"));   // every step keeps two decimals
    // The evaluator rounds where FormatAmount cuts: 12.3456 becomes 12.35, not 12.34.
    EXPECT_EQ(EvalFormula(QStringLiteral("HT*0.01"), A("1234.56"), Amount()), QStringLiteral("12.35"));
}

TEST_F(FormulaTest, MalformedInputAnswersEAndNeverLoops)
{
    // The list covers missing operands, unbalanced or empty brackets, a number with two points and
    // an empty text. "2**3" fails although "2*-3" is valid, because only a minus may follow
    // another operator here.
    for (const char *bad : {"HT-", "*5", "5*", ")(", "2**3", "5/", "1.2.3+1", "(", "", "()"})
        EXPECT_EQ(EvalFormula(QString::fromLatin1(bad), A("100"), Amount()), QStringLiteral("E")) << bad;
}

TEST_F(FormulaTest, StampDutyCutsAndNeverNegative)
{
    EXPECT_EQ(StampDuty(A("1000"), A("190")), Amount());  // no formula: no stamp
    StampFormula = "11.75";
    // One decimal is kept by cutting: 11.75 gives 11.7, where rounding would give 11.8.
    StampDecimals = 1;
    EXPECT_EQ(StampDuty(A("1000"), A("190")), A("11.7"));
    StampFormula = "HT*0.01";
    StampDecimals = 2;
    // One percent of -500 is -5.00, which is replaced by zero.
    EXPECT_EQ(StampDuty(A("-500"), Amount()), Amount());
    // The evaluator has already rounded 12.3456 to 12.35, so the cut to two decimals has nothing
    // left to remove.
    EXPECT_EQ(StampDuty(A("1234.56"), Amount()), A("12.35"));
}

namespace {
// Resets the globals within the life of the window fixture: after its SetUp and before its
// TearDown.
class StampMessageTest : public test::WindowTest {
protected:
    void SetUp() override
    {
        test::WindowTest::SetUp();
        ResetGlobals();
    }
    void TearDown() override
    {
        ResetGlobals();
        test::WindowTest::TearDown();
    }
};
} // namespace

TEST_F(StampMessageTest, AFormulaThatCannotBeComputedGivesNoStampAndIsToldAfterTheAction)
{
    const QString told = QStringLiteral("La formule de calcul du timbre est incorrecte ! \rVeuillez la revoir SVP");
    // The ground floor shows nothing while it computes: it notes.
    for (const char *bad : {"HT/0", "HT-", "TTC*"}) {
        // Three failures are noted before any action runs, so the single message expected below
        // also shows that they are not told one by one.
        StampFormula = QString::fromLatin1(bad);
        EXPECT_EQ(StampDuty(A("1000"), Amount()), Amount()) << bad;
    }
    // No box may have opened during the computations themselves.
    EXPECT_TRUE(Modal::history().isEmpty());
    // The user's action tells it once, in the platform's box, when it has ended.
    Modal::answer(test::pressButton(QStringLiteral("OK")));
    // The command does nothing, so the box can only come from the failures noted earlier. Its
    // answer is queued beforehand because the box opens while RunCommand is running.
    EXPECT_TRUE(RunCommand([] {}));
    EXPECT_EQ(test::shownMessages(), QStringList({told}));
    EXPECT_EQ(Modal::history().last().name, QStringLiteral("SystemErrorBox"));
    // A second action stays silent: telling the failure used up the note.
    EXPECT_TRUE(RunCommand([] {}));
    EXPECT_EQ(test::shownMessages().size(), 1);
}

// The French formats hold whatever the environment asks: a French default locale would
// otherwise write and read "1,5".
TEST(ProcessFormats, DecimalPointWhateverTheLocale)
{
    // Both defaults are set to the comma first, so the point seen below must come from
    // SetFrenchFormats. Qt and the C library keep separate settings, which is why QLocale and
    // snprintf are both checked.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");  // where the machine has it
    SetFrenchFormats();
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1234.50"));
    bool ok = true;
    QLocale().toDouble(QStringLiteral("1,5"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(QLocale().toDouble(QStringLiteral("1.5"), &ok), 1.5);
    EXPECT_TRUE(ok);
    char buffer[32];
    // printf formatting rounds to 12.35 and pads to ten characters with five blanks.
    std::snprintf(buffer, sizeof buffer, "%10.2f", 12.345);
    EXPECT_STREQ(buffer, "     12.35");
    EXPECT_EQ(FormatAmount(A("1234.5")), QStringLiteral("1 234.50"));
    EXPECT_EQ(DateToStr(QDate(2026, 1, 9)), QStringLiteral("09/01/2026"));
}

namespace {
class FormPositions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGlobals();
        // Set after the reset, so that the reset cannot undo it; positions are then written to the
        // temporary folder.
        IniFileName = dir.path() + QStringLiteral("/Tarvik.INI");
    }
    void TearDown() override { ResetGlobals(); }
    // Each test gets a new fixture and so an empty folder, which is removed when the fixture is
    // destroyed.
    QTemporaryDir dir;
};
} // namespace

TEST_F(FormPositions, KeptPerWindowNameInTheConfiguration)
{
    QWidget saved;
    // The object name is the section under which the position is saved.
    saved.setObjectName(QStringLiteral("frmListClient"));
    saved.move(30, 40);
    saved.resize(300, 200);
    SaveFormPosition(&saved);
    // The values are read directly and not through RestoreFormPosition, because two keys swapped
    // in both saving and restoring would cancel out. TOP is the y of 40 and LEFT the x of 30.
    IniFile ini(IniFileName);
    EXPECT_EQ(ini.readInteger("frmListClient", "TOP"), 40);
    EXPECT_EQ(ini.readInteger("frmListClient", "LEFT"), 30);
    EXPECT_EQ(ini.readInteger("frmListClient", "WIDTH"), 300);
    EXPECT_EQ(ini.readInteger("frmListClient", "HEIGHT"), 200);

    // Each window starts at (1, 2) and 100 x 100 and gets what its section holds.
    auto restored = [](QWidget &w, const char *name) {
        w.setObjectName(QString::fromLatin1(name));
        w.move(1, 2);
        // setFixedSize makes the minimum and maximum equal; such a window starts with its own
        // size.
        if (w.minimumSize() != w.maximumSize())
            w.resize(100, 100);
        RestoreFormPosition(&w);
        return QRect(w.pos(), w.size());
    };
    QWidget sizable;
    EXPECT_EQ(restored(sizable, "frmListClient"), QRect(30, 40, 300, 200));
    // A dialog of fixed size takes its place back but keeps its size.
    QDialog fixed;
    fixed.setFixedSize(150, 90);
    // It uses the section saved above, which holds 300 x 200, so the size is present and
    // deliberately not applied.
    EXPECT_EQ(restored(fixed, "frmListClient"), QRect(30, 40, 150, 90));
    // A window never saved stays where and as it is.
    QWidget fresh;
    EXPECT_EQ(restored(fresh, "frmQte"), QRect(1, 2, 100, 100));
}

TEST(EditControlColours, DirectInputChildrenFollowTheFlagAndTheirOwnState)
{
    ResetGlobals();
    // The colour number holds blue in its high byte and red in its low one: 6217213 is 0x5EDDFD,
    // that is red 253, green 221 and blue 94.
    EditColor = TColorToQColor(6217213);
    QWidget panel;
    auto *line = new QLineEdit(&panel);
    auto *disabledLine = new QLineEdit(&panel);
    disabledLine->setEnabled(false);
    auto *number = new TNimraNumEdit(&panel);
    auto *combo = new QComboBox(&panel);
    auto *memo = new QPlainTextEdit(&panel);
    auto *label = new QLabel(QStringLiteral("Nom"), &panel);
    auto *inner = new QWidget(&panel);
    auto *nested = new QLineEdit(inner);
    // The colours are noted before the call, so the checks do not depend on the theme of the
    // machine.
    const QColor labelBefore = label->palette().color(QPalette::Window);
    const QColor nestedBefore = nested->palette().color(QPalette::Base);
    // Reads the Active group explicitly, so the result does not depend on whether the widget is
    // enabled at that moment.
    auto base = [](QWidget *w) { return w->palette().color(QPalette::Active, QPalette::Base); };

    ColorEditControls(&panel, true);
    EXPECT_EQ(base(line), QColor(253, 221, 94));
    EXPECT_EQ(base(number), QColor(253, 221, 94));
    EXPECT_EQ(base(combo), QColor(253, 221, 94));
    EXPECT_EQ(base(memo), QColor(253, 221, 94));
    // A disabled box is grey even when the flag asks for the edit colour.
    EXPECT_EQ(base(disabledLine), QColor(0xDF, 0xDF, 0xDF));
    EXPECT_EQ(label->palette().color(QPalette::Window), labelBefore);
    EXPECT_EQ(nested->palette().color(QPalette::Base), nestedBefore);  // not a direct child

    ColorEditControls(&panel, false);
    for (QWidget *w : {static_cast<QWidget *>(line), static_cast<QWidget *>(number), static_cast<QWidget *>(combo),
                       static_cast<QWidget *>(memo)})
        EXPECT_EQ(base(w), QColor(0xDF, 0xDF, 0xDF)) << w->metaObject()->className();

    // The panel locked for browsing: its values and captions read as plainly as when it
    // is open for input; a box disabled on its own stays greyed.
    panel.setEnabled(false);
    const QPalette app = QApplication::palette();
    // Qt draws the children of a disabled panel with the Disabled group, so that group must carry
    // the application's Active text colour. ColorEditControls is not called again after the panel
    // is locked.
    for (QWidget *w : {static_cast<QWidget *>(line), static_cast<QWidget *>(number), static_cast<QWidget *>(memo)})
        EXPECT_EQ(w->palette().color(QPalette::Disabled, QPalette::Text), app.color(QPalette::Active, QPalette::Text))
            << w->metaObject()->className();
    EXPECT_EQ(label->palette().color(QPalette::Disabled, QPalette::WindowText),
              app.color(QPalette::Active, QPalette::WindowText));
    // This box was disabled by its own setEnabled call, not through the panel, and keeps the
    // application's disabled text colour.
    EXPECT_EQ(disabledLine->palette().color(QPalette::Disabled, QPalette::Text),
              app.color(QPalette::Disabled, QPalette::Text));
    ResetGlobals();
}

TEST(AverageCharSize, WidthIsTheMeanOfTheLettersAndHeightTheTextHeight)
{
    // In a fixed-pitch font every letter has the same width: the mean is that width.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A size in pixels does not vary with the screen resolution, as one in points would.
    mono.setPixelSize(13);
    const QFontMetrics fm(mono);
    // The system may offer a proportional font as its fixed one. A narrow and a wide letter then
    // differ, and the width of M would not be the mean.
    if (fm.horizontalAdvance(u'i') != fm.horizontalAdvance(u'W'))
        GTEST_SKIP() << "no fixed-pitch font installed";
    // The division cuts: a letter 7.8 pixels wide gives 7.
    EXPECT_EQ(AverageCharSize(fm), QSize(int(QFontMetricsF(mono).horizontalAdvance(u'M')), fm.height()));
}
