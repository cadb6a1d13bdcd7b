// The listing of whatever a grid shows: its visible columns in their order, with their
// titles, widths, alignments, fonts and colours, over every row of its model, under a
// title the user types. Landscape when the columns do not fit across a portrait page.
#pragma once

#include "reports/ReportWindow.h"

#include <QTableView>

class TfrmRptDyn_List : public TReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptDyn_List(QObject *owner = nullptr);
    ~TfrmRptDyn_List() override;

    // The grid to print. Not owned.
    QTableView *SourceGrid = nullptr;

    rpt::Report *RptDyn_List;
    rpt::Band *pgHeader;
    rpt::Band *DetBand;
    rpt::Band *bdSummary;
    rpt::Band *pgFooter;
    rpt::Label *lStatut;
    rpt::Label *lTitle;
    rpt::Label *lPeriode;
    rpt::Shape *HeaderShape;
    rpt::Shape *FooterRule;
    rpt::SysData *SysPgNumber;
    rpt::Label *lInfos;

    void FormCreate();
    void RptDyn_ListBeforePrint();
    void pgHeaderBeforePrint();
    void BuildColumnsFromGrid();

private:
    bool ColumnsBuilt = false;
    std::unique_ptr<rpt::ModelDataSource> m_rows;
};

// The print command of list windows: asks for the title (the default stays when the user
// cancels) unless told not to, then previews the listing of `grid`; returns when the
// preview is closed.
void PrintGridListing(QWidget *owner, QTableView *grid, const QString &defaultTitle, bool askTitle = true);
