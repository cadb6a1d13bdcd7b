// One click, one action. While a user's action runs, from its start until its window has
// shown the outcome, the clicks and keys that reach the program are dropped, not kept for
// later: a click on "Valider" given while its save waits on the server is not a second
// save once the first has ended. Only the windows the action itself shows through the modal
// seam (its questions, its messages, a window it waits on) and the menus they drop down
// take input meanwhile. At the action's end the input that came during it and still waits
// in the queues is thrown away, and nothing of it runs.
//
// RunCommand frames every command this way; a task that is not a command but must not let
// one start (the forced log-off's warning) takes an ActionScope.
#pragma once

#include <vector>

class QWidget;

namespace ActionGate {

// Puts the gate in front of every event of the application (once; the application object
// must exist).
void Install();

// How many actions are running, one inside the other.
int Depth();

// Lets the windows paint what changed while the program works (a progress bar moving), and
// nothing else that waits: no timer fires, no socket is read, no deferred call runs (they
// run once the action has ended), and the clicks and keys stay queued, for the action's
// end to throw away.
void LetWindowsPaint();

// One action, for the scope's life.
class ActionScope {
public:
    ActionScope();
    ~ActionScope();
    ActionScope(const ActionScope &) = delete;
    ActionScope &operator=(const ActionScope &) = delete;

private:
    bool m_fromLoop;  // started from an event loop: its end may throw the waiting input away
};

// A window of the running action that takes input, for the scope's life: the progress
// window of a long task, whose Esc asks to stop it.
class TakesInput {
public:
    explicit TakesInput(QWidget *w);
    ~TakesInput();
    TakesInput(const TakesInput &) = delete;
    TakesInput &operator=(const TakesInput &) = delete;
};

// A window the running action shows and waits on, for the scope's life: it takes input,
// and the busy cursor is off while it shows (put back after it, when the action goes on).
class ShownWindow {
public:
    explicit ShownWindow(QWidget *w);
    ~ShownWindow();
    ShownWindow(const ShownWindow &) = delete;
    ShownWindow &operator=(const ShownWindow &) = delete;

private:
    TakesInput m_input;
    std::vector<int> m_cursors;  // the busy cursors taken off, innermost first
};

} // namespace ActionGate
