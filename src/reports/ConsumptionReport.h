// The fuel consumption reports: the period's meter readings copied into a work table,
// then printed under a heading per kind (fuel type, or tank), one row per meter with the
// old and new index of each of the three shifts, its litres, unit price and amount, a
// total line per heading and a general amount. Detailed: every meter row; global: only
// the total lines, with the same totals.
#pragma once

#include "kernel/Amount.h"
#include "platform/report/DataSetSource.h"
#include "reports/ReportWindow.h"
#include "reports/StationReport.h"

#include <QDate>

class TConsumptionReport : public TReportWindow {
    Q_OBJECT
public:
    // Parameters, set before Preview.
    QDate DateD;
    QDate DateF;
    int IdGrp = -1;           // attendant group; -1: every group
    bool IsDetailed = false;  // true: a row per meter

    rpt::Band *pgHeader;
    rpt::Band *bdGroupe;       // the heading of each fuel type or tank (the report's rows)
    rpt::Band *bdCpt;          // a meter of it
    rpt::Band *bdTotGroupe;    // its total line
    rpt::Band *bdSummary;
    station_report::Heading heading;
    rpt::Label *lblGrp;
    rpt::Label *lblCol1;
    rpt::Shape *shpGroupe;
    rpt::Label *lblGroupe;
    rpt::Label *lblCpt;
    rpt::Label *lblOld[3];
    rpt::Label *lblNew[3];
    rpt::Label *lblQte, *lblPU, *lblMontant;
    rpt::Shape *shpTotGroupe;
    rpt::Label *lblTotGroupe;
    rpt::Label *lblQteBrig[3];
    rpt::Label *lblQteTot, *lblPUTot, *lblMontantTot;
    rpt::Label *lblTotGenTitre, *lblTotGen;

    // Whether the work table was filled by this window.
    bool WorkTableFilled() const { return m_filled; }

    // What tells the two reports apart.
    struct Design {
        QString reportName;
        QString title;          // printed
        QString workTable;      // its columns: those of the readings plus its own
        QString ownColumns;     // the work table's own columns with their domains
        QString groupColumn;    // the heading's key: ID_TYPE_CARB or ID_CUVE
        QString insertColumns;  // the work table's own columns beside the reading's
        QString insertValues;   // their values from a reading I, its meter M, tank T and fuel C
        QString groupsSql;      // the report's rows: one per heading, in print order
        QString metersSql;      // the meters of a heading (:GROUP)
    };
protected:
    TConsumptionReport(QObject *owner, const Design &design);
    // The heading's label from the current row of groups().
    virtual QString groupLabel(rpt::DataSetSource &groups) = 0;
    rpt::Report *report() const { return m_report; }

private:
    void ReportBeforePrint();
    void FillWorkTable();
    void GroupeBeforePrint();
    void CptBeforePrint();
    void TotGroupeBeforePrint();
    void CloseQueries();

    Design m_design;
    rpt::Report *m_report;
    bool m_filled = false;
    rpt::DataSetSource qGroupes;
    rpt::DataSetSource qCpt;
    QString m_groupLabel;
    qint64 m_litres[3] = {};
    Amount m_amount;
    Amount m_price;
    Amount m_general;
};
