/*
 * Points the shared code-table card at T_TAXES, its key, label and rights, and names the
 * description once TfrmTable::BeforeShow has run.
 */
#include "masterdata/frmTaxes.h"

TfrmTaxes::TfrmTaxes(QWidget *owner, DataSetModel *rows) : TfrmTable(owner, rows)
{
    RightsKey = QStringLiteral("mnTaxes");
    TableName = QStringLiteral("T_TAXES");
    IdColumn = QStringLiteral("ID_TAXE");
    LabelColumn = QStringLiteral("LIBELLE");
    ListCaption = QStringLiteral("Taxes");
}

void TfrmTaxes::BeforeShow()
{
    TfrmTable::BeforeShow();
    d.name = QStringLiteral("frmTaxes");
}
