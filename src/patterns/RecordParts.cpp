/*
 * Lays out a record window's tool row and captioned field rows, and switches its commands and
 * input panel between browsing and editing. Nothing is kept here between calls: the window passes
 * its widgets and its state each time.
 */
#include "patterns/RecordParts.h"

#include "ui/WindowLook.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

void LayToolRow(QWidget *panel, const QList<QPushButton *> &commands, QPushButton *close)
{
    auto *tools = new QHBoxLayout(panel);
    tools->setContentsMargins(4, 4, 4, 4);
    tools->setSpacing(2);
    for (QPushButton *b : commands)
        tools->addWidget(b);
    tools->addStretch(1);
    tools->addWidget(close);
    // Searches the panel rather than `commands`, so the close button and any button parented to
    // the panel but left out of the row are covered too.
    for (QPushButton *b : panel->findChildren<QPushButton *>())
        b->setFocusPolicy(Qt::NoFocus);
}

void AddFieldRow(QFormLayout *fields, const QString &caption, const QList<QWidget *> &controls, bool stretch)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    for (QWidget *control : controls)
        row->addWidget(control);
    if (stretch)
        row->addStretch(1);
    auto *label = new QLabel(caption, fields->parentWidget());
    // value(0) gives null for an empty list, and the label then has no buddy.
    label->setBuddy(controls.value(0));
    fields->addRow(label, row);
}

void OfferRecordCommands(const RecordCommands &c, bool browsing, bool may, bool right, bool hasRow)
{
    c.add->setEnabled(right && browsing);
    c.edit->setEnabled(right && browsing && hasRow);
    c.del->setEnabled(c.edit->isEnabled());
    c.post->setEnabled(may && !browsing);
    c.cancel->setEnabled(may && !browsing);
    // isEnabled() is also false under a disabled parent, so an item follows what its button really
    // offers.
    c.mnAdd->setEnabled(c.add->isEnabled());
    c.mnEdit->setEnabled(c.edit->isEnabled());
    c.mnDelete->setEnabled(c.del->isEnabled());
    c.mnPost->setEnabled(c.post->isEnabled());
    c.mnCancel->setEnabled(c.cancel->isEnabled());
}

void ShowPanelEditable(QWidget *panel, bool on)
{
    panel->setEnabled(on);
    ColorEditControls(panel, on);
}
