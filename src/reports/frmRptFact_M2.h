// A sales invoice or credit note under a framed company heading, with the company's
// identity in the page footer: unnumbered lines with quantities to two decimals, the
// total to pay in figures and in words, and the payment reference.
#pragma once

#include "reports/DocumentPrint.h"

class TfrmRptFact_M2 : public TDocumentPrint {
    Q_OBJECT
public:
    explicit TfrmRptFact_M2(QObject *owner = nullptr);
    ~TfrmRptFact_M2() override;

    qint64 InvoiceId = -1;

    rpt::Report *RptFact;
    rpt::Band *bdTitle, *DetailBand, *bdSummary, *bdPageFooter;
    rpt::Label *lblAdrSiege, *lblMob;
    rpt::Label *lDate, *lAvoir, *lblNoFact;
    rpt::Label *lRef, *lDesig, *lQte, *lPU, *lMontant;
    rpt::Label *lblMtLettre, *lblAPayer, *lRefPmt;

    void RptFactBeforePrint();
    void bdTitleBeforePrint();
    void DetailBandBeforePrint();
    void bdSummaryBeforePrint();
};
