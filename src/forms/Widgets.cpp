/*
 * Makes ready-configured controls and hands them back to the window that asked, with the parent
 * passed in owning each widget. Fuller builders call simpler ones and change only what differs: a
 * total starts as a figure label, a compact amount box as an ordinary one, the dialog buttons as
 * plain ones. Clicks are left to the caller to connect, except the cancel button's. The remaining
 * helpers work on what the window already has: they pop up a menu, bind keys or stack panels.
 */
#include "forms/Widgets.h"
#include "kernel/Clock.h"

#include "controls/FigureLabel.h"
#include "controls/NimraNumEdit.h"
#include "forms/BaseForm.h"
#include "forms/DeskKeys.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "forms/DateTyping.h"
#include "forms/frmCalendar.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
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
    // Qt makes push buttons in a dialog auto-default, so without this Enter typed in a field could
    // press one of them.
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
    // The row has no parent yet: the caller must put it in a layout, which then owns it. The
    // buttons already belong to the dialog.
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
    // The point is in the button's own coordinates and needs mapping to the screen. popup()
    // returns at once, so the choice arrives through the actions.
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
    // Otherwise Tab would walk from cell to cell instead of moving on to the next control.
    g->setTabKeyNavigation(false);
    return g;
}

QDateEdit *NewDateBox(QWidget *parent, const QString &name)
{
    auto *box = new QDateEdit(Today(), parent);
    box->setObjectName(name);
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Must come before the calendarWidget() calls below, which return null while the popup is off.
    box->setCalendarPopup(true);
    // The program speaks French: so do its calendars.
    const QLocale french(QLocale::French, QLocale::France);
    box->setLocale(french);
    box->calendarWidget()->setLocale(french);
    // Monday for France.
    box->calendarWidget()->setFirstDayOfWeek(french.firstDayOfWeek());
    TypeDates(box);
    return box;
}

QLineEdit *NewDateTextBox(QWidget *parent, const QString &name, DateRefusal refuse)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setFixedWidth(100);
    // The refusal handler is moved from here, so it must not be used after this call.
    TypeDates(box, std::move(refuse));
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
    // font() gives a read-only reference, so a copy is made bold and set back; family and size
    // stay as they were.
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
    // Fixed keeps layouts from stretching or shrinking the box away from its size hint; the
    // vertical policy is passed back unchanged.
    box->setSizePolicy(QSizePolicy::Fixed, box->sizePolicy().verticalPolicy());
    return box;
}

void BindCalculatorAndCalendarKeys(FormBehaviour *behaviour)
{
    behaviour->bindKey(QKeySequence(Qt::Key_F5), [] { DeskKeys::RunCalculator(); });
    // ShowCalendar's answer is dropped here, whereas DeskKeys::Handle uses it to report F6 as not
    // taken when a calendar is already open.
    behaviour->bindKey(QKeySequence(Qt::Key_F6), [] { DeskKeys::ShowCalendar(); });
}

QTableView *NewDataGrid(QWidget *parent, const QString &name)
{
    auto *grid = new QTableView(parent);
    // GridLayouts stores each user's columns under this name in upper case: renaming a grid
    // orphans its saved layouts, and names differing only in case share one.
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

// The window must not have a layout yet, since Qt refuses a second one. Adding the panels makes
// them its children. For panels A, B, C with B as the stretch, the factors are 0, 1, 0; if it
// matches none of them, all get 0 and size policies share out the spare height.
void StackPanels(QWidget *window, std::initializer_list<QWidget *> panels, QWidget *stretch)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *panel : panels)
        layout->addWidget(panel, panel == stretch ? 1 : 0);
}
