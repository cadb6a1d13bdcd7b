#include "station/StationLists.h"

#include <QAction>
#include <QMenu>

void AddInactiveClientItems(QMenu *menu, QAction *before)
{
    const struct {
        const char *name;
        const char *caption;
    } items[] = {{"mnSitClt", "Situation Client"}, {"mnSolde", "Solde Client"}, {"mnCA", "Chiffre d'affaire"}};
    for (const auto &i : items) {
        auto *a = new QAction(QString::fromUtf8(i.caption), menu);
        a->setObjectName(QString::fromLatin1(i.name));
        a->setEnabled(false);
        menu->insertAction(before, a);
    }
}
