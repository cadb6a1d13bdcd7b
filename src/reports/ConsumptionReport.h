// The fuel consumption reports: the period's meter readings, read where they are stored,
// printed under a heading per kind (fuel type, or tank), one row per meter with the
// old and new index of each of the three shifts, its litres, unit price and amount, a
// total line per heading and a general amount. Detailed: every meter row; global: only
// the total lines, with the same totals.
#pragma once

#include "kernel/Amount.h"
#include "rules/StationDay.h"
#include "kernel/db/DataSet.h"
#include "platform/report/DataSetSource.h"
#include "reports/ReportWindow.h"
#include "reports/StationReport.h"

#include <QDate>
#include <QHash>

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

    // What tells the two reports apart.
    struct Design {
        QString reportName;
        QString title;          // printed
        QString groupColumn;    // the heading's key: ID_TYPE_CARB or ID_CUVE
        QString ownColumns;     // the rows' own columns beside those of the reading
        QString ownValues;      // their values from a reading I, its meter M, tank T and fuel C
        QString groupsSql;      // the report's rows: one per heading, in print order; %1 the rows
        QString metersSql;      // the meters of a heading (:GROUP); %1 the rows
    };
protected:
    TConsumptionReport(QObject *owner, const Design &design);
    // The heading's label from the current row of groups().
    virtual QString groupLabel(rpt::DataSetSource &groups) = 0;
    rpt::Report *report() const { return m_report; }

private:
    void ReportBeforePrint();
    // `sql` over the period's readings (its %1, as A), with the period's and the group's
    // parameters.
    QString RowsSql(const QString &sql) const;
    // Its rows with the period, the group and `params` bound, read once per window.
    DataSet ReadRows(const QString &sql, const QList<std::pair<QString, qint64>> &params);
    void GroupeBeforePrint();
    void CptBeforePrint();
    void TotGroupeBeforePrint();
    void CloseQueries();

    Design m_design;
    rpt::Report *m_report;
    QHash<QString, DataSet> m_read;
    rpt::DataSetSource qGroupes;
    rpt::DataSetSource qCpt;
    QString m_groupLabel;
    QVector<MeterConsumption> m_groupMeters;  // the group's meters printed so far
    QVector<MeterConsumption> m_allMeters;    // every meter printed so far
};
