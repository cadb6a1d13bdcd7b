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

    // The sums of the last customer statement built since the program started.
    static StatementTotals CustomerTotals;
    // The customer payments list and the sales invoice window, once part of the program.
    static PaymentsOpener OpenPayments;
    static InvoiceOpener OpenInvoice;

    void BuildCustomerStatement() { BuildStatement(); }

protected:
    PaymentsOpener paymentsOpener() const override { return OpenPayments; }
    InvoiceOpener invoiceOpener() const override { return OpenInvoice; }
    std::unique_ptr<TPartnerList> newPicker() override;
    void showPrint(bool withDetail, const QDate &from, const QDate &to) override;
};
