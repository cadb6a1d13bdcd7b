// Asks the index window's station reports for their attendant group and period. The
// caller sets the heading, the group (-1 none) and both dates, may disable the group box
// and its label, and reads back the dates and the group after OK.
#pragma once

#include "forms/BaseForm.h"
#include "kernel/db/DataSet.h"

#include <QList>
#include <QPair>

class QDateEdit;
class QLabel;
class QPushButton;
class TLookupCombo;

class TfrmGetGrpPpiste : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmGetGrpPpiste(QWidget *owner = nullptr);

    QLabel *lReport;
    QLabel *lGrp;
    TLookupCombo *cmbGrp;   // ID_GRP, shown as its attendants' names
    QLabel *lDateD;
    QDateEdit *edDateD;
    QLabel *lDateF;
    QDateEdit *edDateF;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    void FormShow();
    void btnOkClick();
};

// The attendant groups with their first attendant's name, ordered by that name, each with
// LIB_NOM: the first attendant's name, followed by " - " and the second's when there is one.
DataSet OpenAttendantGroups();
// The groups' keys and LIB_NOM texts, for a group box.
QList<QPair<qint64, QString>> AttendantGroupItems(const DataSet &groups);
