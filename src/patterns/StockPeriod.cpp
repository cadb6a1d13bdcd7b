/*
 * Builds the period entry shared by date-range windows: two date boxes, their calendar buttons, a
 * tool row around them, the keys of the window and the check of the range. The boxes hold no date
 * of their own; the text is the only state, parsed again at each reading. A caller builds the row,
 * connects OK and print itself, and runs CheckPeriod before using the dates.
 */
#include "patterns/StockPeriod.h"

#include "forms/BaseForm.h"
#include "ui/Command.h"
#include "kernel/Format.h"
#include "ui/Messages.h"
#include "forms/frmCalendar.h"

#include "forms/Widgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

QString PeriodDateRefused(PeriodBound bound)
{
    return bound == PeriodBound::Start ? QStringLiteral("La date de debut période est incorrecte !")
                                       : QStringLiteral("La date de fin période est incorrecte !");
}

TPeriodDateBox::TPeriodDateBox(QWidget *parent, const QString &name, PeriodBound bound, PeriodRefusal told)
    : QLineEdit(parent)
{
    setObjectName(name);
    setFixedWidth(100);
    setAlignment(Qt::AlignCenter);
    // The handler ignores the text it receives: the message depends only on which bound the box
    // is, and matches the one CheckPeriod shows.
    TypeDates(this, [bound, told](const QString &) {
        if (told == PeriodRefusal::Error)
            ShowError(PeriodDateRefused(bound));
        else
            ShowInfo(PeriodDateRefused(bound));
    });
}

QDate TPeriodDateBox::date() const
{
    // Callers test isValid() on the result before using it, as CheckPeriod does.
    return StrToDate(text());
}

void TPeriodDateBox::setDate(const QDate &d)
{
    setText(DateToStr(d));
}

void TPeriodDateBox::PickDate()
{
    TfrmCalendar::PickInto(this, window());
}

void TPeriodDateBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The base class is not called, so the double-click does not select a word as a line edit
    // normally would.
    e->accept();
    RunCommand([this] { PickDate(); });
}

QPushButton *NewCalendarButton(QWidget *parent, const QString &name, TPeriodDateBox *box)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(name);
    button->setToolTip(QStringLiteral("Calendrier"));
    button->setFixedWidth(26);
    // Clicking the button leaves the keyboard focus where it was, and without auto-default it
    // cannot take Enter from the window's default button.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, box, Command([box] { box->PickDate(); }));
    return button;
}

PeriodToolRow NewPeriodToolRow(QDialog *window, const QString &fromCaption, const QString &toCaption,
                               const QString &printHint, PeriodRefusal told, const QString &leadingCaption,
                               QWidget *leading)
{
    // The struct only points at the widgets; they belong to the panel, itself a child of the
    // window. The caller still has to place the panel in its layout.
    PeriodToolRow t;
    t.panel = new QWidget(window);
    t.panel->setObjectName(QStringLiteral("pnlTop"));
    auto *row = new QHBoxLayout(t.panel);
    row->setContentsMargins(6, 6, 6, 6);
    t.from = new TPeriodDateBox(t.panel, QStringLiteral("DateDeb"), PeriodBound::Start, told);
    t.to = new TPeriodDateBox(t.panel, QStringLiteral("DateFin"), PeriodBound::End, told);
    t.btnFrom = NewCalendarButton(t.panel, QStringLiteral("btnDateDeb"), t.from);
    t.btnTo = NewCalendarButton(t.panel, QStringLiteral("btnDateFin"), t.to);
    t.btnOk = NewButton(t.panel, QStringLiteral("btnOk"), QStringLiteral("OK"));
    t.btnPrint = NewButton(t.panel, QStringLiteral("btnPrint"), QStringLiteral("Imprimer"), printHint);
    t.btnClose = NewButton(t.panel, QStringLiteral("btnClose"), QStringLiteral("Fermer"), QStringLiteral("Fermer cet écran"));
    t.btnOk->setDefault(true);
    // Print stays off until the caller enables it, which is also what F10 looks at first.
    t.btnPrint->setEnabled(false);
    if (leading) {
        row->addWidget(new QLabel(leadingCaption, t.panel));
        // Adding it to the layout makes the leading widget a child of the panel. Without one, its
        // caption is ignored.
        row->addWidget(leading);
        row->addSpacing(10);
    }
    row->addWidget(new QLabel(fromCaption, t.panel));
    row->addWidget(t.from);
    row->addWidget(t.btnFrom);
    row->addSpacing(10);
    row->addWidget(new QLabel(toCaption, t.panel));
    row->addWidget(t.to);
    row->addWidget(t.btnTo);
    row->addSpacing(10);
    row->addWidget(t.btnOk);
    row->addWidget(t.btnPrint);
    row->addStretch(1);
    row->addWidget(t.btnClose);
    QObject::connect(t.btnClose, &QPushButton::clicked, window, &QDialog::close);
    return t;
}

void BindPeriodWindowKeys(TBaseForm *window, QPushButton *printButton, std::function<void()> print,
                          const bool &building, const bool &printsWhileOff)
{
    // Both flags are captured by reference so that each key press reads their current value; they
    // must outlive the window's handlers, so pass members, not locals or temporaries.
    window->Behaviour->bindKey(QKeySequence(Qt::Key_F10), [printButton, print = std::move(print), &building,
                                                           &printsWhileOff] {
        if (printButton->isEnabled() || (printsWhileOff && !building))
            print();
    });
    window->Behaviour->closeQuery = [&building] { return !building; };
}

bool CheckPeriod(TPeriodDateBox *from, TPeriodDateBox *to, PeriodRefusal told)
{
    auto refuse = [told](TPeriodDateBox *box, const QString &message) {
        if (told == PeriodRefusal::Error)
            ShowError(message);
        else
            ShowInfo(message);
        box->setFocus();
        return false;
    };
    // The start is tested first, so one refusal is told at a time and the comparison below only
    // sees two valid dates.
    if (!from->date().isValid())
        return refuse(from, PeriodDateRefused(PeriodBound::Start));
    if (!to->date().isValid())
        return refuse(to, PeriodDateRefused(PeriodBound::End));
    // A one-day period passes: from the 10th to the 10th is accepted, from the 10th to the 9th is
    // refused with the focus on the start box.
    if (to->date() < from->date())
        return refuse(from, QStringLiteral("La date de fin est inferieure à la date de debut !"));
    return true;
}
