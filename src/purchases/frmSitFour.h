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

    // The sums of the last supplier statement built since the program started.
    static StatementTotals SupplierTotals;
    // The supplier payments list and the purchase invoice window, once part of the program.
    static PaymentsOpener OpenPayments;
    static InvoiceOpener OpenInvoice;

protected:
    PaymentsOpener paymentsOpener() const override { return OpenPayments; }
    InvoiceOpener invoiceOpener() const override { return OpenInvoice; }
    std::unique_ptr<TPartnerList> newPicker() override;
    void showPrint(bool withDetail, const QDate &from, const QDate &to) override;
};
