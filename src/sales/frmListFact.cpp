/*
 * Supplies what the shared document list asks for on sales invoices: SQL conditions, an amount
 * expression, the filter's first date and the windows opened from a row. The constructor passes
 * the document kind and names to the base, then sets PeriodStart to the zero date, which
 * FilterDialogStart reads as no period chosen yet. The SQL methods return only text, so the query
 * that embeds it must bind DATE_D and DATE_F.
 */
#include "sales/frmListFact.h"
#include "kernel/db/ServerClock.h"

#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Modal.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"
#include "patterns/ListWindow.h"
#include "masterdata/frmClient.h"
#include "sales/frmFact.h"
#include "ui/WindowLook.h"

REGISTER_WINDOW("mnListFact", TfrmListFact);

TfrmListFact::TfrmListFact(QWidget *owner)
    : TDocumentList(owner, {DocumentKind::SalesInvoice, QStringLiteral("FCL"),
                            QStringLiteral("Client"), QStringLiteral("V"), QStringLiteral("Mise à jour Facture"),
                            QStringLiteral("Client"), QStringLiteral("mnListFact"),
                            QStringLiteral("Listing des Ventes")})
{
    setObjectName(QStringLiteral("frmListFact"));
    setWindowTitle(QStringLiteral("Listing des factures"));
    grdListFact = Grid;
    Grid->setObjectName(QStringLiteral("grdListFact"));
    PeriodStart = ZeroDate();
    RestoreFormPosition(this);
}

QString TfrmListFact::PeriodCondition() const
{
    // BETWEEN includes both end dates.
    return QStringLiteral("(DFACT BETWEEN :DATE_D AND :DATE_F)");
}

QString TfrmListFact::TotalAfterEditCondition() const
{
    return QStringLiteral("(DFACT>=:DATE_D) AND (DFACT<=:DATE_F)");
}

QString TfrmListFact::FilteredTotal() const
{
    // The older layout's amount column counts only where the database has it: a filter on
    // an amount must not fail on a database made by our own schema.
    if (AmountsIncludeMtTh) {
        const DataSet has = Query(DM->db(), QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='FENT' "
                                                           "AND RDB$FIELD_NAME='MT_TH'"))
                                .open();
        if (!has.isEmpty())
            return QStringLiteral("(MTHT+MTTVA+MT_TH+MTTMB-MTREMISE)");
    }
    // For example, 100 + 19 + 1 - 5 gives 115: the discount is subtracted.
    return QStringLiteral("(MTHT+MTTVA+MTTMB-MTREMISE)");
}

QDate TfrmListFact::FilterDialogStart() const
{
    if (PeriodStart != ZeroDate())
        return PeriodStart;
    // The month comes from the server's clock but the year from ExerciseYear: with 2023 set and a
    // server date of 15 March 2024, this gives 1 March 2023.
    return QDate(ExerciseYear, ServerDateTime(DM->db()).date().month(), 1);
}

bool TfrmListFact::OpenDocument(qint64 id, int sign)
{
    TFrmFact invoice(this);
    invoice.InvoiceSign = sign;
    // A negative id becomes 0, while 7 stays 7.
    invoice.InvoiceId = id < 0 ? 0 : id;
    Modal::exec(&invoice);
    return true;
}

void TfrmListFact::OpenPartnerCard(qint64 id)
{
    TfrmClient card(this);
    card.IdClient = id;
    Modal::exec(&card);
}
