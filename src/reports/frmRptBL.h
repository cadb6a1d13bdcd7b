// A delivery note (or a sales invoice printed as one): the company block with its logo,
// the note's number and date, the customer, the priced lines with their unit and, when
// the user wants them, the prices and totals.
#pragma once

#include "reports/DocumentPrint.h"
#include "rules/Documents.h"

class TfrmRptBL : public TDocumentPrint {
    Q_OBJECT
public:
    // Asks the user whether the prices and totals print.
    explicit TfrmRptBL(QObject *owner = nullptr);
    ~TfrmRptBL() override;

    qint64 DocumentId = -1;
    DocumentKind Kind = DocumentKind::DeliveryNote;   // or an invoice printed as a note
    bool PrintTotals = false;

    static constexpr qreal NameLimitWithIdentity = 42;
    static constexpr qreal NameLimit = 74;

    rpt::Report *RptBL;
    rpt::Band *bdTitle, *bdPageHeader, *DetailBand, *bdSummary, *bdPageFooter;
    rpt::Image *imgLogo;
    rpt::Label *lTitle, *lblNoFact, *lDate, *lNb;
    rpt::Label *lNum, *lDesig, *lQte, *lUM, *lPU, *lMontant;
    rpt::Label *lTotHT, *lblMtHt, *lTVA, *lblMtTVA, *lTotal, *lblAPayer, *lProduct;
    rpt::Shape *shTotal;

    // The delivery note `documentId` (its own tables) previewed, the report freed after.
    static void PreviewDeliveryNote(qint64 documentId);

    void FormCreate();
    void RptBLBeforePrint();
    void bdTitleBeforePrint();
    void DetailBandBeforePrint();
    void bdSummaryBeforePrint();
    void RptBLAfterPrint();
};
