// The recap of one day: per fuel family, what each attendant group sold of it; then, once
// per group, its cash, all it handed in and the gap between that and the value of its
// readings; then the day's takings, the bank deposit and the vouchers sent to and
// deducted by suppliers, per voucher kind. Payments carry no fuel family, so a group's
// money is set against all it sold, not family by family.
#pragma once

#include "kernel/db/DataSet.h"
#include "platform/report/ReportData.h"
#include "reports/ReportWindow.h"
#include "rules/PaymentsRegister.h"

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
    rpt::Band *bdFamille;      // one per fuel family sold that day, then the groups' section
    rpt::Band *bdPompiste;     // one per group that sold of the family
    rpt::Band *bdFamFooter;
    rpt::Band *bdGroupeHead;   // heading of the groups' money
    rpt::Band *bdGroupe;       // one per group that sold or paid that day
    rpt::Band *bdSummary;
    rpt::Label *lblStatut, *lTitle, *lPeriode;
    rpt::Label *lFamille;
    rpt::Label *dbNom, *dbVendu;
    rpt::Label *dbGrpNom, *dbMontant, *dbVerse, *dbEcart;
    rpt::Label *lBrut, *lEspeces, *lAutresPompistes, *lClients, *lDepenses, *lNette;
    rpt::Label *lDestination, *lDateDepot, *lPrisePar, *lNoRecu;
    rpt::Shape *eTacEnv, *eTacDed, *vTac_1;
    QList<rpt::Shape *> vTacRules;  // the five other vertical rules of the voucher section
    rpt::Label *lProduct;

    void RptRecap_JBeforePrint();
    void bdFamilleBeforePrint(bool &printBand);
    void bdPompisteBeforePrint();
    void bdGroupeBeforePrint();
    void bdSummaryBeforePrint();
    void RptRecap_JAfterPrint();

private:
    rpt::MemoryDataSource qFamille;  // SECTION "F" (a family) or "G" (the groups), ID_FAM, LIBELLE
    rpt::MemoryDataSource qPompiste;
    rpt::MemoryDataSource qGroupe;
    QVector<RecapGroupLine> m_sold;    // the family's groups, as qPompiste's rows
    QVector<RecapGroupLine> m_groups;  // every group of the day, as qGroupe's rows
    void showSlip(int row, qint64 kind, const DataSet &slips, const QString &amountPrefix, const QString &numberPrefix,
                  const QString &datePrefix, const QString &countPrefix);
};
