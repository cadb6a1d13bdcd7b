// The recap of one day: per fuel family, the cash each attendant handed in and the gap
// between all that attendant handed in and the value of the attendant's pump sales; then
// the day's takings, the bank deposit and the vouchers sent to and deducted by suppliers,
// per voucher kind. It reads the older layout (attendant and family of the attendants'
// payments, pump sales, voucher kinds).
#pragma once

#include "platform/report/DataSetSource.h"
#include "reports/ReportWindow.h"

#include <QDate>

class TfrmRptRecap_J : public TReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptRecap_J(QObject *owner = nullptr);
    ~TfrmRptRecap_J() override;

    QDate DateJ;

    static constexpr int VoucherRows = 4;

    rpt::Report *RptRecap_J;
    rpt::Band *bdPageHeader;
    rpt::Band *bdFamille;      // one per fuel family
    rpt::Band *bdPompiste;     // one per attendant of the family
    rpt::Band *bdFamFooter;
    rpt::Band *bdSummary;
    rpt::Label *lblStatut, *lTitle, *lPeriode;
    rpt::Label *lFamille;
    rpt::Label *dbNom, *dbMontant, *dbEcart;
    rpt::Label *lBrut, *lEspeces, *lAutresPompistes, *lClients, *lDepenses, *lNette;
    rpt::Label *lDestination, *lDateDepot, *lPrisePar, *lNoRecu;
    rpt::Shape *eTacEnv, *eTacDed, *vTac_1;
    QList<rpt::Shape *> vTacRules;  // the five other vertical rules of the voucher section
    rpt::Label *lProduct;

    void RptRecap_JBeforePrint();
    void bdFamilleBeforePrint(bool &printBand);
    void bdPompisteBeforePrint();
    void bdSummaryBeforePrint();
    void RptRecap_JAfterPrint();

private:
    rpt::DataSetSource qFamille;
    rpt::DataSetSource qPompiste;
    void showSlip(int row, qint64 kind, const DataSet &slips, const QString &amountPrefix, const QString &numberPrefix,
                  const QString &datePrefix, const QString &countPrefix);
};
