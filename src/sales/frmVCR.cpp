/*
 * Sets up the shared payment card for customers and adds a popup-menu command that prints a
 * receipt.
 */
#include "sales/frmVCR.h"

#include "ui/Command.h"
#include "forms/Widgets.h"
#include "reports/frmRptRecuVersement.h"

#include <QAction>
#include <QMenu>

TfrmVCR::TfrmVCR(QWidget *owner) : TPaymentCard(owner, CustomerPayments)
{
    PopMenu->addSeparator();
    mnPrintRecu = NewMenuItem(PopMenu, QStringLiteral("mnPrintRecu"), QStringLiteral("Imprimer le reçu de versement"));
    connect(mnPrintRecu, &QAction::triggered, this, Command(this, &TfrmVCR::mnPrintRecuClick));
}

void TfrmVCR::mnPrintRecuClick()
{
    // The name is taken from the label as displayed, not read again.
    TfrmRptRecuVersement::PrintReceipt(Rows(), lNom->text());
}
