#include "sales/frmVCR.h"

#include "core/Widgets.h"

#include <QAction>
#include <QMenu>

TfrmVCR::TfrmVCR(QWidget *owner) : TPaymentCard(owner, CustomerPayments)
{
    PopMenu->addSeparator();
    mnPrintRecu = NewMenuItem(PopMenu, QStringLiteral("mnPrintRecu"), QStringLiteral("Imprimer le reçu de versement"));
    mnPrintRecu->setEnabled(false);
}
