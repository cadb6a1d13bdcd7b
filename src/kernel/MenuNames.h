// The main menu as one table: the component name of every menu and item (the key of the
// write rights), its caption, shortcut and whether the program ever shows it. The main
// window builds its menu from this table and the rights check looks names up in it.
#pragma once

#include <QString>
#include <span>

struct MainMenuEntry {
    const char *name;      // component name, also the rights key
    const char *parent;    // name of the top item it belongs to; nullptr for a top item
    const char *caption;   // as the menu shows it ("&&" is a single ampersand)
    const char *shortcut;  // key sequence in portable text, "" when none
    bool hidden;           // never made visible by the program
    bool hasAction;        // false: choosing the item does nothing by design
    bool disabled;         // shown greyed whatever is registered behind it
};

// Every top item and item, in menu order (top items before their items).
std::span<const MainMenuEntry> MainMenuEntries();

// Whether a top item or item of the main menu bears this component name (compared
// without regard to case).
bool IsMainMenuName(const QString &name);
