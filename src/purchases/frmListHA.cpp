/*
 * Gives the shared document list its purchase settings, its SQL conditions and the windows it
 * opens. The conditions only hold the :DATE_D and :DATE_F placeholders, whose values are bound
 * elsewhere.
 */
#include "purchases/frmListHA.h"
#include "kernel/db/ServerClock.h"

#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "patterns/ListWindow.h"
#include "masterdata/frmFour.h"
#include "purchases/frmHA.h"
#include "ui/WindowLook.h"

REGISTER_WINDOW("mnListHA", TfrmListHA);

TfrmListHA::TfrmListHA(QWidget *owner)
    : TDocumentList(owner, {DocumentKind::Purchase, QStringLiteral("FFR"),
                            QStringLiteral("Fournisseur"), QStringLiteral("H"), QStringLiteral("Mise à jour Achat"),
                            QStringLiteral("Fournisseur"), QStringLiteral("mnListHA"),
                            QStringLiteral("Listing des Achats")})
{
    setObjectName(QStringLiteral("frmListHA"));
    setWindowTitle(QStringLiteral("Listing des Achats"));
    grdListHA = Grid;
    Grid->setObjectName(QStringLiteral("grdListHA"));
    // Month from the server's clock, year from the exercise: on 15 May 2025 with ExerciseYear 2024
    // the list starts on 1 May 2024.
    PeriodStart = QDate(ExerciseYear, ServerDateTime(DM->db()).date().month(), 1);
    RestoreFormPosition(this);
}

// Every condition of the list carries the kind: the fuel purchases of the same table have
// their own list and must not reach this one's rows or total.
QString TfrmListHA::PeriodCondition() const
{
    return QStringLiteral("(IS_CARB=0) AND (DFACT BETWEEN :DATE_D AND :DATE_F)");
}

QString TfrmListHA::TotalAfterEditCondition() const
{
    return QStringLiteral("(IS_CARB=0) AND (DFACT>=:DATE_D) AND (DFACT<=:DATE_F)");
}

// A negative id reaches the invoice window as 0. The window is a local object that outlives its
// modal run, so HasChanged can still be read afterwards to tell the caller whether anything was
// altered.
bool TfrmListHA::OpenDocument(qint64 id, int sign)
{
    TfrmHA invoice(this);
    invoice.InvoiceSign = sign;
    invoice.InvoiceId = id < 0 ? 0 : id;
    Modal::exec(&invoice);
    return invoice.HasChanged;
}

void TfrmListHA::OpenPartnerCard(qint64 id)
{
    TfrmFour card(this);
    card.IdFour = id;
    Modal::exec(&card);
}
