#include "forms/Widgets.h"
#include "kernel/Clock.h"

#include "controls/FigureLabel.h"
#include "controls/NimraNumEdit.h"
#include "forms/BaseForm.h"
#include "forms/DeskKeys.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/Messages.h"
#include "forms/frmCalendar.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

QPushButton *NewButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

QPushButton *NewSmallButton(QWidget *parent, const QString &name, const QString &hint)
{
    QPushButton *b = NewButton(parent, name, QStringLiteral("..."), hint);
    b->setFixedWidth(26);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QHBoxLayout *NewOkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    ok = NewButton(dialog, QStringLiteral("btnOk"), QStringLiteral("OK"));
    cancel = NewButton(dialog, QStringLiteral("btnCancel"), QStringLiteral("Annuler"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QAction *NewMenuItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &key)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

void PopUpUnder(QPushButton *button, QMenu *menu)
{
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

QTableWidget *NewStringGrid(QWidget *parent, const QString &name, const QStringList &headers)
{
    auto *g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(headers);
    g->horizontalHeader()->setHighlightSections(false);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(18);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setTabKeyNavigation(false);
    return g;
}

namespace {

// A click into a date box picks the day, the month or the year under the mouse whole, so
// that what is typed next replaces it: typed into the middle of "12", a "13" made "1132"
// and was refused without a sign.
class DateSectionPicker : public QObject {
public:
    explicit DateSectionPicker(QDateEdit *box) : QObject(box), m_box(box) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The press has placed the cursor by now.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
            m_box->setSelectedSection(m_box->currentSection());
        return false;
    }
private:
    QDateEdit *m_box;
};

// A click into a typed date box ("DD/MM/YYYY" under its mask) selects the day, the month
// or the year clicked, as the date pickers do: the digits typed then replace it and run on
// into the next parts.
class MaskedDateSections : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *box = qobject_cast<QLineEdit *>(o);
        if (!box || e->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton
            || box->hasSelectedText() || box->text().size() != 10)
            return false;
        const int at = box->cursorPosition();
        if (at <= 2)
            box->setSelection(0, 2);
        else if (at <= 5)
            box->setSelection(3, 2);
        else
            box->setSelection(6, 4);
        return false;
    }
};

// Typed from inside a part, a whole date ran on from there: "12122026" typed into the
// year made it 1212 and the rest fell off its end, without a word. The digits typed in a
// row are counted here, and the eighth makes the date they spell, whatever part they began in.
class WholeDateTyping : public QObject {
public:
    explicit WholeDateTyping(QWidget *box) : QObject(box), m_box(box) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::MouseButtonPress:
            m_digits.clear();
            break;
        case QEvent::KeyPress: {
            // A date picker hands its keys on to its text box: they count once.
            if (o != m_box)
                break;
            auto *key = static_cast<QKeyEvent *>(e);
            const QString text = key->text();
            const int k = key->key();
            if (k == Qt::Key_Shift || k == Qt::Key_AltGr || k == Qt::Key_CapsLock)
                break;  // the shift of a digit on a French keyboard
            if (text.size() != 1 || !text.at(0).isDigit() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                m_digits.clear();
                break;
            }
            m_digits += text;
            if (m_digits.size() > 8)
                m_digits.remove(0, m_digits.size() - 8);
            if (m_digits.size() < 8)
                break;
            const QDate date(m_digits.mid(4, 4).toInt(), m_digits.mid(2, 2).toInt(), m_digits.left(2).toInt());
            if (!date.isValid())
                break;
            m_digits.clear();
            if (auto *dateBox = qobject_cast<QDateEdit *>(m_box)) {
                dateBox->setDate(date);
                dateBox->setSelectedSection(QDateTimeEdit::YearSection);
            } else if (auto *textBox = qobject_cast<QLineEdit *>(m_box)) {
                textBox->setText(DateToStr(date));
                textBox->setCursorPosition(int(textBox->text().size()));
            }
            return true;
        }
        default:
            break;
        }
        return false;
    }
private:
    QWidget *m_box;
    QString m_digits;
};

} // namespace

void TypeWholeDates(QWidget *box)
{
    auto *filter = new WholeDateTyping(box);
    box->installEventFilter(filter);
    // A date picker's clicks land on the text box inside it.
    if (qobject_cast<QDateEdit *>(box))
        if (QLineEdit *edit = box->findChild<QLineEdit *>())
            edit->installEventFilter(filter);
}

void TypeDateBySection(QLineEdit *box)
{
    box->setInputMask(QStringLiteral("99/99/9999;_"));
    box->installEventFilter(new MaskedDateSections(box));
    TypeWholeDates(box);
}

QDateEdit *NewDateBox(QWidget *parent, const QString &name)
{
    auto *box = new QDateEdit(Today(), parent);
    box->setObjectName(name);
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    box->setCalendarPopup(true);
    // The program speaks French: so do its calendars.
    const QLocale french(QLocale::French, QLocale::France);
    box->setLocale(french);
    box->calendarWidget()->setLocale(french);
    box->calendarWidget()->setFirstDayOfWeek(french.firstDayOfWeek());
    if (QLineEdit *edit = box->findChild<QLineEdit *>())
        edit->installEventFilter(new DateSectionPicker(box));
    TypeWholeDates(box);
    return box;
}

QLineEdit *NewDateTextBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(10);
    box->setFixedWidth(100);
    TypeWholeDates(box);
    return box;
}

QLabel *NewCaption(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

TFigureLabel *NewFigureLabel(QWidget *parent, const QString &name, const QString &widest)
{
    auto *label = new TFigureLabel(widest, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

TFigureLabel *NewTotalLabel(QWidget *parent, const QString &name, int integerDigits)
{
    TFigureLabel *l = NewFigureLabel(parent, name, WidestAmountText(integerDigits));
    l->setText(QStringLiteral("0.00"));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

TNimraNumEdit *NewAmountBox(QWidget *parent, const QString &name, int decimals, int integerDigits)
{
    auto *box = new TNimraNumEdit(parent);
    box->setObjectName(name);
    box->setDecimals(decimals);
    box->setIntegerDigits(integerDigits);
    box->setNumberFormat(TNumberFormat::Thousands);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

TNimraNumEdit *NewCompactAmountBox(QWidget *parent, const QString &name, int decimals, int integerDigits)
{
    TNimraNumEdit *box = NewAmountBox(parent, name, decimals, integerDigits);
    box->setSizePolicy(QSizePolicy::Fixed, box->sizePolicy().verticalPolicy());
    return box;
}

void BindCalculatorAndCalendarKeys(FormBehaviour *behaviour)
{
    behaviour->bindKey(QKeySequence(Qt::Key_F5), [] { DeskKeys::RunCalculator(); });
    behaviour->bindKey(QKeySequence(Qt::Key_F6), [] { DeskKeys::ShowCalendar(); });
}

QTableView *NewDataGrid(QWidget *parent, const QString &name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(19);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setTabKeyNavigation(false);
    return grid;
}

void StackPanels(QWidget *window, std::initializer_list<QWidget *> panels, QWidget *stretch)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *panel : panels)
        layout->addWidget(panel, panel == stretch ? 1 : 0);
}
