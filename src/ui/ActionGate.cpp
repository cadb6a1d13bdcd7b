#include "ui/ActionGate.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace ActionGate {
namespace {

int g_depth = 0;
// The depth at whose end the input that came during the action is being thrown away: no
// input reaches a window meanwhile, but an action that a deferred call starts on the way
// takes input into the windows it shows (-1: none).
int g_throwingAwayAt = -1;

struct Shown {
    QPointer<QWidget> window;
    int depth;  // of the action that shows it
};
std::vector<Shown> g_shown;

// What the user does, as opposed to what the program draws or times.
constexpr QEvent::Type UserInput[] = {
    QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
    QEvent::NonClientAreaMouseButtonPress, QEvent::NonClientAreaMouseButtonRelease,
    QEvent::NonClientAreaMouseButtonDblClick, QEvent::KeyPress, QEvent::KeyRelease,
    QEvent::ShortcutOverride, QEvent::Shortcut, QEvent::Wheel, QEvent::ContextMenu,
    QEvent::TouchBegin, QEvent::TouchUpdate, QEvent::TouchEnd, QEvent::TabletPress,
    QEvent::TabletRelease,
};

bool isUserInput(QEvent::Type type)
{
    for (QEvent::Type t : UserInput)
        if (t == type)
            return true;
    return false;
}

// The widget an event is for: a shortcut's or a command's is its owner's, and the window
// system's, given to the QWindow of a window before its widgets, is that window's.
QWidget *widgetOf(QObject *receiver)
{
    if (receiver->isWindowType()) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == receiver)
                return w;
        return nullptr;
    }
    QObject *o = receiver;
    while (o && !o->isWidgetType())
        o = o->parent();
    return static_cast<QWidget *>(o);
}

bool shownAt(int depth)
{
    for (const Shown &s : g_shown)
        if (s.depth == depth && s.window)
            return true;
    return false;
}

// Whether input for `receiver` may reach it while an action runs: only the windows the
// innermost action shows and waits on (and the windows they open), and a menu or a
// drop-down list.
bool mayReach(QObject *receiver)
{
    if (g_depth == g_throwingAwayAt)
        return false;
    if (g_depth == 0)
        return true;
    QWidget *w = widgetOf(receiver);
    if (!w)
        return false;
    if (w->window()->windowType() == Qt::Popup)
        return true;
    for (const Shown &s : g_shown) {
        if (s.depth != g_depth || !s.window)
            continue;
        for (QWidget *t = w; t; t = t->parentWidget())
            if (t == s.window)
                return true;
    }
    return false;
}

class Gate : public QObject {
public:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        return isUserInput(event->type()) && !mayReach(receiver);
    }
};

// Throws away the clicks and keys that came during an action: those posted to a window,
// and those the window system holds, which are let through the gate, dropped, while the
// paintings and deferred calls waiting with them run. No timer fires meanwhile.
void throwAwayWaitingInput()
{
    for (QEvent::Type t : UserInput)
        QCoreApplication::removePostedEvents(nullptr, t);
    if (!qApp)
        return;
    const int kept = std::exchange(g_throwingAwayAt, g_depth);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    g_throwingAwayAt = kept;
}

} // namespace

void Install()
{
    static Gate *gate = nullptr;
    if (gate || !qApp)
        return;
    gate = new Gate;
    gate->setParent(qApp);
    qApp->installEventFilter(gate);
}

void LetWindowsPaint()
{
    // Only the paintings the windows asked for: an event loop's pass, even one that leaves
    // out input and timers, would also run the calls deferred to it, with the database
    // closed under them while gbak works.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

int Depth()
{
    return g_depth;
}

ActionScope::ActionScope()
    // An action given from a window of the enclosing action (a button of its question, say)
    // is run from that window's event loop; one called by another action's code is part of
    // that action, whose end throws the input away.
    : m_fromLoop(g_depth == 0 || shownAt(g_depth))
{
    Install();
    ++g_depth;
}

ActionScope::~ActionScope()
{
    --g_depth;
    // Thrown away once: an action started on the way ends inside the same pass.
    if (m_fromLoop && g_throwingAwayAt != g_depth)
        throwAwayWaitingInput();
}

TakesInput::TakesInput(QWidget *w)
{
    g_shown.push_back({w, g_depth});
}

TakesInput::~TakesInput()
{
    g_shown.pop_back();
}

ShownWindow::ShownWindow(QWidget *w) : m_input(w)
{
    // The user reads and answers with the usual cursor: the hourglass is the program's
    // work, not the user's.
    while (const QCursor *c = QGuiApplication::overrideCursor()) {
        m_cursors.push_back(c->shape());
        QGuiApplication::restoreOverrideCursor();
    }
}

ShownWindow::~ShownWindow()
{
    for (auto it = m_cursors.rbegin(); it != m_cursors.rend(); ++it)
        QGuiApplication::setOverrideCursor(QCursor(Qt::CursorShape(*it)));
}

} // namespace ActionGate
