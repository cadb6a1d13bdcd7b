// Calls deferred to the event loop of the user interface thread, which the program may hold
// back while it lets the windows paint in the middle of its work (a backup with the database
// closed, a wait on the server): a call that reads or writes the database, or starts an
// action of its own, must not run there. Held calls run afterwards in the order they were
// asked for. Any thread may defer a call.
#pragma once

#include <QObject>
#include <functional>

namespace Later {

// Runs `f` on `context`'s thread once its event loop comes back to it; not at all when
// `context` is gone by then.
void Call(QObject *context, std::function<void()> f);

// While one lives (on the user interface thread), the deferred calls wait.
class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;
};

// Whether calls are being held now.
bool Held();

// The user's actions, one inside the other, for the scope's life (the floor that runs the
// commands marks each one with it).
class Action {
public:
    Action();
    ~Action();
    Action(const Action &) = delete;
    Action &operator=(const Action &) = delete;
};

// Runs `f` as Call does, but only once the innermost action under way has ended, its
// outcome told: what it would show then comes after the action's own boxes, never inside
// one of them. With no action under way, as Call. User interface thread only.
void AfterAction(QObject *context, std::function<void()> f);
// Whether a user's action is under way.
bool ActionUnderWay();

} // namespace Later
