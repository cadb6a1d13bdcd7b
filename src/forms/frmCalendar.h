// The month calendar: picks a date for a date box (modal), or stays open beside the
// other windows when the main window's F6 opens it (modeless, one at a time).
#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QDialog>
#include <QPushButton>
#include <QWidget>

class QLineEdit;

class TfrmCalendar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCalendar(QWidget *owner = nullptr);

    QCalendarWidget *myCalend;
    QWidget *pnlBottom;
    QPushButton *btnPrevMonth;
    QPushButton *btnNextMonth;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    QDate Date() const { return myCalend->selectedDate(); }
    void SetDate(const QDate &date);

    // Modeless use: shown without waiting, freed when closed; OK and double-click do
    // nothing there.
    bool Modeless() const { return m_modeless; }
    void ShowModeless();

    void btnPrevMonthClick();
    void btnNextMonthClick();
    // "Mois précédent" and "Mois suivant" stop at the first and the last month of the
    // program's dates.
    void EnableMonthButtons();

    // Modal use from a date box: starts on the box's date (today when it holds none) and
    // on OK writes the chosen date into it as DD/MM/YYYY. Returns whether OK was chosen.
    static bool PickInto(QLineEdit *dateBox, QWidget *owner = nullptr);
    // The same for a date held in a variable.
    static bool Pick(QDate &date, QWidget *owner = nullptr);

    // The modeless calendar open on the desktop, nullptr when none.
    static TfrmCalendar *OpenCalendar();

protected:
    void accept() override;

private:
    bool m_modeless = false;
};
