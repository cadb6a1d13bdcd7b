// The edit box in which the windows type amounts, quantities, prices, rates and meter
// indexes. It holds its number only as its text: a keystroke filter keeps the text a
// well-formed number while it is typed, a formatter rewrites it on leaving the box, and
// the windows read and write it through AsCurrency (an Amount), AsInteger or Value.
#pragma once

#include "controls/NumEditFormat.h"
#include "kernel/Amount.h"

#include <QLineEdit>
#include <algorithm>
#include <functional>

// The digits before the decimal separator of the columns the boxes feed.
namespace ColumnDigits {
inline constexpr int Money = 13;     // DECIMAL(15,2): amounts, prices, rates
inline constexpr int Quantity = 11;  // DECIMAL(15,4)
inline constexpr int Integer = 10;   // INTEGER
inline constexpr int SmallInt = 5;   // SMALLINT
} // namespace ColumnDigits
// The digits before the decimal separator of the widest amount the program holds (about
// 9.2 x 10^14): a sum over many rows, which no one column bounds, has up to these.
inline constexpr int AmountDigits = 15;

class TNimraNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNimraNumEdit(QWidget *parent = nullptr);

    // Number of decimals shown: -1 free (up to 14), 0 to 14 fixed. Clamped; the text is
    // formatted again at once.
    int Decimals() const { return m_decimals; }
    void setDecimals(int decimals);

    TNumberFormat NumberFormat() const { return m_format; }
    void setNumberFormat(TNumberFormat format);

    // Range checked on leaving the box; both 0: no range. Set MaxValue first for a range
    // above 0 (a MaxValue below MinValue, or a MinValue above MaxValue, is ignored).
    Amount MinValue() const { return m_min; }
    Amount MaxValue() const { return m_max; }
    void setMinValue(Amount v);
    void setMaxValue(Amount v);

    bool AutoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool on) { m_autoSelect = on; }

    // Longest text; 0 for no limit.
    int MaxLength() const;
    void setMaxLength(int length);

    // Most digits before the decimal separator, as the column the box feeds holds them; a
    // digit beyond them is refused as it is typed, and the box asks for the width of its
    // largest number, sign and decimals included. 0 for no limit.
    int IntegerDigits() const { return m_integerDigits; }
    void setIntegerDigits(int digits);
    // The text of the largest number the box takes; empty without a limit.
    QString WidestText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *e) override;

public:

    QString Version() const { return QStringLiteral("5.00.00.00"); }

    // The number of the text. Readers raise ConversionError when the text is no number.
    Amount AsCurrency() const;
    void setAsCurrency(Amount v);
    long long AsInteger() const;
    void setAsInteger(long long v);
    long double Value() const;
    void setValue(long double v);
    long double AsFloat() const { return Value(); }
    DecimalNumber number() const;
    void setNumber(const DecimalNumber &v);

    // The text `v` shows in this box's format.
    QString formatted(const DecimalNumber &v) const;

    // Sees every typed character (Enter as '\r') before the box's own filter; setting it
    // to 0 takes the character away from the box.
    std::function<void(QChar &)> OnKeyPress;

    // Clipboard: copy without blanks between thousands (nothing selected copies "0"); cut
    // copies and deletes the selection; paste types the clipboard's characters one by one.
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

signals:
    void Enter();         // the box received the focus
    void Exit();          // the box lost the focus with its value in range
    void InvalidEntry();  // the value left the range; when connected, replaces the correction

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;

private:
    void typeChar(QChar ch);
    void deleteChar(bool backspace);
    void deleteSelection();
    void regroup(int key);
    void reformat();
    void setTextAndCaret(const QString &text, int caret);
    void replaceRange(int start, int length, const QString &with, int caret);
    int caretPos() const;
    bool isScientific() const;
    int widestWidth() const;
    // No geometry set from outside (an editor laid over a grid's cell, a box placed by
    // hand) makes the box narrower than its largest number: it is shown whole or refused.
    void keepWidestShown();
    void checkRange();

    int m_decimals = -1;
    int m_integerDigits = 0;
    TNumberFormat m_format = TNumberFormat::Standard;
    Amount m_min;
    Amount m_max;
    bool m_autoSelect = true;
    bool m_focusByMouse = false;
    bool m_entered = false;  // has the focus as far as the window is concerned
};
