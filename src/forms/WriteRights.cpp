#include "forms/WriteRights.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "rules/Rights.h"

#include <QString>

bool HasWriteRight(const QString &menuItemName)
{
    if (!Rights::IsKnownItem(menuItemName))
        ShowInfo(QStringLiteral("Menu inconnu ... ") + menuItemName);
    return Rights(DM->db(), DM->qSecur).HasWriteAccess(menuItemName, CurrentUserId, AllRights);
}

void DenyWrite()
{
    ShowMessageBox(QStringLiteral("Alerte de sécurité : Ecriture non autorisée !"), mtError, mbOK);
    // Commands run guarded (ui/Command.h): this ends the calling action without a
    // further message.
    Abort();
}
