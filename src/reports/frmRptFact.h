// A sales invoice or credit note with the logo and the full company block: numbered
// lines, payment mode and reference, remark, the total to pay in figures and in words.
#pragma once

#include "reports/DocumentPrint.h"

class TfrmRptFact : public TDocumentPrint {
    Q_OBJECT
public:
    explicit TfrmRptFact(QObject *owner = nullptr);
    ~TfrmRptFact() override;

    qint64 InvoiceId = -1;

    rpt::Report *rptFact;
    rpt::Band *bdTitle, *DetailBand, *bdSummary, *bdPageFooter;
    rpt::Image *imgLogo;
    rpt::Label *lAvoir, *lFact, *lblNoFact, *lDate, *lblMP, *lRefPmt, *lNb;
    rpt::Label *lNum, *lDesig, *lQte, *lPU, *lMontant;
    rpt::Label *lblMtLettre, *lblAPayer, *lProduct;

    void rptFactBeforePrint();
    void bdTitleBeforePrint();
    void DetailBandBeforePrint();
    void bdSummaryBeforePrint();
};
