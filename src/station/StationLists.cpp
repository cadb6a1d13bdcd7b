/*
 * Extends menus and list windows that are already built. AddListFilter makes the period boxes,
 * moves the caller's controls and button into a new panel, then inserts that panel and a total row
 * into the window's own layout. The returned struct only points at widgets that the list window
 * owns through their Qt parents.
 */
#include "station/StationLists.h"

#include "forms/StatusPanels.h"
#include "forms/Widgets.h"
#include "patterns/ListWindow.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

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
        // Inserting each item before the same action keeps them in array order; with a null
        // `before` they go to the end of the menu.
        menu->insertAction(before, a);
    }
}

ListFilter AddListFilter(TListWindow *list, const QList<QPair<QString, QWidget *>> &filters, QPushButton *ok)
{
    ListFilter f;
    f.pnlFilter = new QWidget(list);
    f.pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    f.pnlFilter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    f.edDateD = NewDateBox(f.pnlFilter, QStringLiteral("edDateD"));
    f.edDateF = NewDateBox(f.pnlFilter, QStringLiteral("edDateF"));
    auto *row = new QHBoxLayout(f.pnlFilter);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(NewCaption(f.pnlFilter, QStringLiteral("lDateD"), QStringLiteral("Du")));
    row->addWidget(f.edDateD);
    row->addWidget(NewCaption(f.pnlFilter, QStringLiteral("lDateF"), QStringLiteral("Au")));
    row->addWidget(f.edDateF);
    row->addSpacing(8);
    for (const auto &filter : filters) {
        // The control changes parent here, so it now lives and dies with the filter panel.
        filter.second->setParent(f.pnlFilter);
        row->addWidget(new QLabel(filter.first, f.pnlFilter));
        row->addWidget(filter.second);
    }
    // The button may already sit in another layout, which gives it up before the filter row takes
    // it; a button without a parent or a layout skips this step.
    if (ok->parentWidget() && ok->parentWidget()->layout())
        ok->parentWidget()->layout()->removeWidget(ok);
    ok->setParent(f.pnlFilter);
    row->addWidget(ok);
    row->addStretch(1);

    auto *totalRow = new QHBoxLayout;
    totalRow->setContentsMargins(4, 2, 8, 2);
    totalRow->addStretch(1);
    totalRow->addWidget(NewCaption(list, QStringLiteral("lTotalCaption"), QStringLiteral("Total")));
    f.lTotal = NewTotalLabel(list, QStringLiteral("lTotal"));
    f.lTotal->clear();
    totalRow->addWidget(f.lTotal);

    // The cast is unchecked: the list window's layout must be a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(list->layout());
    layout->insertWidget(1, f.pnlFilter);
    // The status bar's place is looked up after the panel went in, because that insertion moved it
    // down. If it was at 2 it is now at 3, and the total row takes 3 just above it.
    layout->insertLayout(layout->indexOf(static_cast<QWidget *>(list->StatusBar)), totalRow);
    return f;
}
