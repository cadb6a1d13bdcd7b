// The customer account statement window.
#pragma once

#include "documents/AccountStatement.h"

class TfrmSitClient : public TAccountStatement {
    Q_OBJECT
public:
    explicit TfrmSitClient(QWidget *owner = nullptr);

    int &IdClient = PartnerId;
    QLineEdit *&edCd_client = edCode;
    QLabel *&lClient = lName;
    QPushButton *&btnFindClient = btnFind;
    QAction *&mnFindClient = mnFind;
    QAction *&mnPrintSitClt = mnPrintSit;
    QAction *&mnPrintSitClt_D = mnPrintSit_D;

    // What the customer side keeps for the whole program: the sums of its last statement, its
    // payments list and its invoice window (empty while not part of the program).
    static StatementSideState CustomerState;
    static inline StatementTotals &CustomerTotals = CustomerState.totals;
    static inline PaymentsOpener &OpenPayments = CustomerState.openPayments;
    static inline InvoiceOpener &OpenInvoice = CustomerState.openInvoice;

    void BuildCustomerStatement() { BuildStatement(); }
};
