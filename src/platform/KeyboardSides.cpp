/*
 * Follows the left Ctrl and Shift keys through an event filter on the application, because Qt's
 * modifier flags do not tell left from right. The filter updates one shared state, which
 * LeftCtrlAndLeftShift combines with the flags it is given.
 */
#include "platform/KeyboardSides.h"

#include <QApplication>
#include <QKeyEvent>

namespace KeyboardSides {
namespace {

// X keysyms, which both the X11 and the Wayland platforms report as the native key.
constexpr quint32 ShiftL = 0xffe1, ShiftR = 0xffe2, ControlL = 0xffe3, ControlR = 0xffe4;

struct State {
    bool known = false;
    bool leftCtrl = false, leftShift = false;
};
State g_state;

class Watcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            const auto *k = static_cast<QKeyEvent *>(e);
            const bool down = e->type() == QEvent::KeyPress;
            switch (k->nativeVirtualKey()) {
            case ControlL: g_state.leftCtrl = down; g_state.known = true; break;
            case ShiftL: g_state.leftShift = down; g_state.known = true; break;
            // A right-hand key proves that sides are reported but holds nothing on the left: right
            // Ctrl with left Shift is then refused.
            case ControlR: case ShiftR: g_state.known = true; break;
            default: break;
            }
        } else if (e->type() == QEvent::ApplicationDeactivate) {
            // Keys released while another program had the keyboard are never seen.
            g_state.leftCtrl = g_state.leftShift = false;
        }
        // The event is only observed and goes on to its receiver.
        return false;
    }
};

} // namespace

void Install()
{
    static Watcher *watcher = nullptr;
    // A call made before the application object exists does nothing, and a later call can still
    // install the filter.
    if (watcher || !qApp)
        return;
    watcher = new Watcher(qApp);
    qApp->installEventFilter(watcher);
}

void Forget()
{
    g_state = State{};
}

bool SidesKnown()
{
    return g_state.known;
}

bool LeftCtrlAndLeftShift(Qt::KeyboardModifiers mods)
{
    if (!(mods & Qt::ControlModifier) || !(mods & Qt::ShiftModifier))
        return false;
    if (!g_state.known)
        return true;
    return g_state.leftCtrl && g_state.leftShift;
}

} // namespace KeyboardSides
