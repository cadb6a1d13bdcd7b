#include "masterdata/frmListFour.h"

#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "masterdata/frmFour.h"

REGISTER_WINDOW("mnFournisseur", TfrmListFour);

ListDescription TfrmListFour::Description()
{
    ListDescription d = TPartnerList::PartnerDescription(SupplierKind);
    d.name = QStringLiteral("frmListFour");
    d.caption = QStringLiteral("Fournisseurs");
    // Every column of the card is read, though two are shown: the delete compares what the
    // card compares.
    d.statement.select = QStringLiteral("SELECT * FROM FFR");
    d.statement.order = QStringLiteral("NOM");
    d.gridName = QStringLiteral("grdFour");
    d.countText = QStringLiteral(" Fournis.");
    DataSetColumn name, address;
    name.field = QStringLiteral("NOM");
    name.title = QStringLiteral("Nom/Raison Sociale");
    name.width = 300;
    address.field = QStringLiteral("ADR");
    address.title = QStringLiteral("Adresse");
    address.width = 270;
    d.columns = {name, address};
    // The item is there as in every list, and prints nothing here.
    d.printItemWithoutPrint = true;
    return d;
}

TfrmListFour::TfrmListFour(QWidget *owner) : TPartnerList(owner, SupplierKind, Description())
{
    grdFour = Grid;
    // The suppliers' names start at the cell's left edge.
    Delegate->TextIndent = 0;
}

qint64 TfrmListFour::OpenCard(qint64 id)
{
    TfrmFour card(this);
    card.IdFour = id;
    Modal::exec(&card);
    return id;
}
