// The expenses of a period by family: one heading per family with the family's total, the
// family's expenses under it in date order, and the general total when every family is
// printed.
#pragma once

#include "platform/report/DataSetSource.h"
#include "reports/ReportParts.h"
#include "reports/ReportWindow.h"

#include <QDate>
#include <QHash>

class TQRRoundRect;

class TfrmrptListRD : public TReportWindow {
    Q_OBJECT
public:
    explicit TfrmrptListRD(QObject *owner = nullptr);
    ~TfrmrptListRD() override;

    int FamilyId = -1;        // -1: every family
    bool WithDetail = false;  // each family's expenses under its total
    QDate FirstDay, LastDay;  // both included

    rpt::Report *rptListRD;
    rpt::Band *pgHeader, *DetBand, *SubDetail, *bdSummary, *pgFooter;
    ReportHeading Heading;
    TQRRoundRect *rrFamille, *rrTotFam;
    rpt::Label *lFamille;
    rpt::DBText *qrTotFam;
    rpt::DBText *qrDateDep, *qrLibelle;
    rpt::Label *lMontant;
    rpt::Label *lTotGen;
    rpt::Expr *qrTotGen;

    void rptListRDBeforePrint();
    void DetBandBeforePrint();
    void SubDetailBeforePrint();
    void rptListRDAfterPrint();

    // The name of the current total's family; "???" for expenses without a known family.
    QString FamilyLabel();

private:
    rpt::DataSetSource qFam, qTotDep, qDep;
    QHash<qint64, QString> m_families;
};
