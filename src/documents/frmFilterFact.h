// The filter of a document list: the partner, the payment mode, the period and the amount
// range. The list sets the fields, shows the dialog and, after "Appliquer", reads them
// back and builds its condition from them.
#pragma once

#include "kernel/Amount.h"
#include "forms/BaseForm.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TNimraNumEdit;

class TfrmFilterFact : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmFilterFact(QWidget *owner = nullptr);

    // No payment mode chosen: every mode.
    static constexpr int AllPayModes = 255;

    // "V" sales invoices (customers); "H" purchase invoices, "B" remittance slips and "C"
    // (suppliers).
    QString DocKind = QStringLiteral("V");
    qint64 PartnerId = -1;            // -1: every partner
    QString PartnerName;
    int PayModeIndex = AllPayModes;   // 0 "Espèce" ... 4 "A v o i r"
    QDate DateFrom;
    QDate DateTo;
    Amount AmountMin;
    Amount AmountMax;

    // The same fields under the names the document lists use.
    QString &Kind = DocKind;
    qint64 &TiersId = PartnerId;
    QString &TiersName = PartnerName;
    int &ModeIndex = PayModeIndex;

    QLabel *lTiers;
    QLineEdit *edCode;
    QLabel *lNom;
    QPushButton *btnTiers;
    QLabel *lMP;
    QComboBox *cmbMP;
    QDateEdit *edDateD;
    QDateEdit *edDateF;
    TNimraNumEdit *edMtMin;
    TNimraNumEdit *edMtMax;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // Whether the kind filters on suppliers.
    bool SupplierKind() const;

    void FormShow();
    void btnTiersClick();
    void edMtMinEnter();
    void edMtMinChange();
    void btnOkClick();

private:
    bool m_copyToMax = false;
};
