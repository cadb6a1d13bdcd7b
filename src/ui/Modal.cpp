#include "ui/Modal.h"
#include "ui/ActionGate.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <deque>

namespace Modal {
namespace {

bool g_scripted = false;
std::deque<Answer> g_answers;
QList<Record> g_history;
std::function<void(QWidget *)> g_beforeShow;

void beforeShow(QWidget *w)
{
    if (g_beforeShow)
        g_beforeShow(w);
}

// Watches a window until it is hidden or destroyed.
class CloseWatcher : public QObject {
public:
    explicit CloseWatcher(QWidget *w, QEventLoop *loop) : m_loop(loop) { w->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // A hide that the window system sends (the window minimised) leaves the window
        // open: the caller goes on waiting.
        if ((e->type() == QEvent::Hide && !e->spontaneous()) || e->type() == QEvent::Close) {
            auto *w = qobject_cast<QWidget *>(o);
            if (e->type() == QEvent::Hide || (w && !w->isVisible()))
                m_loop->quit();
        }
        return false;
    }
private:
    QEventLoop *m_loop;
};

// Runs the queued answer on a shown window. Returns false when nothing was queued.
bool runAnswer(QWidget *w)
{
    if (g_answers.empty())
        return false;
    Answer a = std::move(g_answers.front());
    g_answers.pop_front();
    a(w);
    return true;
}

} // namespace

void setBeforeShow(std::function<void(QWidget *)> check) { g_beforeShow = std::move(check); }
void setScripted(bool on) { g_scripted = on; }
bool scripted() { return g_scripted; }
void answer(Answer a) { g_answers.push_back(std::move(a)); }
int pendingAnswers() { return int(g_answers.size()); }
void clearAnswers() { g_answers.clear(); }
const QList<Record> &history() { return g_history; }
void clearHistory() { g_history.clear(); }
void record(const Record &r) { g_history.append(r); }

int exec(QDialog *dlg)
{
    const ActionGate::ShownWindow shown(dlg);
    beforeShow(dlg);
    if (!g_scripted)
        return dlg->exec();

    QPointer<QDialog> guard(dlg);
    dlg->setResult(0);
    dlg->setModal(true);
    dlg->show();
    QApplication::processEvents();
    bool answered = runAnswer(dlg);
    if (guard && guard->isVisible()) {
        // An answer that leaves the window open, or no answer at all: close it as Esc
        // would, and let the test see that it was not answered.
        answered = false;
        guard->reject();
    }
    // The window's loop ends as it closes: input that came meanwhile waits for the action
    // that showed it to end.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    int result = guard ? guard->result() : 0;
    if (!answered)
        record({QStringLiteral("unanswered"), guard ? guard->windowTitle() : QString(), QString(),
                guard ? guard->objectName() : QString(), result, false});
    return result;
}

void execWindow(QWidget *w)
{
    const ActionGate::ShownWindow shown(w);
    beforeShow(w);
    QPointer<QWidget> guard(w);
    if (!g_scripted) {
        QEventLoop loop;
        CloseWatcher watcher(w, &loop);
        w->show();
        if (guard && guard->isVisible())
            loop.exec();
        return;
    }
    w->show();
    QApplication::processEvents();
    bool answered = runAnswer(w);
    if (guard && guard->isVisible()) {
        answered = false;
        guard->close();
    }
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!answered)
        record({QStringLiteral("unanswered"), guard ? guard->windowTitle() : QString(), QString(),
                guard ? guard->objectName() : QString(), 0, false});
}

} // namespace Modal
