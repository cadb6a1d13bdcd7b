// One click, one action, and nothing typed lost. A user's action runs to its end without an
// event loop: the clicks and keys that come meanwhile wait in the window system's queue and
// are handled once it has ended, in the order given, as the windows then stand. A click on
// "Valider" given while its save runs then reaches a card back in browsing, whose "Valider"
// is disabled, and the keys typed ahead reach their boxes whole. Only a window the action
// shows and waits on (a question, a message) takes input meanwhile, and Qt's modality keeps
// the others from it, as on every desktop.
//
// RunCommand frames every command this way.
#pragma once

#include "kernel/Later.h"

#include <vector>

class QWidget;

namespace ActionGate {

// Notes which button, menu item or shortcut the user's input reached last: the trigger of
// the action that follows (once; the application object must exist).
void Install();

// How many actions are running, one inside the other.
int Depth();

// Lets the windows be drawn while the program works: what the program changed (a progress
// bar moving), and what the window system asks for (a window uncovered, the window
// manager's ping). Nothing else that waits runs: no click or key (they stay queued, in
// order, for the action's end), no timer, no socket and no call deferred to the loop.
void LetWindowsPaint();
// Whether the windows are being drawn that way now: a grid does not read its next rows then.
bool Painting();

// While a wait on the server shows, the command that started the action is shown disabled:
// a click on it reaches nothing then, and none is taken for later either way.
void ShowTriggerBusy(bool busy);

// One action, for the scope's life.
class ActionScope {
public:
    ActionScope();
    ~ActionScope();
    ActionScope(const ActionScope &) = delete;
    ActionScope &operator=(const ActionScope &) = delete;

private:
    Later::Action m_action;  // what waits for the action's end runs after it
};

// A window the running action shows and waits on, for the scope's life: the busy cursor is
// off while it shows (put back after it, when the action goes on).
class ShownWindow {
public:
    explicit ShownWindow(QWidget *w);
    ~ShownWindow();
    ShownWindow(const ShownWindow &) = delete;
    ShownWindow &operator=(const ShownWindow &) = delete;

private:
    std::vector<int> m_cursors;  // the busy cursors taken off, innermost first
};

} // namespace ActionGate
