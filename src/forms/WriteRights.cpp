#include "forms/WriteRights.h"

#include "kernel/Command.h"
#include "kernel/Messages.h"

#include <QString>

void DenyWrite()
{
    ShowMessageBox(QStringLiteral("Alerte de sécurité : Ecriture non autorisée !"), mtError, mbOK);
    // Commands run guarded (kernel/Command.h): this ends the calling action without a
    // further message.
    Abort();
}
