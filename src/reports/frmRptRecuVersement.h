// The receipt of one customer payment: the same receipt twice on one page, one above the
// other with a dotted line between them, one half for the customer and one for the
// station; each with the customer's balance before and after the payment.
#pragma once

#include "reports/ReportWindow.h"

#include <QTime>

class DataSet;
class QWidget;

class TfrmRptRecuVersement : public TReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptRecuVersement(QObject *owner = nullptr);
    ~TfrmRptRecuVersement() override;

    QString PaymentNumber;
    QDate PaymentDate;
    QTime PaymentTime;
    int CustomerId = -1;
    QString CustomerName;
    ::Amount Amount;
    QString ModeText;
    QString BankText;
    QString ChequeText;

    // Fills the fields from the current row of a customer payments query (every column of
    // FVCR) and the customer's name as the window shows it.
    void SetPayment(const DataSet &row, const QString &customerName);

    rpt::Report *RptRecuVersement;
    rpt::Band *TitleBand;

    // One copy's run-time elements; the second copy's names end in "_1".
    struct Copy {
        rpt::Label *lblStatut, *lNoVCR, *lClient, *lMontant, *lLettre, *lMode, *lBanque, *lNoChq, *lDate;
        rpt::Label *lOldSolde, *lVersement, *lNewSolde, *lNewSoldeMt;
    };
    Copy Copies[2];

    void TitleBandBeforePrint();

    // Prints the receipt of the current payment row in the preview; nothing without a row.
    static void PrintReceipt(const DataSet &rows, const QString &customerName);

private:
    Copy addCopy(qreal top, const QString &suffix);
};
