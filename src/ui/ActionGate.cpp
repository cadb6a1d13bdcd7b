#include "ui/ActionGate.h"
#include "kernel/Later.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>
#include <QWindow>

namespace ActionGate {
namespace {

int g_depth = 0;
int g_painting = 0;

// What the user's last click or key reached, and the trigger of the running action.
QPointer<QObject> g_lastInput;
QPointer<QObject> g_trigger;

// Disabled for a wait on the server, to be given back as found.
struct Busy {
    QPointer<QObject> trigger;
    QPointer<QWidget> focus;  // where the keys went before: disabling moves the focus on
};
std::vector<Busy> g_busy;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// Watches the input, and lets it through but to a window gone: a click given on a dialog's
// "OK" twice, quicker than the program answers, was aimed at a window that its first click
// closed, and there is nothing left to click.
class InputWatch : public QObject {
public:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (receiver->isWindowType() && isInput(event->type()) && !static_cast<QWindow *>(receiver)->isVisible())
            return true;
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::Shortcut:
            // The window system's events reach the top-level window first, then the widget.
            if (receiver->isWidgetType() || qobject_cast<QAction *>(receiver))
                g_lastInput = receiver;
            break;
        default:
            break;
        }
        return false;
    }
};

// The command the input just reached: a button, a menu's item, a shortcut's action.
QObject *triggerOf(QObject *o)
{
    if (!o)
        return nullptr;
    if (auto *menu = qobject_cast<QMenu *>(o))
        return menu->activeAction();
    if (qobject_cast<QAbstractButton *>(o) || qobject_cast<QAction *>(o))
        return o;
    return nullptr;
}

bool enabled(QObject *o)
{
    if (auto *w = qobject_cast<QWidget *>(o))
        return w->isEnabled();
    if (auto *a = qobject_cast<QAction *>(o))
        return a->isEnabled();
    return false;
}

void setEnabled(QObject *o, bool on)
{
    if (auto *w = qobject_cast<QWidget *>(o))
        w->setEnabled(on);
    else if (auto *a = qobject_cast<QAction *>(o))
        a->setEnabled(on);
}

} // namespace

void Install()
{
    static InputWatch *watch = nullptr;
    if (watch || !qApp)
        return;
    watch = new InputWatch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
}

void LetWindowsPaint()
{
    // The program's deferred calls wait; Qt's own (a layout, a repaint) run, input stays in
    // the window system's queue, in order.
    const Later::Hold held;
    ++g_painting;
    const auto done = qScopeGuard([] { --g_painting; });
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
                                    | QEventLoop::X11ExcludeTimers);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

bool Painting()
{
    return g_painting > 0;
}

void ShowTriggerBusy(bool busy)
{
    if (busy) {
        QObject *t = g_trigger.data();
        if (!t || !enabled(t))
            return;
        for (const Busy &b : g_busy)
            if (b.trigger == t)
                return;
        auto *w = qobject_cast<QWidget *>(t);
        g_busy.push_back({t, w ? w->window()->focusWidget() : QApplication::focusWidget()});
        setEnabled(t, false);
        return;
    }
    for (auto it = g_busy.rbegin(); it != g_busy.rend(); ++it) {
        if (it->trigger)
            setEnabled(it->trigger, true);
        if (it->focus && it->focus->isVisible() && it->focus->isEnabled() && !it->focus->hasFocus())
            it->focus->setFocus(Qt::OtherFocusReason);
    }
    g_busy.clear();
}

int Depth()
{
    return g_depth;
}

ActionScope::ActionScope()
{
    Install();
    if (g_depth++ == 0)
        g_trigger = triggerOf(g_lastInput.data());
}

ActionScope::~ActionScope()
{
    if (--g_depth == 0) {
        ShowTriggerBusy(false);
        g_trigger = nullptr;
    }
}

ShownWindow::ShownWindow(QWidget *)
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
