/*
 * Keeps a line edit's text a well-formed decimal number while the user types, and converts that
 * text to and from numeric types. Typed characters, pasted text and input-method text pass one at
 * a time through typeChar, which edits through replaceRange; removals go through deleteChar or
 * deleteSelection. The value itself is not stored: number() parses the text on each call and
 * setNumber writes it back through formatted(). Releasing a key may move the digit groups, and
 * losing the focus reformats the text before the range is checked.
 */
#include "controls/NimraNumEdit.h"
#include "kernel/Later.h"

#include "ui/Beep.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace {

constexpr QChar DecimalSeparator = u'.';

bool isGroupSeparator(QChar c)
{
    return c == u' ' || c == QChar(0xA0);
}

QString withoutGroups(QString s)
{
    s.remove(u' ');
    s.remove(QChar(0xA0));
    return s;
}

} // namespace

TNimraNumEdit::TNimraNumEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAcceptDrops(false);  // a drop would bypass the keystroke filter
    resize(100, sizeHint().height());
    // Starts with the text of zero, so the rule for a leading 0 in typeChar applies from the first
    // digit typed.
    setText(formatted(DecimalNumber()));
}

void TNimraNumEdit::setIntegerDigits(int digits)
{
    m_integerDigits = std::max(digits, 0);
    keepWidestShown();
    updateGeometry();
}

void TNimraNumEdit::keepWidestShown()
{
    // The minimum width depends on the digit limit, the decimals, the format and the font, so the
    // setters of the first three and changeEvent call this again.
    if (m_integerDigits > 0)
        setMinimumWidth(minimumSizeHint().width());
}

void TNimraNumEdit::changeEvent(QEvent *e)
{
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        keepWidestShown();
}

QString TNimraNumEdit::WidestText() const
{
    if (m_integerDigits <= 0)
        return {};
    DecimalNumber widest;
    widest.negative = true;
    // With 3 whole digits and 2 decimals this is 99999 with exponent 3, so -999.99. Free decimals
    // (-1) count as none.
    widest.digits = QByteArray(m_integerDigits + std::max(m_decimals, 0), '9');
    widest.exponent = m_integerDigits;
    return formatted(widest);
}

// The width the box needs to show its largest number whole: the text, its margins, the
// two pixels a line edit keeps on each side and the frame, as the style counts them.
int TNimraNumEdit::widestWidth() const
{
    const QString widest = WidestText();
    if (widest.isEmpty())
        return 0;
    const QMargins tm = textMargins();
    const int inner = fontMetrics().horizontalAdvance(widest) + 2 * 2 + tm.left() + tm.right() + 1;
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(inner, fontMetrics().height()), this).width();
}

QSize TNimraNumEdit::sizeHint() const
{
    QSize hint = QLineEdit::sizeHint();
    if (m_integerDigits > 0)
        hint.setWidth(widestWidth());
    return hint;
}

QSize TNimraNumEdit::minimumSizeHint() const
{
    QSize hint = QLineEdit::minimumSizeHint();
    // widestWidth is 0 without a digit limit, and the base class's width then stands.
    hint.setWidth(std::max(hint.width(), widestWidth()));
    return hint;
}

bool TNimraNumEdit::isScientific() const
{
    return m_format == TNumberFormat::Scientific || m_format == TNumberFormat::Engineering;
}

QString TNimraNumEdit::formatted(const DecimalNumber &v) const
{
    return FormatNumEditValue(v, m_format, m_decimals);
}

DecimalNumber TNimraNumEdit::number() const
{
    // An empty text or a lone minus reads as zero, and 1E as 1, so these half-typed texts do not
    // throw.
    if (auto v = ReadNumEditText(text()))
        return *v;
    throw ConversionError(text());
}

void TNimraNumEdit::setNumber(const DecimalNumber &v)
{
    const QString t = formatted(v);
    // An equal text is left alone, since setText would move the caret to the end and drop the
    // selection.
    if (t != text())
        setText(t);
}

Amount TNimraNumEdit::AsCurrency() const
{
    // Two failures end in the same exception: a text that is no number, and a number too large for
    // an Amount.
    if (auto a = number().toAmount())
        return *a;
    throw ConversionError(text());
}

void TNimraNumEdit::setAsCurrency(Amount v)
{
    setNumber(DecimalNumber::fromAmount(v));
}

long long TNimraNumEdit::AsInteger() const
{
    // The decimals are cut, not rounded: 12.9 gives 12 and -12.9 gives -12.
    if (auto i = number().truncated())
        return *i;
    throw ConversionError(text());
}

void TNimraNumEdit::setAsInteger(long long v)
{
    setNumber(DecimalNumber::fromInteger(v));
}

long double TNimraNumEdit::Value() const
{
    return number().toLongDouble();
}

void TNimraNumEdit::setValue(long double v)
{
    setNumber(DecimalNumber::fromLongDouble(v));
}

void TNimraNumEdit::reformat()
{
    // Parsing and formatting again rounds to the decimals in force; an unreadable text stays as it
    // is.
    if (auto v = ReadNumEditText(text()))
        setNumber(*v);
}

void TNimraNumEdit::setDecimals(int decimals)
{
    if (decimals == m_decimals)
        return;
    decimals = std::clamp(decimals, -1, 14);
    // Two characters stay free for a digit and the separator: a limit of 6 leaves at most 4
    // decimals, as in 0.1234.
    if (MaxLength() > 0 && MaxLength() - 2 < decimals)
        decimals = std::max(MaxLength() - 2, -1);
    m_decimals = decimals;
    reformat();
    keepWidestShown();
}

void TNimraNumEdit::setNumberFormat(TNumberFormat format)
{
    m_format = format;
    reformat();
    keepWidestShown();
}

void TNimraNumEdit::setMinValue(Amount v)
{
    if (v == m_min || v > m_max)
        return;
    m_min = v;
}

void TNimraNumEdit::setMaxValue(Amount v)
{
    if (v == m_max || v < m_min)
        return;
    m_max = v;
}

int TNimraNumEdit::MaxLength() const
{
    const int m = maxLength();
    // 32767 is QLineEdit's default limit and is reported as 0; setMaxLength maps it the other way.
    return m >= 32767 ? 0 : m;
}

void TNimraNumEdit::setMaxLength(int length)
{
    QLineEdit::setMaxLength(length <= 0 ? 32767 : length);
}

int TNimraNumEdit::caretPos() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TNimraNumEdit::setTextAndCaret(const QString &t, int caret)
{
    if (t != text())
        setText(t);
    // setText leaves the caret at the end, so it is placed afterwards. The clamp is needed because
    // callers compute the position without checking it against the new text.
    setCursorPosition(std::clamp(caret, 0, int(t.size())));
}

void TNimraNumEdit::replaceRange(int start, int length, const QString &with, int caret)
{
    QString t = text();
    // Only a change that lengthens the text can be refused, so a text at its limit can still be
    // shortened or overwritten.
    if (with.size() > length && MaxLength() > 0 && t.size() - length + with.size() > MaxLength()) {
        MessageBeep();
        return;
    }
    t.replace(start, length, with);
    setTextAndCaret(t, caret);
}

// The keystroke filter: keeps the text a well-formed number while it is typed.
void TNimraNumEdit::typeChar(QChar ch)
{
    if (isReadOnly())
        return;
    const bool digit = ch >= u'0' && ch <= u'9';
    const bool exponent = ch == u'E' || ch == u'e';
    // The exponent letter only where the box shows exponents: elsewhere it left texts
    // such as "0E" that no reader accepts.
    const bool accepted = digit || ch == u'-' || (ch == DecimalSeparator && m_decimals != 0)
                          || (exponent && isScientific());
    if (!accepted) {
        MessageBeep();
        return;
    }
    if (exponent)
        ch = u'E';
    // A digit or a sign replaces the selection, whereas the separator and the exponent letter only
    // collapse it to its start. With 12.50 fully selected, typing the separator keeps the number
    // and goes on to its decimals.
    if (digit || ch == u'-')
        deleteSelection();
    else if (hasSelectedText())
        setCursorPosition(selectionStart());

    const QString t = text();
    int c = cursorPosition();
    // Being 1-based, s is also the caret position just right of the separator, so with a separator
    // present c >= s means the caret is among the decimals. In the same way t[e] is the first
    // character after the E.
    const int s = int(t.indexOf(DecimalSeparator)) + 1;  // 1-based, 0 when absent
    const int e = int(t.indexOf(u'E')) + 1;

    // The caret stays right of a minus sign.
    if (t.startsWith(u'-') && c == 0)
        c = 1;
    // Nor may it stand between the E and the exponent's minus sign, where a digit would land in
    // front of the sign.
    if (e > 0 && e < t.size() && t[e] == u'-' && c == e)
        c = e + 1;

    if (ch == u'-') {  // toggles a sign, never typed as such
        // The caret decides which sign changes: in 1.5E3 it is the exponent's when the caret is
        // right of the E, giving 1.5E-3, and the number's otherwise.
        if (e > 0 && c >= e) {
            if (e < t.size() && t[e] == u'-')
                replaceRange(e, 1, QString(), c - 1);
            else
                replaceRange(e, 0, QStringLiteral("-"), c + 1);
        } else if (t.startsWith(u'-')) {
            replaceRange(0, 1, QString(), c - 1);
        } else {
            replaceRange(0, 0, QStringLiteral("-"), c + 1);
        }
        return;
    }
    if (ch == DecimalSeparator) {
        if (s > 0) {
            // A number has one separator, so typing it again only moves the caret past it.
            setCursorPosition(s);
        } else if (m_decimals == -1) {
            // With free decimals the separator goes to the end of the mantissa wherever the caret
            // is: 12E3 becomes 12.E3.
            const int pos = e > 0 ? e - 1 : int(t.size());
            replaceRange(pos, 0, QString(DecimalSeparator), pos + 1);
        } else {
            // With fixed decimals it splits the number at the caret; a box with 0 decimals has
            // already refused the character above.
            replaceRange(c, 0, QString(DecimalSeparator), c + 1);
        }
        return;
    }
    if (ch == u'E') {
        if (e > 0)
            setCursorPosition(e);
        else
            replaceRange(int(t.size()), 0, QStringLiteral("E"), int(t.size()) + 1);
        return;
    }

    // A digit typed into a whole part that holds all the digits its column can.
    const auto wholePartFull = [&] {
        // The limit concerns only digits going in front of the separator and the E. A box of 3
        // digits showing 123.45 has s = 4, so carets 0 to 3 find three digits there and refuse a
        // fourth.
        if (m_integerDigits <= 0 || (s > 0 && c >= s) || (e > 0 && c >= e))
            return false;
        const int end = s > 0 ? s - 1 : e > 0 ? e - 1 : int(t.size());
        int digits = 0;
        for (int i = 0; i < end; ++i)
            if (t[i].isDigit())
                ++digits;
        return digits >= m_integerDigits;
    };
    const QString d(ch);
    // A leading zero is replaced, not pushed along: typing 5 turns 0.00 into 5.00 and -0 into -5.
    // These tests come before the one for a full whole part because the number of digits does not
    // grow.
    if (c <= 2 && t.size() >= 2 && t[0] == u'-' && t[1] == u'0') {
        replaceRange(1, 1, d, 2);
    } else if (c <= 1 && !t.isEmpty() && t[0] == u'0') {
        replaceRange(0, 1, d, 1);
    } else if (e > 0 && c == e && e < t.size() && t[e] == u'0') {
        replaceRange(e, 1, d, e + 1);
    } else if (e > 0 && c >= e) {
        bool ok = false;
        // The exponent is tried with the digit in place before the text changes: in 1E12, a 3
        // typed between the 1 and the 2 of the exponent is tested as 132.
        const long exp = (t.mid(e, c - e) + d + t.mid(c)).toLong(&ok);
        if (!ok || std::labs(exp) > 4932)
            MessageBeep();
        else
            replaceRange(c, 0, d, c + 1);
    } else if (wholePartFull()) {
        MessageBeep();
    } else if (m_decimals < 1) {
        replaceRange(c, 0, d, c + 1);
    } else if (s > 0 && c >= s + m_decimals) {
        MessageBeep();  // no room after the last decimal
    } else if (s > 0 && c >= s) {
        // Inside the decimals a digit overwrites the next one.
        replaceRange(c, c < t.size() && t[c].isDigit() ? 1 : 0, d, c + 1);
    } else {
        // In the whole part the digit pushes the rest along: 12.50 with the caret after the 1
        // takes a 3 as 132.50.
        replaceRange(c, 0, d, c + 1);
    }
}

// Backspace or Delete at the caret; deleted decimals come back as trailing zeros.
void TNimraNumEdit::deleteChar(bool backspace)
{
    QString t = text();
    const int caret = cursorPosition();
    int idx;
    if (backspace) {
        if (caret <= 0)
            return;
        idx = caret - 1;
    } else {
        if (caret >= t.size())
            return;
        idx = caret;
    }
    // Separators and the E are stepped over, not deleted: Backspace right after the blank in 1 234
    // removes the 1, and Delete in front of the point of 1.25 removes the 2.
    if (isGroupSeparator(t[idx]) || t[idx] == DecimalSeparator || t[idx] == u'E') {
        idx += backspace ? -1 : 1;
        if (idx < 0 || idx >= t.size())
            return;
    }
    const int s = int(t.indexOf(DecimalSeparator)) + 1;
    int e = int(t.indexOf(u'E')) + 1;
    // Without an exponent, e stands one past the position after the last character, so the test
    // and the insertion below work alike in both cases.
    if (e == 0)
        e = int(t.size()) + 1;
    const int p = idx + 1;
    if (s > 0 && p > s && p < e) {
        t.remove(idx, 1);
        // e was taken before the removal, so e - 2 is now the end of the decimals: 1.25 without
        // its 2 is 1.5, then 1.50. Free decimals get no zero.
        if (m_decimals > 0)
            t.insert(e - 2, u'0');
        setTextAndCaret(t, idx);
        return;
    }
    if (idx == 0 && t.startsWith(u'-')) {
        t.remove(0, 1);
        if (t.isEmpty())
            t = QStringLiteral("0");
        setTextAndCaret(t, 0);
        return;
    }
    // The only digit in front of the separator, the E or the end turns into 0, so the number keeps
    // a whole part: 5.20 becomes 0.20.
    if (idx == 0 && (t.size() == 1 || t[1] == DecimalSeparator || t[1] == u'E')) {
        t[0] = u'0';
        setTextAndCaret(t, 1);
        return;
    }
    t.remove(idx, 1);
    // Taking the exponent digit out of 1E5 gives 1E0, not a bare E.
    if (isScientific() && t.endsWith(u'E'))
        t += u'0';
    setTextAndCaret(t, idx);
}

void TNimraNumEdit::deleteSelection()
{
    if (!hasSelectedText())
        return;
    const int start = selectionStart();
    const QString sel = selectedText();
    // A fully selected number becomes zero in the box's format, with the caret at 0, where the
    // next digit replaces the leading zero.
    if (start == 0 && sel.size() == text().size()) {
        setTextAndCaret(formatted(DecimalNumber()), 0);
        return;
    }
    // Blanks and the separator are left out of the count because deleteChar steps over them by
    // itself. Selecting 2.3 in 12.34 takes two deletions: 12.40 after the first, 1.40 after the
    // second.
    int count = 0;
    for (QChar c : sel)
        if (!isGroupSeparator(c))
            ++count;
    if (sel.contains(DecimalSeparator))
        --count;
    // Placing the caret also clears the selection; the deletions then run backwards from where it
    // ended.
    setCursorPosition(start + int(sel.size()));
    for (int i = 0; i < count; ++i)
        deleteChar(true);
}

// Digit groups follow the typing: the text is formatted anew when its groups change.
void TNimraNumEdit::regroup(int key)
{
    if (m_format != TNumberFormat::Thousands || hasSelectedText() || isReadOnly())
        return;
    const auto v = ReadNumEditText(text());
    if (!v)
        return;
    const QString old = text();
    const QString now = formatted(*v);
    // The number of blanks and the place of the first one tell whether the groups moved. A 5 typed
    // after 1 234 gives 1 2345, still one blank but misplaced, so the text becomes 12 345.
    const int oldCount = int(old.count(u' ')), newCount = int(now.count(u' '));
    const bool forced = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (oldCount == newCount && old.indexOf(u' ') == now.indexOf(u' ') && !forced)
        return;
    // The caret moves by the blanks gained or lost: at the end of 1234 it goes from 4 to 5 as the
    // text becomes 1 234.
    int caret = cursorPosition() + (newCount - oldCount);
    const bool hadSep = old.contains(DecimalSeparator), hasSep = now.contains(DecimalSeparator);
    if (hasSep && !hadSep)
        ++caret;
    if (!hasSep && hadSep)
        --caret;
    caret = std::clamp(caret, 0, int(now.size()));
    if (caret < now.size() && now[caret] == u' ')
        ++caret;
    setTextAndCaret(now, caret);
}

void TNimraNumEdit::CopyToClipboard()
{
    const QString s = hasSelectedText() ? withoutGroups(selectedText()) : QStringLiteral("0");
    QGuiApplication::clipboard()->setText(s);
}

void TNimraNumEdit::CutToClipboard()
{
    // Copying comes first, as the deletion takes the selection away. A read-only box still copies.
    CopyToClipboard();
    if (!isReadOnly())
        deleteSelection();
}

void TNimraNumEdit::PasteFromClipboard()
{
    if (isReadOnly())
        return;
    // Each character is typed where the one before it left the caret. Pasting 12.50 over a fully
    // selected 0.00 goes through 1.00 and 12.00, then past the point and over both decimals. A
    // refused character beeps and the rest go on.
    deleteSelection();
    const QString s = QGuiApplication::clipboard()->text();
    for (QChar c : s)
        typeChar(c);
}

void TNimraNumEdit::keyPressEvent(QKeyEvent *e)
{
    // A key ends the wait for the click that gave the focus, so a later click places the caret as
    // usual.
    m_focusByMouse = false;
    // Copy, cut and paste are caught here because the base class would copy the blanks too and
    // paste past the filter.
    if (e->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Cut)) {
        CutToClipboard();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
        e->accept();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (!isReadOnly()) {
            if (hasSelectedText())
                deleteSelection();
            else
                deleteChar(e->key() == Qt::Key_Backspace);
        }
        e->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QChar k = u'\r';
        if (OnKeyPress)
            OnKeyPress(k);
        if (k.isNull()) {
            e->accept();
            return;
        }
        // Enter keeps its meaning for the window (default button, next field).
        QLineEdit::keyPressEvent(e);
        // Ignored after the base class has seen it, so the event goes on to the parent whatever
        // the base class decided.
        e->ignore();
        return;
    }
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        e->ignore();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        QLineEdit::keyPressEvent(e);
        return;
    default:
        break;
    }
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) || e->matches(QKeySequence::SelectAll)) {
        // Undo and redo change the text, so a read-only box takes only the select-all shortcut.
        if (!isReadOnly() || e->matches(QKeySequence::SelectAll))
            QLineEdit::keyPressEvent(e);
        return;
    }
    const QString typed = e->text();
    // Ctrl and Meta combinations are not input; they reach the ignore at the end, which leaves
    // them to the parent.
    if (!typed.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && typed[0].isPrint()) {
        for (QChar c : typed) {
            // c is a copy the handler may change: another character then goes through the filter,
            // and a null one is dropped.
            if (OnKeyPress)
                OnKeyPress(c);
            if (!c.isNull())
                typeChar(c);
        }
        e->accept();
        return;
    }
    e->ignore();
}

void TNimraNumEdit::keyReleaseEvent(QKeyEvent *e)
{
    QLineEdit::keyReleaseEvent(e);
    regroup(e->key());
}

void TNimraNumEdit::inputMethodEvent(QInputMethodEvent *e)
{
    // Input-method text does not arrive as key presses. The base class is not called, since it
    // would insert the text without the filter.
    for (QChar c : e->commitString()) {
        if (OnKeyPress)
            OnKeyPress(c);
        if (!c.isNull())
            typeChar(c);
    }
    e->accept();
}

void TNimraNumEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // The window coming back to the front or a closed menu give the focus back: no entry.
    if (m_entered && (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason))
        return;
    m_entered = true;
    // Tells mousePressEvent, which follows the focus change, to select again after the click has
    // undone the selection.
    if (e->reason() == Qt::MouseFocusReason)
        m_focusByMouse = true;
    // Without AutoSelect, placing the caret where it already is drops the selection the base class
    // makes when the focus comes by Tab.
    if (m_autoSelect)
        selectAll();
    else if (hasSelectedText())
        setCursorPosition(cursorPosition());
    emit Enter();
}

void TNimraNumEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    m_entered = false;
    // Reformatting comes first because checkRange reads the text and so judges the number as
    // shown.
    reformat();
    checkRange();
}

void TNimraNumEdit::checkRange()
{
    const auto v = ReadNumEditText(text());
    // An unreadable text, or a box without a range, goes straight to Exit.
    if (v && !(m_min.isZero() && m_max.isZero())) {
        const DecimalNumber lo = DecimalNumber::fromAmount(m_min), hi = DecimalNumber::fromAmount(m_max);
        const bool below = v->compare(lo) < 0, above = v->compare(hi) > 0;
        if (below || above) {
            if (isSignalConnected(QMetaMethod::fromSignal(&TNimraNumEdit::InvalidEntry))) {
                emit InvalidEntry();
                return;
            }
            // The box takes the bound it passed and emits no Exit; the returning focus counts as a
            // new entry and emits Enter again.
            setNumber(below ? lo : hi);
            MessageBeep();
            // Taken back once the focus change under way has ended.
            Later::Call(this, [this] { setFocus(Qt::OtherFocusReason); });
            return;
        }
    }
    emit Exit();
}

void TNimraNumEdit::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && m_focusByMouse) {
        // The click that gave the focus would otherwise have placed the caret.
        m_focusByMouse = false;
        if (m_autoSelect)
            selectAll();
    }
}

void TNimraNumEdit::contextMenuEvent(QContextMenuEvent *e)
{
    // The edit box's own menu, with its commands going through the filter like keys do.
    auto *menu = new QMenu(this);
    // popup() returns at once, so the menu outlives this method and deletes itself on closing. Its
    // commands are enabled from the state at opening time.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    menu->addAction(QStringLiteral("&Annuler"), this, [this] { undo(); })->setEnabled(editable && isUndoAvailable());
    menu->addSeparator();
    menu->addAction(QStringLiteral("Co&uper"), this, [this] { CutToClipboard(); })->setEnabled(editable && selected);
    menu->addAction(QStringLiteral("&Copier"), this, [this] { CopyToClipboard(); })->setEnabled(selected);
    menu->addAction(QStringLiteral("C&oller"), this, [this] { PasteFromClipboard(); })
        ->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
    menu->addAction(QStringLiteral("&Supprimer"), this, [this] { deleteSelection(); })->setEnabled(editable && selected);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Sélectionner &tout"), this, [this] { selectAll(); })->setEnabled(!text().isEmpty());
    menu->popup(e->globalPos());
    e->accept();
}
