// What the station's list windows share beyond the master-data lists.
#pragma once

class QAction;
class QMenu;

// The customer items that the station lists' context menus carry without an action of
// their own ("Situation Client", "Solde Client", "Chiffre d'affaire"), disabled, before
// `before`.
void AddInactiveClientItems(QMenu *menu, QAction *before);
