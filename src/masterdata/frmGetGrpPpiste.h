// Asks the index window's station reports for their attendant group and period. The
// caller sets the heading, the group (-1 none) and both dates, may disable the group box
// and its label, and reads back the dates and the group after OK.
#pragma once

#include "core/BaseForm.h"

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
