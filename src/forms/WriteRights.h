// The write right of the user logged on, and the refusal a window shows when the user may
// not write in it.
#pragma once

class QString;

// The logged-on user's write right in the windows of a main-menu item (rules/Rights). A
// name that is no item is told first ("Menu inconnu ... " and the name); the right is
// then worked out all the same.
bool HasWriteRight(const QString &menuItemName);

// Shows "Alerte de sécurité : Ecriture non autorisée !" and ends the calling command
// silently (AbortCommand, caught by the command guard).
[[noreturn]] void DenyWrite();
