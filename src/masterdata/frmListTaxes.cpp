/*
 * Sets up the general code-table list for the taxes and opens the tax card on the list's own
 * model.
 */
#include "masterdata/frmListTaxes.h"

#include "masterdata/frmTaxes.h"

TfrmListTaxes::TfrmListTaxes(QWidget *owner) : TfrmListTable(owner, &SharedTypeAheadText())
{
    d.name = QStringLiteral("frmListTaxes");
    d.filterInSearchPanel = true;
    setObjectName(d.name);
    setWindowTitle(QStringLiteral("Listing des Taxes"));
}

QString &TfrmListTaxes::SharedTypeAheadText()
{
    // Made at the first call and kept until the program ends, so the address given to the base
    // class outlives each window.
    static QString text;
    return text;
}

void TfrmListTaxes::BeforeShow()
{
    RightsKey = QStringLiteral("mnTaxes");
    TableName = QStringLiteral("T_TAXES");
    IdColumn = QStringLiteral("ID_TAXE");
    LabelColumn = QStringLiteral("LIBELLE");
    ListCaption = QStringLiteral("Taxes");
    PickerMode = true;
    // The table, key and label names above must be set before the base class prepares the list
    // from them.
    TfrmListTable::BeforeShow();
    d.name = QStringLiteral("frmListTaxes");
}

qint64 TfrmListTaxes::OpenCard(qint64 id)
{
    TfrmTaxes card(this, Model);
    return ShowCard(card, id);
}
