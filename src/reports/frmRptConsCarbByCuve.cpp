#include "reports/frmRptConsCarbByCuve.h"

namespace {

TConsumptionReport::Design tankDesign()
{
    return {
        .reportName = QStringLiteral("RptConsCarbByCuve"),
        .title = QStringLiteral("ETAT DES CONSOMMATIONS PAR CUVE"),
        .groupColumn = QStringLiteral("ID_CUVE"),
        .ownColumns = QStringLiteral("ID_CUVE"),
        // A reading of a missing meter goes to tank 0, which no tank row answers.
        .ownValues = QStringLiteral("COALESCE(M.ID_CUVE, 0)"),
        // The tanks that have readings, in their display order; their meters in theirs.
        .groupsSql = QStringLiteral("SELECT * FROM T_CUVE WHERE ID_CUVE IN       (SELECT A.ID_CUVE FROM %1) "
                                    "ORDER BY NO_ORD"),
        .metersSql = QStringLiteral("SELECT A.ID_CPT, MIN(M.NO_ORD) AS NO_ORD FROM %1 "
                                    "LEFT JOIN T_CPT M ON M.ID_CPT=A.ID_CPT WHERE A.ID_CUVE=:GROUP "
                                    "GROUP BY A.ID_CPT ORDER BY 2, 1"),
    };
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
