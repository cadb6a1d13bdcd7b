#include "kernel/Later.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <deque>
#include <utility>

namespace Later {
namespace {

const QEvent::Type CallEvent = QEvent::Type(QEvent::registerEventType());

struct Deferred {
    QPointer<QObject> context;
    std::function<void()> f;
};

class CallEventOf : public QEvent {
public:
    explicit CallEventOf(Deferred d) : QEvent(CallEvent), call(std::move(d)) {}
    Deferred call;
};

int g_holds = 0;
std::deque<Deferred> g_held;  // user interface thread only

// The actions under way, and the calls waiting for the end of one: each with the depth of
// the action it waits for. User interface thread only.
int g_actions = 0;
struct AfterOne {
    int depth;
    Deferred call;
};
std::deque<AfterOne> g_afterAction;

// Lives on its context's thread: one per call, so that the call follows its context there
// and dies with it.
class Runner : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() != CallEvent)
            return QObject::event(e);
        Deferred d = std::move(static_cast<CallEventOf *>(e)->call);
        deleteLater();
        if (!d.context)
            return true;
        if (g_holds > 0 && thread() == QCoreApplication::instance()->thread()) {
            g_held.push_back(std::move(d));
            return true;
        }
        d.f();
        return true;
    }
};

void post(Deferred d)
{
    QObject *context = d.context.data();
    if (!context)
        return;
    auto *runner = new Runner;
    runner->moveToThread(context->thread());
    QObject::connect(context, &QObject::destroyed, runner, &QObject::deleteLater);
    QCoreApplication::postEvent(runner, new CallEventOf(std::move(d)));
}

} // namespace

void Call(QObject *context, std::function<void()> f)
{
    post({context, std::move(f)});
}

Hold::Hold()
{
    ++g_holds;
}

Hold::~Hold()
{
    if (--g_holds > 0)
        return;
    // Asked for again, in their order, behind what the loop has waiting.
    std::deque<Deferred> held = std::exchange(g_held, {});
    for (Deferred &d : held)
        post(std::move(d));
}

bool Held()
{
    return g_holds > 0;
}

Action::Action()
{
    ++g_actions;
}

Action::~Action()
{
    const int ended = g_actions--;
    // The calls waiting for this action (or for one inside it that left them) go to the loop.
    std::deque<AfterOne> waiting;
    for (auto it = g_afterAction.begin(); it != g_afterAction.end();) {
        if (it->depth >= ended) {
            waiting.push_back(std::move(*it));
            it = g_afterAction.erase(it);
        } else {
            ++it;
        }
    }
    for (AfterOne &a : waiting)
        post(std::move(a.call));
}

bool ActionUnderWay()
{
    return g_actions > 0;
}

void AfterAction(QObject *context, std::function<void()> f)
{
    if (g_actions == 0) {
        Call(context, std::move(f));
        return;
    }
    g_afterAction.push_back({g_actions, {context, std::move(f)}});
}

} // namespace Later
