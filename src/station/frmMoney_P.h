// The count of the notes and coins an attendant group hands in for a day: one count per
// denomination, saved as a whole for the group and day.
#pragma once

#include "kernel/Amount.h"
#include "forms/BaseForm.h"

#include <QDate>
#include <QHash>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class TLookupCombo;

class TfrmMoney_P : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmMoney_P(QWidget *owner = nullptr);

    // Set by the caller before showing.
    int GroupId = -1;
    QDate Day;

    TLookupCombo *cmbGrp;
    QLabel *lPpiste_1;
    QLabel *lPpiste_2;
    QDateEdit *cmbDateExp;
    QTableWidget *grdMoney_V;
    QLabel *lTotal;
    QPushButton *btnEdit;
    QPushButton *btnPost;
    QPushButton *btnClose;
    QPushButton *btnPrint;

    bool Editing = false;
    Amount Total;
    // The group's counts of the day as last read or saved: a save finds them still stored.
    QHash<qint64, qint64> CountsAsRead;

    void FormShow();
    void FormClose();
    void LoadMoneyCounts();
    void RecomputeMoneyTotal();
    void UpdateMoneyButtons();
    void btnEditClick();
    void btnPostClick();
    // Another group chosen: the counts shown are now that group's, to be saved under it.
    void cmbGrpCloseUp();

private:
    // The attendant labels of a group; the second hidden for a group of one.
    void ShowAttendants(int group, bool hideSecond);
};
