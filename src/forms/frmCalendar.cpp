/*
 * Shows a month calendar that can either answer with a date or stay open beside other windows. For
 * an answer, PickInto reads a text box and calls Pick, which sets the start date, runs the dialog
 * modally and reads the selected date back. For the other use, ShowModeless marks the dialog as
 * modeless and shows it, and OpenCalendar finds a visible calendar again. The date itself is held
 * by the calendar widget alone: the month buttons move its selection, and a changed selection
 * works out again which of them are enabled.
 */
#include "forms/frmCalendar.h"
#include "kernel/Clock.h"

#include "forms/DateTyping.h"
#include "kernel/Format.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableView>
#include <QTextCharFormat>
#include <QVBoxLayout>

TfrmCalendar::TfrmCalendar(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral("Calendrier"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    myCalend = new QCalendarWidget(this);
    myCalend->setObjectName(QStringLiteral("myCalend"));
    myCalend->setLocale(QLocale(QLocale::French, QLocale::France));
    myCalend->setFirstDayOfWeek(Qt::Saturday);
    myCalend->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    myCalend->setGridVisible(false);
    // White text on a black month, the title in the station's orange.
    myCalend->setStyleSheet(QStringLiteral(
        "QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: rgb(235, 138, 67); }"
        "QCalendarWidget QToolButton { color: white; font-weight: bold; background: transparent; }"
        "QCalendarWidget QAbstractItemView:enabled { background-color: black; color: white;"
        "  selection-background-color: rgb(235, 138, 67); selection-color: black; }"
        "QCalendarWidget QAbstractItemView:disabled { color: gray; }"));
    QTextCharFormat header;
    header.setForeground(Qt::white);
    header.setBackground(Qt::black);
    myCalend->setHeaderTextFormat(header);
    // The weekend is Friday and Saturday.
    QTextCharFormat weekend, weekday;
    weekend.setForeground(QColor(235, 138, 67));
    weekday.setForeground(Qt::white);
    // Qt numbers the days from Monday = 1 to Sunday = 7, so the loop gives each weekday its format
    // whatever day the week starts on.
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
        myCalend->setWeekdayTextFormat(Qt::DayOfWeek(d), d == Qt::Friday || d == Qt::Saturday ? weekend : weekday);
    myCalend->setSelectedDate(Today());
    TypeDates(myCalend);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    btnPrevMonth = new QPushButton(QStringLiteral("Mois précédent"), pnlBottom);
    btnPrevMonth->setObjectName(QStringLiteral("btnPrevMonth"));
    btnNextMonth = new QPushButton(QStringLiteral("Mois suivant"), pnlBottom);
    btnNextMonth->setObjectName(QStringLiteral("btnNextMonth"));
    btnOk = new QPushButton(QStringLiteral("OK"), pnlBottom);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Annuler"), pnlBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // An auto-default button of a QDialog takes over the Enter key when it gets the focus; with
    // that off, OK stays the default button.
    for (QPushButton *b : {btnPrevMonth, btnNextMonth, btnOk, btnCancel})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout(pnlBottom);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addWidget(btnPrevMonth);
    buttons->addWidget(btnNextMonth);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(myCalend, 1);
    layout->addWidget(pnlBottom);
    // The layout holds the dialog at its size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnPrevMonth, &QPushButton::clicked, this, &TfrmCalendar::btnPrevMonthClick);
    connect(btnNextMonth, &QPushButton::clicked, this, &TfrmCalendar::btnNextMonthClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmCalendar::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCalendar::reject);
    // A double-click or Enter on a day takes the same way as OK.
    connect(myCalend, &QCalendarWidget::activated, this, &TfrmCalendar::accept);
    connect(myCalend, &QCalendarWidget::selectionChanged, this, &TfrmCalendar::EnableMonthButtons);
    // The first date was selected before selectionChanged was connected, so the buttons' first
    // state has to be worked out here.
    EnableMonthButtons();
}

void TfrmCalendar::EnableMonthButtons()
{
    // No month beyond the program's dates: turned past them, the calendar would show a
    // month none of whose days can be picked.
    const QDate d = Date();
    // Numbers the months without a gap at the year's end: December 2023 gives 24288 and January
    // 2024 gives 24289, so a plain comparison is enough.
    const auto month = [](const QDate &date) { return date.year() * 12 + date.month(); };
    btnPrevMonth->setEnabled(month(d) > month(FirstDate()));
    btnNextMonth->setEnabled(month(d) < month(LastDate()));
}

void TfrmCalendar::SetDate(const QDate &date)
{
    // An invalid date, such as one from a variable not yet set, starts the calendar on today.
    const QDate d = date.isValid() ? date : Today();
    myCalend->setSelectedDate(d);
    myCalend->setCurrentPage(d.year(), d.month());
}

void TfrmCalendar::btnPrevMonthClick()
{
    // QDate::addMonths keeps the day of the month, cut to the month's last day.
    if (btnPrevMonth->isEnabled())
        SetDate(Date().addMonths(-1));
}

void TfrmCalendar::btnNextMonthClick()
{
    // A disabled button sends no click, but this method is public: the test also stops a direct
    // call at the last month.
    if (btnNextMonth->isEnabled())
        SetDate(Date().addMonths(1));
}

void TfrmCalendar::accept()
{
    // Beside the other windows the calendar only shows dates: nothing takes its answer.
    if (m_modeless)
        return;
    // A date typed and refused is not the calendar's: the calendar stays open on it.
    if (!TakeTypedDate(myCalend))
        return;
    QDialog::accept();
}

void TfrmCalendar::ShowModeless()
{
    m_modeless = true;
    // The calendar deletes itself when closed, so it must have been created with new; one on the
    // stack, as in Pick, would be destroyed twice.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    show();
    raise();
    activateWindow();
}

TfrmCalendar *TfrmCalendar::OpenCalendar()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *c = qobject_cast<TfrmCalendar *>(w);
        // A closed calendar can still be listed while its deletion is pending; the visibility test
        // passes over it.
        if (c && c->isVisible())
            return c;
    }
    return nullptr;
}

// The caller's date is written only after OK; on cancel it keeps its value.
bool TfrmCalendar::Pick(QDate &date, QWidget *owner)
{
    TfrmCalendar dlg(owner);
    dlg.SetDate(date);
    if (Modal::exec(&dlg) != QDialog::Accepted)
        return false;
    date = dlg.Date();
    return true;
}

bool TfrmCalendar::PickInto(QLineEdit *dateBox, QWidget *owner)
{
    QDate date = StrToDate(dateBox->text().trimmed());
    // Without an owner, the window holding the box becomes the dialog's parent.
    if (!Pick(date, owner ? owner : dateBox->window()))
        return false;
    dateBox->setText(DateToStr(date));
    return true;
}
