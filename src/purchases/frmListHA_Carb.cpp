/*
 * Gives the shared document list its fuel purchase settings: only rows with IS_CARB=1 are listed,
 * and they open in the fuel invoice window. The supplier card opens from here too.
 */
#include "purchases/frmListHA_Carb.h"

#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "patterns/ListWindow.h"
#include "masterdata/frmFour.h"
#include "purchases/frmHA_Carb.h"
#include "ui/WindowLook.h"

REGISTER_WINDOW("ListingdesBLs1", TfrmListHA_Carb);

TfrmListHA_Carb::TfrmListHA_Carb(QWidget *owner)
    : TDocumentList(owner, {DocumentKind::FuelPurchase, QStringLiteral("FFR"),
                            QStringLiteral("Fournisseur"), QStringLiteral("H"), QStringLiteral("Mise à jour Achat"),
                            QStringLiteral("Fournisseur"), QStringLiteral("mnListHA"),
                            QStringLiteral("Listing des Achats")})
{
    setObjectName(QStringLiteral("frmListHA_Carb"));
    setWindowTitle(QStringLiteral("Listing des Achats de carburant"));
    grdListHA_Carb = Grid;
    Grid->setObjectName(QStringLiteral("grdListHA_Carb"));
    // The whole exercise from 1 January, not just a month.
    PeriodStart = QDate(ExerciseYear, 1, 1);
    RestoreFormPosition(this);
}

QString TfrmListHA_Carb::PeriodCondition() const
{
    return QStringLiteral("(IS_CARB=1) AND (DFACT BETWEEN :DATE_D AND :DATE_F)");
}

// The invoice window browses by period, so the list's own dates are handed over before it runs; id
// and sign pass unchanged. HasChanged is read once the modal run has ended.
bool TfrmListHA_Carb::OpenDocument(qint64 id, int sign)
{
    TfrmHA_Carb invoice(this);
    invoice.InvoiceId = id;
    invoice.InvoiceSign = sign;
    invoice.PeriodStart = PeriodStart;
    invoice.PeriodEnd = PeriodEnd;
    invoice.setWindowModality(Qt::ApplicationModal);
    Modal::exec(&invoice);
    return invoice.HasChanged;
}

void TfrmListHA_Carb::OpenPartnerCard(qint64 id)
{
    TfrmFour card(this);
    card.IdFour = id;
    Modal::exec(&card);
}
