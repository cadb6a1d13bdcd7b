// The general fuel inventory as its window computed it: one line per fuel of the window's
// fuel list, with the opening stock, entries, exits and final stock read from the window's
// grid row of that fuel.
#pragma once

#include "kernel/db/DataSet.h"
#include "platform/report/DataSetSource.h"
#include "reports/ReportParts.h"
#include "reports/ReportWindow.h"

class QAbstractItemModel;

class TfrmRptInvent_Carb : public TReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptInvent_Carb(QObject *owner = nullptr);
    ~TfrmRptInvent_Carb() override;

    // The caller's fuel list (ID_CARB, LIBELLE) in its order, and its grid: the fuel's code
    // in column 1, the opening stock, entries, exits and final stock in columns 3 to 6.
    // Read while the report runs; not owned.
    const DataSet *Fuels = nullptr;
    const QAbstractItemModel *Grid = nullptr;
    enum GridColumn { GridCode = 1, GridFirstFigure = 3 };

    rpt::Report *rptInvent;
    rpt::Band *pgHeader, *DetBand, *pgFooter;
    ReportHeading Heading;
    rpt::Label *&lblMois = Heading.subtitle;
    rpt::Label *lNo, *lCode, *lLibelle, *lStkInit, *lEntrees, *lSorties, *lStkFinal;

    void rptInventBeforePrint();
    void DetBandBeforePrint();

private:
    rpt::DataSetSource qCarb;
    int m_line = 0;
};
