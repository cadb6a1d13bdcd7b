// What the station's windows share beyond the master-data lists: the period filter and
// the total of their list windows, the totals' look, the customer items without action.
#pragma once

#include <QList>
#include <QString>

class QAction;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class TListWindow;

// The customer items that the station lists' context menus carry without an action of
// their own ("Situation Client", "Solde Client", "Chiffre d'affaire"), disabled, before
// `before`.
void AddInactiveClientItems(QMenu *menu, QAction *before);

// The filter row above a station list's grid: "Du" edDateD, "Au" edDateF (today), then
// each caption and control given, then `ok`; and the "Total" lTotal above the status bar.
struct ListFilter {
    QWidget *pnlFilter = nullptr;
    QDateEdit *edDateD = nullptr;
    QDateEdit *edDateF = nullptr;
    QLabel *lTotal = nullptr;
};
ListFilter AddListFilter(TListWindow *list, const QList<QPair<QString, QWidget *>> &filters, QPushButton *ok);
