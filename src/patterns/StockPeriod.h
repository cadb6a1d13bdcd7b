// What the fuel stock card and the fuel inventory share: their period boxes (a date typed
// as DD/MM/YYYY, a calendar button beside it, the calendar on a double-click too), the
// check of a period, and the fuel's movements as statements over its tanks and meters.
#pragma once

#include <QDate>
#include <QLineEdit>
#include <QString>
#include <functional>

class QDialog;
class TBaseForm;
class QPushButton;

// How a period's refusal is told: an information box or the standard error box.
enum class PeriodRefusal { Info, Error };
enum class PeriodBound { Start, End };

// "La date de debut période est incorrecte !", "La date de fin période est incorrecte !".
QString PeriodDateRefused(PeriodBound bound);

// A period date box: double-clicking it opens the calendar on its date (today when it
// holds none) and writes the chosen day. A date typed that cannot be is refused as the
// period's check refuses it, `told` as the window tells it.
class TPeriodDateBox : public QLineEdit {
    Q_OBJECT
public:
    TPeriodDateBox(QWidget *parent, const QString &name, PeriodBound bound, PeriodRefusal told);
    QDate date() const;
    void setDate(const QDate &d);
    // The calendar on the box's date; the chosen day written into it.
    void PickDate();

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

// The calendar button of a date box.
QPushButton *NewCalendarButton(QWidget *parent, const QString &name, TPeriodDateBox *box);

// The tool row of the period windows: a leading field with its caption when given, the
// period's two boxes (DateDeb, DateFin, refusing as `told`) with their calendar buttons,
// "OK" (the default button, btnOk), print (btnPrint, off) and close (btnClose, which closes
// the window).
struct PeriodToolRow {
    QWidget *panel;
    TPeriodDateBox *from, *to;
    QPushButton *btnFrom, *btnTo, *btnOk, *btnPrint, *btnClose;
};
PeriodToolRow NewPeriodToolRow(QDialog *window, const QString &fromCaption, const QString &toCaption,
                               const QString &printHint, PeriodRefusal told, const QString &leadingCaption = {},
                               QWidget *leading = nullptr);

// The keys and closing of a period window: F10 prints while the print button is on (the
// `print` handler), or at any time but a build when `printsWhileOff` is set; the window
// does not close while `building` is set.
void BindPeriodWindowKeys(TBaseForm *window, QPushButton *printButton, std::function<void()> print,
                          const bool &building, const bool &printsWhileOff);

// Both texts dates and the end not before the start; otherwise the refusal is told, the
// focus put on the box to correct, and false returned.
bool CheckPeriod(TPeriodDateBox *from, TPeriodDateBox *to, PeriodRefusal told);

