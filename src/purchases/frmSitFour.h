// The supplier account statement window.
#pragma once

#include "documents/AccountStatement.h"

class TfrmSitFour : public TAccountStatement {
    Q_OBJECT
public:
    explicit TfrmSitFour(QWidget *owner = nullptr);

    int &IdFour = PartnerId;
    QLineEdit *&edCd_Four = edCode;
    QLabel *&lFour = lName;
    QPushButton *&btnFindFour = btnFind;
    QAction *&mnFindFour = mnFind;
    QAction *&mnPrintSitFour = mnPrintSit;
    QAction *&mnPrintSitFour_D = mnPrintSit_D;
    QAction *&mnPrintSir_D1 = mnPrintSit_D1;

    // What the supplier side keeps for the whole program: the sums of its last statement, its
    // payments list and its invoice window (empty while not part of the program).
    static StatementSideState SupplierState;
    static inline StatementTotals &SupplierTotals = SupplierState.totals;
    static inline PaymentsOpener &OpenPayments = SupplierState.openPayments;
    static inline InvoiceOpener &OpenInvoice = SupplierState.openInvoice;
};
