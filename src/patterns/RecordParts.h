// What every record window is laid out and driven by, whatever way it reads its rows: the
// tool row, the input panel's captioned rows, the commands each state offers, and one
// command behind a button and its menu item. TRecordWindow stands on them, and so does a
// card that reads its rows its own way (the bank deposit).
#pragma once

#include "ui/Command.h"

#include <QAction>
#include <QList>
#include <QPushButton>
#include <QString>

class QFormLayout;
class QWidget;

// The commands from the left and the close button alone at the right; none takes the focus
// from the fields.
void LayToolRow(QWidget *panel, const QList<QPushButton *> &commands, QPushButton *close);

// A captioned row of the input panel: `controls` side by side, then empty space when
// `stretch`. A row layout, not a panel: the controls stay children of the input panel and
// take its edit colours.
void AddFieldRow(QFormLayout *fields, const QString &caption, const QList<QWidget *> &controls, bool stretch);

// The record commands and their menu items.
struct RecordCommands {
    QPushButton *add, *edit, *del, *post, *cancel;
    QAction *mnAdd, *mnEdit, *mnDelete, *mnPost, *mnCancel;
};
// Browsing offers new (with `right`), edit and delete (with `right` and a row); insert and
// edit offer save and cancel; nothing while a command runs (`may` false). The menu items
// follow their buttons.
void OfferRecordCommands(const RecordCommands &c, bool browsing, bool may, bool right, bool hasRow);

// The input panel takes input, in the edit colours, outside browsing only.
void ShowPanelEditable(QWidget *panel, bool on);

// A button and its menu item (none: the item does nothing) run one command.
template <typename F>
void ConnectCommand(QObject *window, QPushButton *button, QAction *item, F command)
{
    QObject::connect(button, &QPushButton::clicked, window, Command(command));
    if (item)
        QObject::connect(item, &QAction::triggered, window, Command(command));
}
