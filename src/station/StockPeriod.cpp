/*
 * Lets a user enter a period in two date boxes and checks it, and holds the SQL conditions that
 * narrow rows to one fuel. The box keeps only text: date() parses it at each call, and the
 * calendar writes into it whether opened by double-click or by the button. CheckPeriod should
 * succeed before either date is used.
 */
#include "station/StockPeriod.h"

#include "core/Command.h"
#include "core/Format.h"
#include "core/Messages.h"
#include "core/frmCalendar.h"

#include <QMouseEvent>
#include <QPushButton>

// Whoever adds one of these conditions to a statement must bind :ID_CARB. The first goes from tank
// to fuel; the second starts one step further out, from meter to tank to fuel.
const QString TanksOfFuel = QStringLiteral("(ID_CUVE IN           (SELECT ID_CUVE FROM T_CUVE            WHERE ID_CARB=:ID_CARB) )");
const QString MetersOfFuel = QStringLiteral("(ID_CPT IN         (SELECT ID_CPT FROM T_CPT          WHERE ID_CUVE IN                "
                                            "(SELECT ID_CUVE FROM T_CUVE          WHERE ID_CARB=:ID_CARB) ) )");

TPeriodDateBox::TPeriodDateBox(QWidget *parent, const QString &name) : QLineEdit(parent)
{
    setObjectName(name);
    setMaxLength(10);
    setFixedWidth(100);
    setAlignment(Qt::AlignCenter);
}

QDate TPeriodDateBox::date() const
{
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

// The base handler is not called, so a double-click opens the calendar without selecting text.
void TPeriodDateBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->accept();
    RunCommand([this] { PickDate(); });
}

QPushButton *NewCalendarButton(QWidget *parent, const QString &name, TPeriodDateBox *box)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(name);
    button->setToolTip(QStringLiteral("Calendrier"));
    button->setFixedWidth(26);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    // With the box as context object, Qt drops the connection when the box is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(button, &QPushButton::clicked, box, Command([box] { box->PickDate(); }));
    return button;
}

bool CheckPeriod(TPeriodDateBox *from, TPeriodDateBox *to, PeriodRefusal told)
{
    // The message comes first and the focus after it, so the user returns to the box to correct.
    auto refuse = [told](TPeriodDateBox *box, const QString &message) {
        if (told == PeriodRefusal::Error)
            ShowError(message);
        else
            ShowInfo(message);
        box->setFocus();
        return false;
    };
    if (!from->date().isValid())
        return refuse(from, QStringLiteral("La date de debut période est incorrecte !"));
    if (!to->date().isValid())
        return refuse(to, QStringLiteral("La date de fin période est incorrecte !"));
    // Comparing makes sense only once both dates are valid, hence the order. Equal dates pass as a
    // period of one day.
    if (to->date() < from->date())
        return refuse(from, QStringLiteral("La date de fin est inferieure à la date de debut !"));
    return true;
}
