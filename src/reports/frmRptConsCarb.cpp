#include "reports/frmRptConsCarb.h"

#include "core/DataModule.h"
#include "core/WindowRegistry.h"

namespace {

TConsumptionReport::Design fuelTypeDesign()
{
    TConsumptionReport::Design d;
    d.reportName = QStringLiteral("RptConsCarb");
    d.title = QStringLiteral("ETAT DES CONSOMMATIONS\nDE CARBURANT");
    d.workTable = QStringLiteral("F_CONS_CARB");
    d.createColumns = QStringLiteral("       ID_GRP ID_SMALLINT,       NO_GRP ID_SMALLINT,        ID_TYPE_CARB ID_INTEGER,"
                                     "       NO_ORD_CARB ID_SMALLINT,        ID_CPT ID_SMALLINT_NOT_NULL,"
                                     "       OLD_INDEX ID_INTEGER,       NEW_INDEX ID_INTEGER,       P_UNIT DEC_15_2,"
                                     "       DATE_IDX DATE_1,       NO_TEAM ID_SMALLINT");
    d.groupColumn = QStringLiteral("ID_TYPE_CARB");
    d.insertColumns = QStringLiteral("ID_TYPE_CARB, NO_ORD_CARB");
    // A meter without tank, a tank without fuel or a fuel without type: type 0.
    d.insertValues = QStringLiteral("COALESCE(C.ID_TYPE_CARB, 0), COALESCE(C.NO_ORD, 0)");
    // The fuel types present, in their display order, then by their fuels' order.
    d.groupsSql = QStringLiteral("SELECT A.ID_TYPE_CARB, MIN(B.NO_ORD) AS NO_ORD, MIN(A.NO_ORD_CARB) AS NO_ORD_CARB "
                                 "FROM F_CONS_CARB A LEFT JOIN T_TYPE_CARB B ON A.ID_TYPE_CARB=B.ID_TYPE "
                                 "GROUP BY A.ID_TYPE_CARB ORDER BY 2, 3, 1");
    d.metersSql = QStringLiteral("SELECT A.ID_CPT, MIN(A.NO_ORD_CARB) AS NO_ORD_CARB, MIN(M.NO_ORD) AS NO_ORD "
                                 "FROM F_CONS_CARB A LEFT JOIN T_CPT M ON M.ID_CPT=A.ID_CPT "
                                 "WHERE A.ID_TYPE_CARB=:GROUP GROUP BY A.ID_CPT ORDER BY 2, 3, 1");
    return d;
}

} // namespace

TfrmRptConsCarb::TfrmRptConsCarb(QObject *owner) : TConsumptionReport(owner, fuelTypeDesign())
{
    setObjectName(QStringLiteral("frmRptConsCarb"));
    RptConsCarb = report();
}

QString TfrmRptConsCarb::groupLabel(rpt::DataSetSource &groups)
{
    return DM->FuelTypeLabel(int(groups.dataSet().field(QStringLiteral("ID_TYPE_CARB")).asInteger()));
}

// The main window's print menu: the period only (the fuel family it asks for is not used).
REGISTER_REPORT("mnPrintConsCarb", [](QWidget *owner, const WindowRegistry::ReportRequest &r) {
    TfrmRptConsCarb w(owner);
    w.DateD = r.from;
    w.DateF = r.to;
    w.RptConsCarb->Preview();
});
