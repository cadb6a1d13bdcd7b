/*
 * Creates named buttons and menu items and opens menus under buttons.
 */
#include "core/Widgets.h"

#include "core/Globals.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

QPushButton *NewButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    // Inside a dialog a push button is otherwise auto-default, and Enter could press it.
    b->setAutoDefault(false);
    return b;
}

QAction *NewMenuItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &key)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

void PopUpUnder(QPushButton *button, QMenu *menu)
{
    // (0, height) is the button's lower left corner. popup() returns at once, and the global keeps
    // the point afterwards.
    PopupPoint = button->mapToGlobal(QPoint(0, button->height()));
    menu->popup(PopupPoint);
}
