#include "forms/Widgets.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "forms/BaseForm.h"
#include "forms/DeskKeys.h"
#include "kernel/Globals.h"
#include "kernel/Messages.h"
#include "forms/frmCalendar.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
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
    PopupPoint = button->mapToGlobal(QPoint(0, button->height()));
    menu->popup(PopupPoint);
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

} // namespace

void TypeDateBySection(QLineEdit *box)
{
    box->setInputMask(QStringLiteral("99/99/9999;_"));
    box->installEventFilter(new MaskedDateSections(box));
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
    return box;
}

QLabel *NewCaption(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

TNimraNumEdit *NewAmountBox(QWidget *parent, const QString &name, int decimals)
{
    auto *box = new TNimraNumEdit(parent);
    box->setObjectName(name);
    box->setDecimals(decimals);
    box->setNumberFormat(TNumberFormat::Thousands);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
