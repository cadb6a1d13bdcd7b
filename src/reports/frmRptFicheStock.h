// The fuel stock sheet: for every day of a period, each fuel's stock at the end of the day
// before, the fuel delivered that day and their sum, up to five fuels side by side, and
// the period's deliveries on a last line.
#pragma once

#include "reports/ReportParts.h"
#include "reports/ReportWindow.h"

#include <QDate>
#include <memory>

class FuelStockSheet;

class TfrmRptFicheStock : public TReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptFicheStock(QObject *owner = nullptr);
    ~TfrmRptFicheStock() override;

    QDate DateFrom, DateTo;

    static constexpr int MaxFuels = 5;

    rpt::Report *RptFicheStock;
    rpt::Band *pgHeader, *DetBand, *bdSummary, *pgFooter;
    ReportHeading Heading;
    rpt::Label *&lPeriode = Heading.subtitle;
    rpt::Shape *shDate;
    rpt::Label *lDate;
    rpt::Label *lProduct;

    void RptFicheStockBeforePrint();
    void RptFicheStockNeedData(bool &moreData);
    void DetBandBeforePrint();
    void bdSummaryBeforePrint();
    // Shows the elements of the first `count` column groups and hides the others.
    void ShowColumnGroups(int count);

private:
    QStringList m_fuels;  // the fuels printed (at most five), in display order
    std::unique_ptr<FuelStockSheet> m_sheet;
    QDate m_day;
};
