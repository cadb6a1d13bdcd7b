#include "forms/DateTyping.h"

#include "ui/Beep.h"
#include "kernel/Format.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QValidator>
#include <algorithm>

namespace {

const char *const TypistName = "dateTypist";
const char *const DateBoxProperty = "typesDates";
const char *const TypingProperty = "typingADate";
// On the text shown over a calendar's month while the date typed there is refused.
const char *const RefusedProperty = "refused";
constexpr int PartLength[] = {2, 2, 4};
constexpr int PartStart[] = {0, 3, 6};

bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'.' || c == u'-';
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The part of a DD/MM/YYYY text at a place of the cursor.
TypedDate::Part PartAt(int position)
{
    if (position <= 2)
        return TypedDate::Day;
    return position <= 5 ? TypedDate::Month : TypedDate::Year;
}

QString PartOf(const QString &text, int part)
{
    return StrToDate(text).isValid() && text.trimmed().size() == 10 ? text.trimmed().mid(PartStart[part], PartLength[part])
                                                                     : QString();
}

} // namespace

TypedDate TypedDate::Read(const QString &typed, Part clicked)
{
    TypedDate r;
    r.first = clicked;
    r.at = clicked;
    const bool closed = std::any_of(typed.begin(), typed.end(), IsSeparator);
    if (!closed && typed.size() <= PartLength[clicked]) {
        r.parts[clicked] = typed;
        return r;
    }
    // Past its part, what is typed is a date from its day.
    r.first = Day;
    r.at = Day;
    for (QChar c : typed) {
        if (IsSeparator(c)) {
            if (!r.parts[r.at].isEmpty() && r.at < Year)
                ++r.at;
            continue;
        }
        if (r.at < Year && r.parts[r.at].size() == PartLength[r.at])
            ++r.at;
        if (r.parts[r.at].size() < PartLength[r.at])
            r.parts[r.at] += c;
    }
    r.complete = r.parts[Year].size() == PartLength[Year];
    return r;
}

QString TypedDate::Shown(const QString &before) const
{
    QStringList shown;
    for (int p = Day; p <= Year; ++p) {
        if (p == at)
            shown << parts[p].leftJustified(PartLength[p], u'_');
        else if (!parts[p].isEmpty())
            shown << parts[p].rightJustified(PartLength[p], u'0');
        else if (p < at && p >= first)
            shown << QString(PartLength[p], u'_');
        else {
            const QString kept = PartOf(before, p);
            shown << (kept.isEmpty() ? QString(PartLength[p], u'_') : kept);
        }
    }
    return shown.join(u'/');
}

QDate TypedDate::Date(const QString &before) const
{
    QStringList text;
    for (int p = Day; p <= Year; ++p)
        text << (parts[p].isEmpty() ? PartOf(before, p) : parts[p]);
    return StrToDate(text.join(u'/'));
}

namespace {

// The typing of one box: the digits are held here while they are typed, shown in the box
// without touching its date, and the date they make is given to the box once, when it is
// whole or when the box is left. A date picker thus tells no passing date to its window,
// and a text box none of its length.
class DateTypist : public QObject {
public:
    DateTypist(QWidget *box, QLineEdit *edit, DateRefusal refuse)
        : QObject(box), m_box(box), m_edit(edit), m_refuse(std::move(refuse))
    {
        setObjectName(QLatin1String(TypistName));
        m_picker = qobject_cast<QDateEdit *>(box);
        m_calendar = qobject_cast<QCalendarWidget *>(box);
        m_keys = m_calendar ? static_cast<QWidget *>(m_calendar->findChild<QTableView *>()) : box;
        m_keys->installEventFilter(this);
        if (m_edit && m_edit != m_keys)
            m_edit->installEventFilter(this);
        if (m_keys != box)
            box->installEventFilter(this);
        if (m_calendar) {
            m_pause = new QTimer(this);
            m_pause->setSingleShot(true);
            connect(m_pause, &QTimer::timeout, this, [this] {
                if (m_typing)
                    finish(false);
            });
            m_typedLabel = new QLabel(m_calendar);
            m_typedLabel->setObjectName(QStringLiteral("typedDate"));
            m_typedLabel->setAlignment(Qt::AlignCenter);
            m_typedLabel->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; border: 1px solid gray; }"
                                                       "QLabel[refused=\"true\"] { color: red; border-color: red; }"));
            m_typedLabel->hide();
            // A day clicked or a month turned to is the clerk's answer to a date refused.
            connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] {
                if (m_refused)
                    endTyping();
            });
            connect(m_calendar, &QCalendarWidget::currentPageChanged, this, [this] {
                if (m_refused)
                    endTyping();
            });
        }
    }

    // The date typed given to the calendar before its window takes its date: false when it
    // is refused, the calendar then showing it still, with a beep, and the keys back in the
    // month for the clerk to correct it.
    bool takeBeforeCommand()
    {
        if (m_typing)
            finish(true);
        else if (m_refused)
            MessageBeep();
        if (!m_refused)
            return true;
        m_keys->setFocus();
        return false;
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        // A text put in the box meanwhile (a record shown, a date picked) ends the typing.
        if (m_typing && m_edit && m_edit->text() != m_shown)
            endTyping();
        switch (e->type()) {
        case QEvent::KeyPress:
            return o == m_keys && key(static_cast<QKeyEvent *>(e));
        case QEvent::ShortcutOverride: {
            // Esc in a date being typed is the typing's, and a paste the box's, before any
            // shortcut of the window.
            const auto *k = static_cast<QKeyEvent *>(e);
            if (o == m_keys && ((held() && k->key() == Qt::Key_Escape) || (editable() && k->matches(QKeySequence::Paste)))) {
                e->accept();
                return true;
            }
            break;
        }
        case QEvent::ContextMenu:
            if (o == m_edit && !m_picker && m_edit->contextMenuPolicy() == Qt::DefaultContextMenu) {
                showMenu(static_cast<QContextMenuEvent *>(e)->globalPos());
                return true;
            }
            break;
        case QEvent::Drop:
            if (o == m_edit && editable()) {
                auto *drop = static_cast<QDropEvent *>(e);
                drop->acceptProposedAction();
                paste(drop->mimeData()->text());
                return true;
            }
            break;
        case QEvent::FocusOut:
            // A date refused stays shown while the clerk is on the window's buttons: OK
            // refuses it again.
            if (m_typing)
                finish(false);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::Hide:
            // The mouse picks a day of its own, and a calendar closed keeps its date.
            if (m_typing)
                finish(false);
            if (m_refused)
                endTyping();
            break;
        case QEvent::MouseButtonRelease: {
            const Qt::MouseButton button = static_cast<QMouseEvent *>(e)->button();
            if (o == m_edit && button == Qt::LeftButton)
                selectClickedPart();
            // The window system's selection, pasted with the middle button.
            if (o == m_edit && button == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
                paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    // Whether the keys are the typing's: a date is being typed, or a calendar shows one
    // it refused.
    bool held() const { return m_typing || m_refused; }

    bool editable() const
    {
        if (!m_box->isEnabled())
            return false;
        if (m_picker)
            return !m_picker->isReadOnly();
        return !m_edit || !m_edit->isReadOnly();
    }

    QString boxText() const
    {
        if (m_edit)
            return m_edit->text();
        return DateToStr(m_calendar->selectedDate());
    }

    bool key(QKeyEvent *k)
    {
        if (!editable())
            return false;
        switch (k->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
            return false;  // the shift of a digit on a French keyboard
        default:
            break;
        }
        if (k->matches(QKeySequence::Paste)) {
            paste(QGuiApplication::clipboard()->text());
            return true;
        }
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const QChar c = k->text().size() == 1 ? k->text().at(0) : QChar();
        if (m_refused)
            return refusedKey(k, plain && IsDigit(c) ? c : QChar());
        if (plain && IsDigit(c)) {
            type(c);
            return true;
        }
        if (plain && IsSeparator(c)) {
            if (m_typing)
                type(c);
            // Between typings a picker moves on to its next part; a text box takes no sign.
            return m_typing || (!m_picker && !m_calendar);
        }
        if (m_typing && k->key() == Qt::Key_Backspace) {
            m_typed.chop(1);
            if (m_typed.isEmpty()) {
                endTyping();
                putBack();
            } else {
                show();
            }
            return true;
        }
        if (m_typing && k->key() == Qt::Key_Escape) {
            endTyping();
            putBack();
            return true;
        }
        // Any other key takes the date typed before it does its own work; a date refused
        // keeps the key, and the cursor stays in the box.
        if (m_typing)
            return !finish(true);
        return plain && !c.isNull() && c.isPrint() && !m_picker && !m_calendar;
    }

    // A calendar showing the date it refused: a digit begins a new date, Backspace takes
    // back the last digit typed, Esc drops the date typed for the one the calendar holds;
    // every other key, Enter first, would take the calendar's date for the one typed and
    // is refused with a beep.
    bool refusedKey(QKeyEvent *k, QChar digit)
    {
        if (!digit.isNull()) {
            endTyping();
            type(digit);
            return true;
        }
        if (k->key() == Qt::Key_Backspace) {
            m_refused = false;
            m_typing = true;
            m_typed.chop(1);
            if (m_typed.isEmpty())
                endTyping();
            else
                show();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            endTyping();
            return true;
        }
        MessageBeep();
        return true;
    }

    void type(QChar c)
    {
        if (!m_typing) {
            // Marked before the typing starts: the mark is an event the box's filter sees.
            m_keys->setProperty(TypingProperty, true);
            m_typing = true;
            m_typed.clear();
            m_before = boxText();
            m_clicked = TypedDate::Day;
            if (m_edit && StrToDate(m_before).isValid())
                m_clicked = PartAt(m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition());
        }
        m_typed += c;
        if (TypedDate::Read(m_typed, m_clicked).complete)
            finish(true);
        else
            show();
    }

    // A date pasted is a date typed whole: taken, or refused as a typed one is, never joined
    // with what the box held.
    void paste(const QString &text)
    {
        if (!editable())
            return;
        if (held()) {
            endTyping();
            putBack();
        }
        m_before = boxText();
        m_clicked = TypedDate::Day;
        m_typed = text.trimmed();
        if (m_typed.isEmpty()) {
            MessageBeep();
            return;
        }
        if (std::all_of(m_typed.begin(), m_typed.end(), [](QChar c) { return IsDigit(c) || IsSeparator(c); })) {
            finish(true);
            return;
        }
        // Not a date at all: refused whole, as one that cannot be.
        putBack();
        MessageBeep();
        if (m_refuse)
            m_refuse(m_typed);
    }

    // The box's own menu, whose paste is a date pasted.
    void showMenu(const QPoint &at)
    {
        QMenu *menu = m_edit->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (QAction *pasting = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
            disconnect(pasting, &QAction::triggered, nullptr, nullptr);
            connect(pasting, &QAction::triggered, this, [this] { paste(QGuiApplication::clipboard()->text()); });
        }
        menu->popup(at);
    }

    void show()
    {
        const TypedDate typed = TypedDate::Read(m_typed, m_clicked);
        if (m_calendar) {
            showOverMonth(typed.Shown(m_before));
            return;
        }
        m_shown = typed.Shown(m_before);
        // A picker's text box takes only whole dates, and puts its own date back at any
        // change it is told of: it is left unchecked, and untold, while the date is typed.
        if (m_picker && m_edit->validator()) {
            m_pickerValidator = m_edit->validator();
            m_edit->setValidator(nullptr);
        }
        const QSignalBlocker quiet(m_picker ? static_cast<QObject *>(m_edit) : nullptr);
        m_edit->setText(m_shown);
        m_edit->setCursorPosition(PartStart[typed.at] + int(typed.parts[typed.at].size()));
    }

    // Over the foot of the month, where the clerk looks, until the typing ends; a date
    // refused in red, and no pause ends it.
    void showOverMonth(const QString &text, bool refused = false)
    {
        const QRect month = m_keys->geometry();
        if (m_typedLabel->property(RefusedProperty).toBool() != refused) {
            m_typedLabel->setProperty(RefusedProperty, refused);
            m_typedLabel->style()->unpolish(m_typedLabel);
            m_typedLabel->style()->polish(m_typedLabel);
        }
        m_typedLabel->setText(text);
        const int height = m_typedLabel->sizeHint().height() + 4;
        m_typedLabel->setGeometry(month.left(), month.bottom() + 1 - height, month.width(), height);
        m_typedLabel->raise();
        m_typedLabel->show();
        if (refused)
            m_pause->stop();
        else
            m_pause->start(m_calendar->dateEditAcceptDelay());
    }

    void endTyping()
    {
        m_typing = false;
        m_refused = false;
        m_keys->setProperty(TypingProperty, false);
        checkAgain();
        if (m_calendar) {
            m_pause->stop();
            m_typedLabel->hide();
        }
    }

    // The date typed given to the box, or refused; whether it was taken.
    bool finish(bool tell)
    {
        endTyping();
        const TypedDate typed = TypedDate::Read(m_typed, m_clicked);
        const QDate date = typed.Date(m_before);
        if (date.isValid() && inRange(date)) {
            take(date);
            return true;
        }
        putBack();
        MessageBeep();
        if (m_calendar) {
            // The calendar keeps the date typed in sight, and its own date, until the clerk
            // corrects the one or goes back to the other: an Enter after the beep would
            // otherwise close it on a date the clerk did not pick.
            m_refused = true;
            m_keys->setProperty(TypingProperty, true);
            showOverMonth(typed.Shown(m_before), true);
        }
        if (tell && m_refuse)
            m_refuse(typed.Shown(m_before).remove(u'_'));
        return false;
    }

    bool inRange(const QDate &date) const
    {
        if (m_picker)
            return date >= m_picker->minimumDate() && date <= m_picker->maximumDate();
        if (m_calendar)
            return date >= m_calendar->minimumDate() && date <= m_calendar->maximumDate();
        return date >= FirstDate() && date <= LastDate();
    }

    void take(const QDate &date)
    {
        if (m_calendar) {
            m_calendar->setSelectedDate(date);
            return;
        }
        if (m_picker)
            m_picker->setDate(date);
        // A picker that had this date already leaves the typing shown.
        if (m_edit->text() != DateToStr(date))
            m_edit->setText(DateToStr(date));
        m_edit->setCursorPosition(int(m_edit->text().size()));
    }

    void checkAgain()
    {
        if (m_pickerValidator && m_edit)
            m_edit->setValidator(m_pickerValidator);
        m_pickerValidator = nullptr;
    }

    void putBack()
    {
        if (m_edit)
            m_edit->setText(m_before);
    }

    // A click into a date selects the day, the month or the year under the mouse, so that
    // the part to be typed over shows.
    void selectClickedPart()
    {
        if (!editable() || m_edit->hasSelectedText() || !StrToDate(m_edit->text()).isValid())
            return;
        const int part = PartAt(m_edit->cursorPosition());
        if (m_picker)
            m_picker->setSelectedSection(part == TypedDate::Day     ? QDateTimeEdit::DaySection
                                         : part == TypedDate::Month ? QDateTimeEdit::MonthSection
                                                                    : QDateTimeEdit::YearSection);
        else
            m_edit->setSelection(PartStart[part], PartLength[part]);
    }

    QWidget *m_box;
    QPointer<QLineEdit> m_edit;
    QPointer<const QValidator> m_pickerValidator;
    QWidget *m_keys = nullptr;
    QDateEdit *m_picker = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QTimer *m_pause = nullptr;
    QLabel *m_typedLabel = nullptr;
    DateRefusal m_refuse;
    bool m_typing = false;
    bool m_refused = false;  // a calendar's date typed and refused, shown until answered
    QString m_typed, m_before, m_shown;
    TypedDate::Part m_clicked = TypedDate::Day;
};

} // namespace

void TypeDates(QLineEdit *box, DateRefusal refuse)
{
    box->setProperty(DateBoxProperty, true);
    box->setInputMask(QString());
    box->setMaxLength(10);
    new DateTypist(box, box, std::move(refuse));
}

void TypeDates(QDateEdit *picker)
{
    // The date changes when the typing is done, not at each digit.
    picker->setKeyboardTracking(false);
    picker->setDateRange(std::max(picker->minimumDate(), FirstDate()), std::min(picker->maximumDate(), LastDate()));
    new DateTypist(picker, picker->findChild<QLineEdit *>(), {});
    if (QCalendarWidget *calendar = picker->calendarWidget())
        TypeDates(calendar);
}

void TypeDates(QCalendarWidget *calendar)
{
    // Its own typing guessed at what it was not given, and could pick no date at all.
    calendar->setDateEditEnabled(false);
    calendar->setDateRange(std::max(calendar->minimumDate(), FirstDate()), std::min(calendar->maximumDate(), LastDate()));
    new DateTypist(calendar, nullptr, {});
}

bool TakeTypedDate(QCalendarWidget *calendar)
{
    auto *typist = static_cast<DateTypist *>(
        calendar->findChild<QObject *>(QLatin1String(TypistName), Qt::FindDirectChildrenOnly));
    return !typist || typist->takeBeforeCommand();
}

bool TypesDates(const QObject *box)
{
    return box && box->property(DateBoxProperty).toBool();
}

bool TypingADate(const QObject *box)
{
    return box && box->property(TypingProperty).toBool();
}

QDate FirstDate()
{
    return {1900, 1, 1};
}

QDate LastDate()
{
    return {2099, 12, 31};
}
