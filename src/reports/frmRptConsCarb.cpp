#include "reports/frmRptConsCarb.h"
#include "rules/Lookups.h"

#include "session/DataModule.h"
#include "forms/WindowRegistry.h"

namespace {

TConsumptionReport::Design fuelTypeDesign()
{
    return {
        .reportName = QStringLiteral("RptConsCarb"),
        .title = QStringLiteral("ETAT DES CONSOMMATIONSDE CARBURANT"),
        .groupColumn = QStringLiteral("ID_TYPE_CARB"),
        .ownColumns = QStringLiteral("ID_TYPE_CARB, NO_ORD_CARB"),
        // A meter without tank, a tank without fuel or a fuel without type: type 0.
        .ownValues = QStringLiteral("COALESCE(C.ID_TYPE_CARB, 0), COALESCE(C.NO_ORD, 0)"),
        // The fuel types present, in their display order, then by their fuels' order.
        .groupsSql = QStringLiteral("SELECT A.ID_TYPE_CARB, MIN(B.NO_ORD) AS NO_ORD, MIN(A.NO_ORD_CARB) AS NO_ORD_CARB "
                                    "FROM %1 LEFT JOIN T_TYPE_CARB B ON A.ID_TYPE_CARB=B.ID_TYPE "
                                    "GROUP BY A.ID_TYPE_CARB ORDER BY 2, 3, 1"),
        .metersSql = QStringLiteral("SELECT A.ID_CPT, MIN(A.NO_ORD_CARB) AS NO_ORD_CARB, MIN(M.NO_ORD) AS NO_ORD "
                                    "FROM %1 LEFT JOIN T_CPT M ON M.ID_CPT=A.ID_CPT "
                                    "WHERE A.ID_TYPE_CARB=:GROUP GROUP BY A.ID_CPT ORDER BY 2, 3, 1"),
    };
}

} // namespace

TfrmRptConsCarb::TfrmRptConsCarb(QObject *owner) : TConsumptionReport(owner, fuelTypeDesign())
{
    setObjectName(QStringLiteral("frmRptConsCarb"));
    RptConsCarb = report();
}

QString TfrmRptConsCarb::groupLabel(rpt::DataSetSource &groups)
{
    return Lookups(DM->db()).FuelTypeLabel(int(groups.dataSet().field(QStringLiteral("ID_TYPE_CARB")).asInteger()));
}

// The main window's print menu: the period only (the fuel family it asks for is not used).
REGISTER_REPORT("mnPrintConsCarb", [](QWidget *owner, const WindowRegistry::ReportRequest &r) {
    TfrmRptConsCarb w(owner);
    w.DateD = r.from;
    w.DateF = r.to;
    w.RptConsCarb->Preview();
});
