// Every bank deposit, newest first, with the total of those dated up to the day the list
// was opened; opens the deposit window on the current deposit and finds a receipt number.
#pragma once

#include "patterns/ListWindow.h"

#include <QDate>

class TfrmListDepot : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListDepot(QWidget *owner = nullptr);

    static ListDescription Description();

    QTableView *grdList;
    QLineEdit *edSearch;      // "Chercher": a receipt number's first characters
    QLabel *lTotFact;
    QPushButton *&BitBtn1 = btnClose;
    QAction *mnFournisseur;
    QAction *mnFilter;
    QAction *mnPrint;

    // The period of the total: from the date 0 to the day the list was created.
    QDate PeriodStart;
    QDate PeriodEnd;

    // The total of the deposits of the list's period, the count of the rows shown.
    void ShowDepositTotals();
    void edSearchChange();
    // "Annuler le filtre": the deposits of the list's period only, in the sort in force.
    void CancelDepositFilter();
    void UpdateListButtons() override;

protected:
    void BeforeShow() override;
    void AfterShow() override;
    qint64 OpenCard(qint64 id) override;
};
