// The numeric edit box driven by keys: text, caret and beeps after scripts of keystrokes,
// the clipboard, the range check on leaving, and the typed accessors.
#include "controls/NimraNumEdit.h"
#include "forms/BaseForm.h"
#include "ui/Beep.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A script: characters are typed; {BS} {DEL} {HOME} {END} {LEFT} {RIGHT} {ALL} press keys;
// {PASTE:text} puts text on the clipboard and presses Ctrl+V; {SEL:start,length} selects.
void play(TNimraNumEdit *box, const QString &script)
{
    // Each brace in a script must be closed, because i jumps to the closing brace and ++i then
    // goes on with the character after it. Braces are therefore never typed as text.
    for (int i = 0; i < script.size(); ++i) {
        if (script[i] == u'{') {
            const int end = int(script.indexOf(u'}', i));
            const QString token = script.mid(i + 1, end - i - 1);
            i = end;
            if (token == u"BS") QTest::keyClick(box, Qt::Key_Backspace);
            else if (token == u"DEL") QTest::keyClick(box, Qt::Key_Delete);
            else if (token == u"HOME") QTest::keyClick(box, Qt::Key_Home);
            else if (token == u"END") QTest::keyClick(box, Qt::Key_End);
            else if (token == u"LEFT") QTest::keyClick(box, Qt::Key_Left);
            else if (token == u"RIGHT") QTest::keyClick(box, Qt::Key_Right);
            else if (token == u"ALL") QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            else if (token.startsWith(u"SEL:")) {
                // mid(4) drops "SEL:", so {SEL:2,3} selects the three characters from position 2
                // on. Positions count the group blanks and the separator too.
                const QStringList parts = token.mid(4).split(u',');
                box->setSelection(parts.value(0).toInt(), parts.value(1).toInt());
            } else if (token.startsWith(u"PASTE:")) {
                // The text goes through the real clipboard and Ctrl+V, so the box's own paste
                // handling is what gets tested. Whatever the clipboard held before is lost, and
                // the new text stays there after the script.
                QGuiApplication::clipboard()->setText(token.mid(6));
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            } else ADD_FAILURE() << "unknown token " << token.toStdString();
        } else {
            // This overload of keyClick takes a char, so a script can type Latin-1 characters
            // only.
            QTest::keyClick(box, script[i].toLatin1());
        }
    }
}

// One row of the table below: the state of the box before the script, the script, and what must be
// seen after it.
struct KeyCase {
    const char *name;
    TNumberFormat format;
    // With 2, both places are always present and get overwritten or set back to 0. With 0 the
    // separator is refused, and with -1 it may be typed and the number of places is free.
    int decimals;
    const char *start;  // text before the script
    int caret;          // caret before the script
    const char *script;
    const char *text;   // text after
    int caretAfter;
    // Beeps made by the script alone, taken as a difference in the test.
    int beeps;
};

class KeyScripts : public ::testing::TestWithParam<KeyCase> {};

// Plays one row on a fresh box. The box is never shown or focused: keyClick sends its events
// straight to the widget, so the caret and selection come from the row and not from the select-all
// that entering a box does.
TEST_P(KeyScripts, TextCaretAndBeeps)
{
    const KeyCase &c = GetParam();
    TNimraNumEdit box;
    // The format and the decimals come before the text because changing either rewrites the text
    // already in the box. The caret comes last because setText moves it to the end.
    box.setNumberFormat(c.format);
    box.setDecimals(c.decimals);
    box.setText(QString::fromUtf8(c.start));
    box.setCursorPosition(c.caret);
    // BeepCount keeps running across tests, so only the difference from this point says anything
    // about the script.
    const int beeps = BeepCount();
    play(&box, QString::fromUtf8(c.script));
    EXPECT_EQ(box.text().toStdString(), c.text);
    EXPECT_EQ(box.cursorPosition(), c.caretAfter);
    EXPECT_EQ(BeepCount() - beeps, c.beeps);
}

using F = TNumberFormat;

// Three rows traced. "0.00" with the caret at 2 and keys 123: 1 gives "0.10", 2 gives "0.12", and
// 3 finds no place left and beeps. "125" with free decimals, the caret at 1 and keys .5: the
// separator goes to the end as "125.", then 5 gives "125.5". "0E0" with keys 5E3-: 5 replaces the
// mantissa's 0, E steps into the exponent, 3 replaces its 0, and the minus there turns "5E3" into
// "5E-3". The row names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    NumEdit, KeyScripts,
    ::testing::Values(
        KeyCase{"DigitAfterLastDecimalBeeps", F::Standard, 2, "1.25", 4, "7", "1.25", 4, 1},
        KeyCase{"DigitAfterSeparatorOverwrites", F::Standard, 2, "1.25", 2, "7", "1.75", 3, 0},
        KeyCase{"DigitsFillTheDecimalsThenBeep", F::Standard, 2, "0.00", 2, "123", "0.12", 4, 1},
        KeyCase{"BackspaceLeavesTrailingZero", F::Standard, 2, "1.25", 4, "{BS}", "1.20", 3, 0},
        KeyCase{"BackspaceTwiceInDecimals", F::Standard, 2, "1.25", 4, "{BS}{BS}", "1.00", 2, 0},
        KeyCase{"BackspaceOnOnlyIntegerDigit", F::Standard, 2, "5.00", 1, "{BS}", "0.00", 1, 0},
        KeyCase{"BackspaceAfterGroupBlank", F::Thousands, 2, "1 234.00", 2, "{BS}", "234.00", 0, 0},
        KeyCase{"BackspaceOnSeparatorTakesDigitBefore", F::Standard, -1, "12.5", 3, "{BS}", "1.5", 1, 0},
        KeyCase{"DeleteOnSeparatorTakesDecimal", F::Standard, 2, "12.50", 2, "{DEL}", "12.00", 3, 0},
        KeyCase{"BackspaceRemovesSign", F::Standard, 0, "-5", 1, "{BS}", "5", 0, 0},
        KeyCase{"MinusTogglesSignKeepingCaret", F::Standard, 2, "12.50", 1, "-", "-12.50", 2, 0},
        KeyCase{"MinusTwiceGivesBack", F::Standard, 2, "12.50", 1, "--", "12.50", 1, 0},
        KeyCase{"MinusAtEnd", F::Thousands, 0, "1 234", 5, "-", "-1 234", 6, 0},
        KeyCase{"SeparatorJumpsAfterExisting", F::Standard, 2, "12.50", 0, ".", "12.50", 3, 0},
        KeyCase{"SeparatorRefusedWithoutDecimals", F::Standard, 0, "12", 2, ".", "12", 2, 1},
        KeyCase{"FreeSeparatorGoesToTheEnd", F::Standard, -1, "125", 1, ".5", "125.5", 5, 0},
        KeyCase{"SelectAllThenDigit", F::Thousands, 2, "1 234.56", 3, "{ALL}7", "7.00", 1, 0},
        KeyCase{"IntegerDigitsBeforeDecimals", F::Standard, 2, "0.00", 1, "12", "12.00", 2, 0},
        KeyCase{"LeadingZeroReplacedAfterSign", F::Standard, 2, "-0.00", 2, "3", "-3.00", 2, 0},
        KeyCase{"PasteTypesAndBeepsOnce", F::Standard, 0, "0", 1, "{ALL}{PASTE:12a}", "12", 2, 1},
        KeyCase{"SpaceBeeps", F::Thousands, 0, "12", 2, " ", "12", 2, 1},
        KeyCase{"GroupsWhileTyping", F::Thousands, 0, "0", 1, "1234567", "1 234 567", 9, 0},
        KeyCase{"GroupsWhileTypingBeforeDecimals", F::Thousands, 2, "0.00", 1, "1234", "1 234.00", 5, 0},
        KeyCase{"GroupsFollowDeletion", F::Thousands, 0, "1 234", 5, "{BS}", "123", 3, 0},
        // The exponent letter only where exponents are shown.
        KeyCase{"ExponentRefusedInStandard", F::Standard, 2, "0.00", 1, "E", "0.00", 1, 1},
        KeyCase{"ExponentRefusedInThousands", F::Thousands, -1, "12", 2, "e", "12", 2, 1},
        KeyCase{"ScientificExponent", F::Scientific, -1, "0E0", 1, "5E3-", "5E-3", 4, 0},
        KeyCase{"ExponentBeyondRangeBeeps", F::Scientific, -1, "5E493", 5, "3", "5E493", 5, 1},
        KeyCase{"ExponentDeletedBackToZero", F::Scientific, -1, "1E5", 3, "{BS}", "1E0", 2, 0},
        KeyCase{"BackspaceLastDecimalInGroups", F::Thousands, 2, "1 234.56", 8, "{BS}", "1 234.50", 7, 0},
        // Three digits selected across a group go one by one; the caret then stands after
        // the typed digit and steps over the blank the regrouping puts beside it.
        KeyCase{"DigitOverSelectionInGroups", F::Thousands, 0, "1 234 567", 0, "{SEL:2,3}9", "19 567", 3, 0},
        KeyCase{"DeleteFirstOfSeveralIntegerDigits", F::Standard, 2, "123.45", 0, "{DEL}", "23.45", 0, 0},
        KeyCase{"DeleteOnlyIntegerDigit", F::Standard, 2, "5.25", 0, "{DEL}", "0.25", 1, 0},
        KeyCase{"MinusAfterExponentTogglesItsSign", F::Scientific, -1, "1E5", 3, "-", "1E-5", 4, 0},
        KeyCase{"FreeSeparatorGoesBeforeTheExponent", F::Scientific, -1, "12E3", 1, ".", "12.E3", 3, 0},
        KeyCase{"DigitReplacesZeroAfterSign", F::Standard, 0, "-0", 2, "5", "-5", 2, 0},
        // "2.3" selected: the separator stays, the decimal deleted becomes a trailing 0.
        KeyCase{"SelectionAcrossTheSeparator", F::Standard, 2, "12.34", 0, "{SEL:1,3}{BS}", "1.40", 1, 0}),
    [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

TEST(NimraNumEdit, NewBoxReadsZero)
{
    TNimraNumEdit box;
    EXPECT_EQ(box.text(), QStringLiteral("0"));
    EXPECT_EQ(box.AsCurrency(), Amount());
    EXPECT_EQ(box.Decimals(), -1);
    EXPECT_EQ(box.NumberFormat(), TNumberFormat::Standard);
    // alignment() also carries the vertical flags, so the horizontal part is masked out before
    // comparing.
    EXPECT_EQ(box.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(box.width(), 100);
    // An empty text and a lone minus sign are states a user passes through while typing, so both
    // read as zero and raise no conversion error.
    box.setText(QString());
    EXPECT_EQ(box.AsCurrency(), Amount());
    box.setText(QStringLiteral("-"));
    EXPECT_EQ(box.AsCurrency(), Amount());
    EXPECT_EQ(box.AsInteger(), 0);
}

TEST(NimraNumEdit, AccessorsReadAndWriteTheText)
{
    TNimraNumEdit box;
    box.setNumberFormat(TNumberFormat::Thousands);
    box.setDecimals(2);
    // A raw amount counts ten-thousandths: 12345678900 / 10000 = 1 234 567.89.
    box.setAsCurrency(Amount::fromRaw(12345678900));  // 1 234 567.89
    EXPECT_EQ(box.text(), QStringLiteral("1 234 567.89"));
    EXPECT_EQ(box.AsCurrency(), Amount::fromRaw(12345678900));
    // The decimals are cut off, not rounded: 1 234 567.89 would round to 1 234 568.
    EXPECT_EQ(box.AsInteger(), 1234567);
    box.setAsInteger(-42);
    EXPECT_EQ(box.text(), QStringLiteral("-42.00"));
    box.setValue(0.1L);
    EXPECT_EQ(box.text(), QStringLiteral("0.10"));
    // The number lives in the text only: more decimals show what the text held.
    box.setAsCurrency(Amount::fromRaw(12345));  // 1.2345 shown as 1.23
    // Writing 1.2345 into a box of two decimals loses the last two digits for good, so reading
    // gives 1.23, raw 12300.
    EXPECT_EQ(box.AsCurrency(), Amount::fromRaw(12300));
    box.setDecimals(3);
    EXPECT_EQ(box.text(), QStringLiteral("1.230"));
    // Changing the format rewrites the text at once and keeps the three decimals, now in the
    // mantissa.
    box.setNumberFormat(TNumberFormat::Scientific);
    EXPECT_EQ(box.text(), QStringLiteral("1.230E0"));
    // A text that is no number raises the conversion error to the reader.
    box.setText(QStringLiteral("1x"));
    // setText took the text without complaint; the error comes only when the value is read.
    EXPECT_THROW(box.AsCurrency(), ConversionError);
}

// Backspace on the exponent's last digit after a sign leaves "1E-" in the box, while without a
// sign "1E5" falls back to "1E0". The unfinished form must still be readable, and counts as
// exponent 0: 1E- is 1.
TEST(NimraNumEdit, IncompleteExponentReadsAsNone)
{
    TNimraNumEdit box;
    box.setNumberFormat(TNumberFormat::Scientific);
    box.setText(QStringLiteral("1E-5"));
    box.setCursorPosition(4);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("1E-"));
    EXPECT_EQ(box.AsCurrency(), Amount(1));
}

TEST(NimraNumEdit, DecimalsAreClamped)
{
    TNimraNumEdit box;
    box.setDecimals(20);
    EXPECT_EQ(box.Decimals(), 14);
    box.setDecimals(-5);
    EXPECT_EQ(box.Decimals(), -1);
    // The maximum length also limits the decimals: "0.000" already fills five characters, so 4 is
    // lowered to 3.
    box.setMaxLength(5);
    box.setDecimals(4);
    EXPECT_EQ(box.Decimals(), 3);
}

// Each setter compares with the other bound and drops a value that would cross it. Both bounds
// start at 0, so a positive range has to be set with the maximum first.
TEST(NimraNumEdit, RangeSettersKeepMinBelowMax)
{
    TNimraNumEdit box;
    box.setMinValue(Amount(5));  // above MaxValue 0: ignored
    EXPECT_EQ(box.MinValue(), Amount());
    box.setMaxValue(Amount(100));
    box.setMinValue(Amount(5));
    EXPECT_EQ(box.MinValue(), Amount(5));
    box.setMaxValue(Amount(1));  // below MinValue: ignored
    EXPECT_EQ(box.MaxValue(), Amount(100));
}

TEST(NimraNumEdit, CopyLeavesOutGroupBlanks)
{
    TNimraNumEdit box;
    box.setNumberFormat(TNumberFormat::Thousands);
    box.setDecimals(2);
    box.setText(QStringLiteral("1 234.50"));
    box.setCursorPosition(2);
    // The caret alone selects nothing, yet Ctrl+C still writes to the clipboard.
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0"));  // nothing selected
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1234.50"));
    // Cutting everything does not leave the box empty: with two fixed decimals it falls back to
    // "0.00".
    QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1234.50"));
    EXPECT_EQ(box.text(), QStringLiteral("0.00"));
}

// A read-only box ignores keys silently: digits, a letter and Backspace neither change the text
// nor beep.
TEST(NimraNumEdit, ReadOnlyBoxTakesNoKeys)
{
    TNimraNumEdit box;
    box.setReadOnly(true);
    const int beeps = BeepCount();
    play(&box, QStringLiteral("12x{BS}"));
    EXPECT_EQ(box.text(), QStringLiteral("0"));
    EXPECT_EQ(BeepCount(), beeps);
}

TEST(NimraNumEdit, KeyPressHandlerSeesCharactersFirst)
{
    TNimraNumEdit box;
    box.setDecimals(0);
    QString seen;
    // The handler gets the character by reference before the box acts on it, and setting it to a
    // null character swallows the key. The 9 is thus recorded in seen but never reaches the text.
    // Return arrives as a carriage return, written here as a bar.
    box.OnKeyPress = [&](QChar &k) {
        seen += k == u'\r' ? u'|' : k;
        if (k == u'9')
            k = QChar();  // taken away from the box
    };
    const int beeps = BeepCount();
    play(&box, QStringLiteral("19"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(seen, QStringLiteral("19|"));
    EXPECT_EQ(box.text(), QStringLiteral("1"));
    // Neither the swallowed 9 nor Return counts as a refused key.
    EXPECT_EQ(BeepCount(), beeps);
}

// Leaving the box: a dialog with two boxes, focus moved with Tab.
class NumEditFocus : public ::testing::Test {
protected:
    // Focus is only really given inside a shown, active window, hence the order: show, activate,
    // set the focus, then process the events. If the first box still has no focus, the assertion
    // ends SetUp and the test body is not run. The boxes are children of the dialog, which deletes
    // them.
    void SetUp() override
    {
        dlg.resize(300, 100);
        first = new TNimraNumEdit(&dlg);
        first->setNumberFormat(TNumberFormat::Thousands);
        first->setDecimals(0);
        second = new TNimraNumEdit(&dlg);
        // Moved down so that it does not lie over the first box, which matters for the mouse
        // clicks.
        second->move(0, 40);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        first->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(first->hasFocus());
    }
    QDialog dlg;
    TNimraNumEdit *first = nullptr;
    TNimraNumEdit *second = nullptr;
};

TEST_F(NumEditFocus, EnteringSelectsAllAndLeavingFormats)
{
    EXPECT_EQ(first->selectedText(), QStringLiteral("0"));
    int exits = 0;
    QObject::connect(first, &TNimraNumEdit::Exit, [&] { ++exits; });
    // A lone minus is allowed while editing; leaving the box turns it into a proper number.
    first->setText(QStringLiteral("-"));
    QTest::keyClick(first, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(first->text(), QStringLiteral("0"));
    EXPECT_EQ(exits, 1);  // no range: any value leaves
}

TEST_F(NumEditFocus, MaxValueClampsAndTakesTheFocusBack)
{
    // Setting the maximum alone switches the range check on, with the minimum still 0. While both
    // are 0 no range applies.
    first->setMaxValue(Amount(99999));
    int exits = 0;
    QObject::connect(first, &TNimraNumEdit::Exit, [&] { ++exits; });
    // Entering the box selected its "0", so the first digit replaces it. The range does not hinder
    // typing: 123456 stands in the box although it is above the maximum, until the focus leaves.
    play(first, QStringLiteral("123456"));
    EXPECT_EQ(first->text(), QStringLiteral("123 456"));
    const int beeps = BeepCount();
    QTest::keyClick(first, Qt::Key_Tab);
    // Lets pending focus events run, so the checks see where the focus finally settles.
    QApplication::processEvents();
    EXPECT_EQ(first->text(), QStringLiteral("99 999"));
    EXPECT_EQ(BeepCount() - beeps, 1);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(exits, 0);
    // Below the range (MinValue 0) is corrected too.
    first->setText(QStringLiteral("-5"));
    // The first correction brought the focus back, so Tab leaves from the same box again. -5 goes
    // to the nearest bound, 0.
    QTest::keyClick(first, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(first->text(), QStringLiteral("0"));
    // In range: leaves and fires Exit.
    first->setText(QStringLiteral("500"));
    QTest::keyClick(first, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(second->hasFocus());
    // One in total over the three attempts: the two corrected ones did not fire Exit.
    EXPECT_EQ(exits, 1);
}

// A connected InvalidEntry takes over completely. The receiver here only counts, yet the box keeps
// "11", does not beep and lets the focus go, so any correction is up to the receiver.
TEST_F(NumEditFocus, InvalidEntryHandlerReplacesTheCorrection)
{
    first->setMaxValue(Amount(10));
    int invalid = 0;
    QObject::connect(first, &TNimraNumEdit::InvalidEntry, [&] { ++invalid; });
    first->setText(QStringLiteral("11"));
    const int beeps = BeepCount();
    QTest::keyClick(first, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(invalid, 1);
    EXPECT_EQ(first->text(), QStringLiteral("11"));
    EXPECT_EQ(BeepCount(), beeps);
    EXPECT_TRUE(second->hasFocus());
}

TEST_F(NumEditFocus, MouseClickThatGivesFocusSelectsAll)
{
    second->setText(QStringLiteral("1234"));
    // The point is in the box's own coordinates, halfway across its width of 100. A plain click
    // there would place the caret and select nothing, so the selection must come from gaining the
    // focus.
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
    QApplication::processEvents();
    ASSERT_TRUE(second->hasFocus());
    EXPECT_EQ(second->selectedText(), QStringLiteral("1234"));
    // A second click places the caret.
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
    EXPECT_FALSE(second->hasSelectedText());
}

} // namespace

namespace {

// Enter keeps its meaning for the window: the default button, or the next field.
TEST(NimraNumEditInWindow, EnterGoesToTheWindowWithoutABeep)
{
    // The form must receive Return after the box has seen it. The same key is pressed twice, once
    // with each setting of enterMovesFocus.
    TBaseForm form;
    auto *box = new TNimraNumEdit(&form);
    auto *next = new TNimraNumEdit(&form);
    next->move(0, 40);
    auto *ok = new QPushButton(QStringLiteral("OK"), &form);
    ok->move(0, 80);
    ok->setDefault(true);
    int oks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
    form.show();
    box->setFocus();
    const int beeps = BeepCount();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(oks, 1);
    // From here on Return moves to the next field and no longer presses the default button, so the
    // click count stays at 1.
    form.Behaviour->enterMovesFocus = true;
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(oks, 1);
    // The form's own focusWidget is asked, which does not depend on the form being the active
    // window.
    EXPECT_EQ(form.focusWidget(), next);
    EXPECT_EQ(BeepCount(), beeps);
}

} // namespace
