#include "reports/frmRptConsCarbByCuve.h"

namespace {

TConsumptionReport::Design tankDesign()
{
    TConsumptionReport::Design d;
    d.reportName = QStringLiteral("RptConsCarbByCuve");
    d.title = QStringLiteral("ETAT DES CONSOMMATIONS PAR CUVE");
    d.workTable = QStringLiteral("F_CONS_CARB_CUVE");
    d.createColumns = QStringLiteral("       ID_GRP ID_SMALLINT,       NO_GRP ID_SMALLINT,        ID_CUVE ID_SMALLINT,"
                                     "        ID_CPT ID_SMALLINT_NOT_NULL,       OLD_INDEX ID_INTEGER,"
                                     "       NEW_INDEX ID_INTEGER,       P_UNIT DEC_15_2,       DATE_IDX DATE_1,"
                                     "       NO_TEAM ID_SMALLINT");
    d.groupColumn = QStringLiteral("ID_CUVE");
    d.insertColumns = QStringLiteral("ID_CUVE");
    // A reading of a missing meter goes to tank 0, which no tank row answers.
    d.insertValues = QStringLiteral("COALESCE(M.ID_CUVE, 0)");
    // The tanks that have readings, in their display order.
    d.groupsSql = QStringLiteral("SELECT * FROM T_CUVE WHERE ID_CUVE IN       (SELECT ID_CUVE FROM F_CONS_CARB_CUVE) "
                                 "ORDER BY NO_ORD");
    d.metersSql = QStringLiteral("SELECT A.ID_CPT, MIN(M.NO_ORD) AS NO_ORD FROM F_CONS_CARB_CUVE A "
                                 "LEFT JOIN T_CPT M ON M.ID_CPT=A.ID_CPT WHERE A.ID_CUVE=:GROUP "
                                 "GROUP BY A.ID_CPT ORDER BY 2, 1");
    return d;
}

} // namespace

TfrmRptConsCarbByCuve::TfrmRptConsCarbByCuve(QObject *owner) : TConsumptionReport(owner, tankDesign())
{
    setObjectName(QStringLiteral("frmRptConsCarbByCuve"));
    RptConsCarbByCuve = report();
}

QString TfrmRptConsCarbByCuve::groupLabel(rpt::DataSetSource &groups)
{
    return groups.dataSet().field(QStringLiteral("LIBELLE")).asString().trimmed();
}
