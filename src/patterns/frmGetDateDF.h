// Asks for the period of a report, and the supplier or the fuel family when the report
// needs one. The caller sets the title and the dates (and may disable the start date) and
// reads back the dates, the chosen keys and the supplier's name after OK.
#pragma once

#include "forms/BaseForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

class TGradient;

class TfrmGetDateDF : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmGetDateDF(QWidget *owner = nullptr);

    bool AskFuelFamily = false;
    bool AskSupplier = false;
    QString SupplierName;

    TGradient *Gradient1;
    QLabel *lReport;
    QLabel *lDateD;
    QDateEdit *edDateD;
    QLabel *lDateF;
    QDateEdit *edDateF;
    QLabel *lCarb;
    QComboBox *cmbCarb;      // fuel families: ID_FAM shown as LIBELLE
    QLabel *lFour;
    QComboBox *cmbFour;      // suppliers: ID_FOUR shown as NOM
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // The chosen keys, -1 when none.
    qint64 SupplierId() const { return KeyOf(cmbFour); }
    qint64 FuelFamilyId() const { return KeyOf(cmbCarb); }

    void FormShow();
    void cmbFourChange();
    void btnOkClick();


private:
    static qint64 KeyOf(const QComboBox *box);
    // Fills `box` with the rows of `sql`: the first column is the key, the second the text.
    static void Load(QComboBox *box, const QString &sql);
};

// The period of a print dialog: refused, with the focus on the end date, when the start
// date (while it can be changed) is after the end date.
bool CheckPeriod(QDateEdit *from, QDateEdit *to);
