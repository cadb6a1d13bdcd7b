// The turnover of a period: one line per day with the litres sold of each fuel and the
// closing index of each pump, then the litres, price and amount of each fuel, the general
// amount and the pumps' indexes of the day after. Fuel and pump columns are laid out from
// the rows found. Pumps are the meters, their sales the meters' shift readings.
#pragma once

#include "kernel/db/DataSet.h"
#include "reports/ReportWindow.h"

#include <QDate>

class TfrmRptChif_Aff : public TReportWindow {
    Q_OBJECT
public:
    explicit TfrmRptChif_Aff(QObject *owner = nullptr);
    ~TfrmRptChif_Aff() override;

    QDate DateD, DateF;

    static constexpr int FuelColumns = 5;
    static constexpr int PumpColumns = 7;
    static constexpr int FuelWidth = 76;
    static constexpr int PumpWidth = 86;
    static constexpr int DayLine = 18;

    rpt::Report *RptChif_Aff;
    rpt::Band *bdPageHeader;
    rpt::Band *bdDetail;
    rpt::Band *bdSummary;
    rpt::Label *lblStatut;
    rpt::Label *lTitle;
    rpt::Label *lIndex;        // "COMPTEURS DU ..." over the pump columns
    rpt::Shape *eRectIndex;
    rpt::Label *dbDate;
    rpt::Label *lTotal;        // "TOTAL GENERAL : "
    rpt::Label *lIndexJ;       // "I N D E X   D U  : " the day after
    rpt::Shape *sRectIndexJ;
    rpt::Shape *sRule1, *sRule2;
    rpt::Label *lProduct;

    void RptChif_AffBeforePrint();
    void RptChif_AffNeedData(bool &moreData);
    void bdDetailBeforePrint();
    void bdSummaryBeforePrint();

private:
    struct Fuel { qint64 id; QString label; Amount price; };
    QList<Fuel> m_fuels;         // every fuel, in display order
    QList<qint64> m_pumps;       // every meter, in display order
    QDate m_day;
};
