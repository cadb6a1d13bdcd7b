// While the program works (a backup with its database closed, a wait on the server), the
// windows are drawn as the window system asks, and nothing else runs: the input given
// meanwhile stays queued, in order, for the end of the work; timers and the program's
// deferred calls wait too.
#include "kernel/Later.h"
#include "support/TestSupport.h"
#include "ui/ActionGate.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

using namespace test;

namespace {

// Counts the window system's requests to draw a window that reach it.
class Exposures : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Expose)
            ++count;
        return false;
    }
};

TEST(LetWindowsPaint, DrawsWhatTheWindowSystemAsksAndKeepsEverythingElseForLater)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new QLineEdit(&window);
    layout->addWidget(box);
    window.resize(300, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->setFocus();
    QApplication::processEvents();

    bool timerFired = false;
    bool deferredRan = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { timerFired = true; });
    timer.start(0);
    Later::Call(&window, [&] { deferredRan = true; });
    queueKeys(&window, QStringLiteral("12500"));
    // The window uncovered: the window system asks for it to be drawn again.
    Exposures exposures;
    window.windowHandle()->installEventFilter(&exposures);
    QWindowSystemInterface::handleExposeEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window.windowHandle(), QRegion(QRect(QPoint(), window.size())));

    ActionGate::LetWindowsPaint();
    EXPECT_EQ(exposures.count, 1) << "the window was not drawn again";
    EXPECT_TRUE(box->text().isEmpty()) << "typing ran inside the work";
    EXPECT_FALSE(timerFired);
    EXPECT_FALSE(deferredRan);

    // Once the work has ended, all of it runs, the keys whole and in order.
    ASSERT_TRUE(handleQueuedInput());
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerFired && deferredRan; }, 10000));
    EXPECT_EQ(box->text(), QStringLiteral("12500"));
}

} // namespace
