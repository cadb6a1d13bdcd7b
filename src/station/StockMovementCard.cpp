/*
 * Gives the stock adjustment cards their common boxes and the way a movement passes through them.
 * The constructor only creates the boxes; a derived card places them with AddMovementFields, then
 * fills them with ShowMovementFields or ClearMovementFields. Before storing, CheckMovementFields
 * has to return true, and Movement then reads the same boxes. The date is kept nowhere but as text
 * in edDate, which the calendar and the double-click also write, and it is parsed again at each
 * use.
 */
#include "station/StockMovementCard.h"
#include "kernel/Clock.h"

#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "forms/StatusPanels.h"
#include "forms/Widgets.h"
#include "kernel/db/Query.h"
#include "forms/frmCalendar.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString DateRefusedMessage = QStringLiteral("La date du mouvement est incorrecte !");

} // namespace

TStockMovementCard::TStockMovementCard(QWidget *owner, CardDescription description)
    : TRecordWindow(owner, std::move(description))
{
    btnEdit->setObjectName(QStringLiteral("btnModif"));
    edDate = NewDateTextBox(pnlMain, QStringLiteral("edDate"), [this](const QString &) {
        RefuseSave(DateRefusedMessage, edDate);
    });
    // edDate is a plain line edit, so its double-click reaches this class only through the filter.
    edDate->installEventFilter(this);
    btnDate = new QPushButton(QStringLiteral("..."), pnlMain);
    btnDate->setObjectName(QStringLiteral("btnDate"));
    btnDate->setToolTip(QStringLiteral("Calendrier"));
    btnDate->setFixedWidth(26);
    // Without focus the button stays out of the Tab path, and without auto-default Enter in a
    // dialog does not open the calendar.
    btnDate->setFocusPolicy(Qt::NoFocus);
    btnDate->setAutoDefault(false);
    edQte = NewCompactAmountBox(pnlMain, QStringLiteral("edQte"), DecimalsCount, ColumnDigits::Quantity);
    edPu = NewCompactAmountBox(pnlMain, QStringLiteral("edPu"), 2);
    edLibelle = new QLineEdit(pnlMain);
    edLibelle->setObjectName(QStringLiteral("edLibelle"));
    // The server would refuse a longer motive with its own message.
    edLibelle->setMaxLength(MotiveLength);
    TypeInCapitals(edLibelle);

    StatusBar->setPanel(0, DbUser);
    StatusBar->setPanel(1, QString::number(ExerciseYear));
    connect(btnDate, &QPushButton::clicked, this, Command(this, &TStockMovementCard::btnDateClick));
}

void TStockMovementCard::AddMovementFields(const QString &priceCaption)
{
    AddShortField(QStringLiteral("Date : "), edDate, btnDate);
    AddField(QStringLiteral("Quantité : "), edQte);
    AddField(priceCaption, edPu);
    AddField(QStringLiteral("Motif : "), edLibelle);
    setTabOrder(edDate, edQte);
    setTabOrder(edQte, edPu);
    setTabOrder(edPu, edLibelle);
}

void TStockMovementCard::ShowMovementFields(bool hasRow)
{
    // The fields are read only when `hasRow` is true, so the card can be shown for an empty set.
    const DataSet &r = Rows();
    edDate->setText(hasRow ? DateToStr(r.field(QStringLiteral("DATE_MVT")).asDate()) : QString());
    edQte->setAsCurrency(hasRow ? r.field(QStringLiteral("QTE")).asAmount() : Amount());
    edPu->setAsCurrency(hasRow ? r.field(QStringLiteral("P_UNIT")).asAmount() : Amount());
    edLibelle->setText(hasRow ? r.field(QStringLiteral("LIBELLE")).asString().trimmed() : QString());
}

void TStockMovementCard::ClearMovementFields(const QString &motive)
{
    edDate->setText(DateToStr(Today()));
    edLibelle->setText(motive);
    edQte->setAsCurrency(Amount());
    edPu->setAsCurrency(Amount());
}

void TStockMovementCard::edDateDblClick()
{
    // Trimming first makes a box of blanks count as empty. An empty box gets today's date without
    // a question; a filled one keeps its text unless the user confirms.
    edDate->setText(edDate->text().trimmed());
    if (edDate->text().isEmpty() || Confirm(QStringLiteral("Remplacer la date par la date du jour ?")))
        edDate->setText(DateToStr(Today()));
}

void TStockMovementCard::btnDateClick()
{
    TfrmCalendar::PickInto(edDate, this);
}

bool TStockMovementCard::eventFilter(QObject *o, QEvent *e)
{
    // Returning true stops the event here, so the line edit does not also select the word under
    // the mouse. A disabled box is left to the base class, which keeps the date unchanged while
    // the card is not being edited.
    if (o == edDate && e->type() == QEvent::MouseButtonDblClick && edDate->isEnabled()) {
        RunCommand([this] { edDateDblClick(); });
        return true;
    }
    return TRecordWindow::eventFilter(o, e);
}

// The first failed check ends the sequence and names the box at fault, so one message is shown at
// a time. With ExerciseYear 2024, 31 December 2023 passes the first test and is refused by the
// second. A negative quantity passes, since its sign gives the sense of the movement, and so does
// a price of 0.
bool TStockMovementCard::CheckMovementFields()
{
    const QDate date = StrToDate(edDate->text());
    if (!date.isValid())
        return RefuseSave(DateRefusedMessage, edDate);
    if (date.year() != ExerciseYear)
        return RefuseSave(QStringLiteral("La date du Mouvement ne correspond pas à l'exercice en cours !"), edDate);
    if (edQte->AsCurrency().isZero())
        return RefuseSave(QStringLiteral("La quantité doit être différente de 0 !"), edQte);
    if (edPu->AsCurrency().isNegative())
        return RefuseSave(QStringLiteral("Le Prix unitaire doit être >= 0 !"), edPu);
    // The trimmed motive is written back to the box because Movement takes the text from there as
    // it stands.
    edLibelle->setText(edLibelle->text().trimmed());
    if (edLibelle->text().isEmpty())
        return RefuseSave(QStringLiteral("Le motif de la régul. est manquant !"), edLibelle);
    return true;
}

// Checks nothing itself, so it is meant to follow a successful CheckMovementFields. The values go
// by position, with the motive before the quantity, unlike the order on the card.
StockAdjustment TStockMovementCard::Movement() const
{
    return {StrToDate(edDate->text()), edLibelle->text(), edQte->AsCurrency(), edPu->AsCurrency()};
}
