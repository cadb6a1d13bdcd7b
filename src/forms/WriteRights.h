// The refusal a window shows when the user may not write in it.
#pragma once

// Shows "Alerte de sécurité : Ecriture non autorisée !" and ends the calling command
// silently (AbortCommand, caught by the command guard).
[[noreturn]] void DenyWrite();
