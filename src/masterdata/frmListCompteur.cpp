/*
 * Describes the list of meters in T_CPT with the tank each one belongs to, and opens the meter
 * card on a row. The constructor passes Description(), with MeterDeleteRule() in it, to the base
 * window.
 */
#include "masterdata/frmListCompteur.h"

#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "forms/WindowRegistry.h"
#include "masterdata/frmCompteur.h"

REGISTER_WINDOW("mnListCompteur", TfrmListCompteur);

DeleteRule TfrmListCompteur::MeterDeleteRule()
{
    DeleteRule rule;
    // A single reading is enough to count the meter as used, so one row is fetched.
    rule.usageSql = QStringLiteral("SELECT FIRST 1 ID_INDEX FROM F_INDEX WHERE ID_CPT=:ID");
    rule.statements = {QStringLiteral("DELETE FROM T_CPT WHERE ID_CPT=:ID")};
    // Names the columns the card writes; each of them must also be read by the select in
    // Description().
    rule.comparedColumns = TfrmCompteur::WrittenColumns();
    return rule;
}

ListDescription TfrmListCompteur::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListCompteur");
    d.caption = QStringLiteral("Listing des compteurs");
    d.rightsKey = QStringLiteral("mnListCompteur");
    // Both tables have a LIBELLE, so the tank's is renamed LIB_CUVE; labelField and the "Pompe"
    // column then mean the meter's own.
    d.statement.select = QStringLiteral("SELECT ID_CPT, A.ID_CUVE, A.LIBELLE,        A.NO_ORD, B.LIBELLE AS LIB_CUVE FROM T_CPT A "
                                        "LEFT JOIN T_CUVE B ON A.ID_CUVE=B.ID_CUVE");
    // Needs its prefix: T_CUVE has a NO_ORD too, and the bare name would be ambiguous in the join.
    d.statement.order = QStringLiteral("A.NO_ORD");
    d.idField = QStringLiteral("ID_CPT");
    d.labelField = QStringLiteral("LIBELLE");
    d.gridName = QStringLiteral("grdCompteur");
    d.columns = {GridColumn(QStringLiteral("NO_ORD"), QStringLiteral("N°"), 50, Qt::AlignCenter),
                 GridColumn(QStringLiteral("LIBELLE"), QStringLiteral("Pompe"), 220),
                 GridColumn(QStringLiteral("LIB_CUVE"), QStringLiteral("C u v e"), 180)};
    d.size = QSize(520, 380);
    d.countText = QStringLiteral(" Compteurs");
    d.printTitle = d.caption;
    d.deleteRule = MeterDeleteRule();
    return d;
}

TfrmListCompteur::TfrmListCompteur(QWidget *owner) : TListWindow(owner, Description())
{
    grdCompteur = Grid;
}

void TfrmListCompteur::AfterShow()
{
    // The opening counts records; every later refresh counts meters.
    StatusBar->setPanel(d.countPanel, QString::number(Rows().recordCount()) + QStringLiteral(" Enregs."));
}

qint64 TfrmListCompteur::OpenCard(qint64 id)
{
    TfrmCompteur card(this);
    // Tells the card its meter before it runs; the same id is returned whatever happens in the
    // card.
    card.CurrentId = id;
    Modal::exec(&card);
    return id;
}
