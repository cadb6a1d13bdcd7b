// Small builders for the controls every window makes the same way: named buttons that
// never take Enter unless made default, named popup items with their keys, and the menu
// button that pops its menu up under itself, the read-only text grids of the dialogs.
#pragma once

#include "controls/FigureLabel.h"
#include "controls/NimraNumEdit.h"
#include "forms/DateTyping.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <initializer_list>

class FormBehaviour;
class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class TNimraNumEdit;
class QDialog;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QTableView;
class QTableWidget;
class QWidget;

QPushButton *NewButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint = {});
// The small "..." button beside a box (a calendar, the table behind a lookup box); it never
// takes the focus from the fields.
QPushButton *NewSmallButton(QWidget *parent, const QString &name, const QString &hint);
QAction *NewMenuItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &key = {});
// The OK and "Annuler" buttons of a small dialog (btnOk, btnCancel) at the right of a row
// for the dialog's layout; "Annuler" rejects the dialog, OK is the caller's to connect.
QHBoxLayout *NewOkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel);
// Pops `menu` up at the button's lower-left corner.
void PopUpUnder(QPushButton *button, QMenu *menu);
// A read-only grid of texts chosen by whole rows, one header per column, no row numbers.
QTableWidget *NewStringGrid(QWidget *parent, const QString &name, const QStringList &headers);
// A named grid over a data set that only shows: whole rows selected, one at a time, no row
// titles, rows of 19 pixels, the last column stretched, Tab leaving the grid.
QTableView *NewDataGrid(QWidget *parent, const QString &name);
// Lays `panels` out from top to bottom, with no margin or gap; `stretch` takes the height left.
void StackPanels(QWidget *window, std::initializer_list<QWidget *> panels, QWidget *stretch);
// A named date picker showing today as DD/MM/YYYY, with its calendar, typed as every date
// box (forms/DateTyping.h).
QDateEdit *NewDateBox(QWidget *parent, const QString &name);
// A named text box of a date "DD/MM/YYYY", 100 pixels wide, typed as every date box; a date
// that cannot be is refused there by `refuse`.
QLineEdit *NewDateTextBox(QWidget *parent, const QString &name, DateRefusal refuse);
// A named caption.
QLabel *NewCaption(QWidget *parent, const QString &name, const QString &text);
// A named label of figures, right-aligned, never laid narrower than `widest` (the text of
// its widest figure: WidestAmountText, WidestIntText, after any words it shows before it).
TFigureLabel *NewFigureLabel(QWidget *parent, const QString &name, const QString &widest);
// A total: bold figures of up to `integerDigits` before their two decimals, in a sunken
// box, "0.00" at first.
TFigureLabel *NewTotalLabel(QWidget *parent, const QString &name, int integerDigits = AmountDigits);
// A right-aligned amount box, blanks between thousands, `decimals` shown, taking the
// `integerDigits` of its column (ColumnDigits) before them.
TNimraNumEdit *NewAmountBox(QWidget *parent, const QString &name, int decimals = 2, int integerDigits = 13);
// An amount box as wide as its largest amount, no wider.
TNimraNumEdit *NewCompactAmountBox(QWidget *parent, const QString &name, int decimals = 2, int integerDigits = 13);
// The working windows' F5 (the calculator, not waited for) and F6 (the calendar shown
// without waiting, unless one is open already).
void BindCalculatorAndCalendarKeys(FormBehaviour *behaviour);
