#include "app/EndRequests.h"
#include "kernel/Later.h"

#include "kernel/db/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// One pipe wakes the user interface thread, the other the watchdog: a signal handler may
// only write to a file descriptor.
int uiPipe[2] = {-1, -1};
int watchdogPipe[2] = {-1, -1};
std::atomic<bool> requested{false};
std::atomic<bool> answered{false};  // the user interface thread took the request up
std::atomic<bool> ended{false};     // the handler returned: only the unwinding is left
std::atomic<int> lastSignal{0};    // 0: the desktop session ended, or the engine's forward
std::function<void()> handler;
std::atomic<bool> handlerSet{false};   // the main window is there to answer a request
bool handlerRan = false;
// Where the watchdog leaves its line; set once, before any request can be answered by it.
std::string endLogPath;
std::atomic<bool> endLogSet{false};

void wake() noexcept
{
    const char byte = 1;
    const int saved = errno;
    if (uiPipe[1] >= 0)
        [[maybe_unused]] auto n = ::write(uiPipe[1], &byte, 1);
    if (watchdogPipe[1] >= 0)
        [[maybe_unused]] auto n = ::write(watchdogPipe[1], &byte, 1);
    errno = saved;
}

void request()
{
    requested.store(true);
    wake();
}

void onSignal(int sig)
{
    if (sig)
        lastSignal.store(sig);
    request();
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "fin de session";
    }
}

// The watchdog's exit must not look like a clean end: one line says when and why it came.
// The user interface thread may hold any lock, so the line is formatted on the stack and
// written with write(2).
void writeEndLine(long waitedMs, bool handlerReturned)
{
    if (!endLogSet.load())
        return;
    const int fd = ::open(endLogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    if (::localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%d/%m/%Y %H:%M:%S", &local);
    char line[256];
    const int n = std::snprintf(line, sizeof line,
                                "%s Fin forcée par le programme de garde : %s, %ld ms après la demande (%s).\n",
                                stamp,
                                handlerReturned ? "la fermeture n'était pas terminée"
                                                : "le programme ne répondait plus",
                                waitedMs, signalName(lastSignal.load()));
    if (n > 0)
        [[maybe_unused]] auto written = ::write(fd, line, std::size_t(std::min(n, int(sizeof line) - 1)));
    ::close(fd);
}

// A stuck user interface thread (a statement waiting on a lock, a frozen dialog) must not
// keep a logout waiting: two seconds after the thread could take the request up, the
// process goes. Until the main window is there the request waits for it (the start's
// windows and statements cannot end the program half-built), up to a minute for a start
// that is itself stuck. A thread that took the request up (closing on a loaded machine)
// gets a few seconds more to write the configuration, stamp the log-off and disconnect.
// Time is counted in the watchdog's own pauses, not on the clock: a machine too busy to
// run the program (or a process stopped for a while) runs the watchdog no faster.
void watchdog()
{
    char byte;
    while (::read(watchdogPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    using namespace std::chrono;
    constexpr milliseconds Pause(50);
    const auto start = steady_clock::now();
    const auto pause = [&] { std::this_thread::sleep_for(Pause); };
    for (int waited = 0; !handlerSet.load() && waited < 60000; waited += int(Pause.count()))
        pause();
    int left = 2000;
    bool extended = false;
    for (;;) {
        pause();
        left -= int(Pause.count());
        if (left > 0)
            continue;
        if (answered.load() && !ended.load() && !extended) {
            extended = true;
            left = 13000;
            continue;
        }
        writeEndLine(long(duration_cast<milliseconds>(steady_clock::now() - start).count()), ended.load());
        _exit(0);
    }
}

void runHandler()
{
    answered.store(true);
    if (handlerRan)
        return;
    if (!handler) {
        // Still starting: the message boxes of the start go without an answer, and the end
        // comes once the main window is there.
        QCoreApplication::exit(0);
        return;
    }
    handlerRan = true;
    handler();
    ended.store(true);
}

} // namespace

namespace EndRequests {

void Install()
{
    if (uiPipe[0] >= 0)
        return;
    if (::pipe2(uiPipe, O_CLOEXEC | O_NONBLOCK) != 0 || ::pipe2(watchdogPipe, O_CLOEXEC) != 0)
        return;
    ::fcntl(watchdogPipe[1], F_SETFL, O_NONBLOCK);
    std::thread(watchdog).detach();

    auto *notifier = new QSocketNotifier(uiPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buffer[16];
        while (::read(uiPipe[0], buffer, sizeof buffer) > 0) {
        }
        runHandler();
    });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &action, nullptr);
    // The database client library catches SIGINT and SIGTERM as well, to close every
    // connection under the program's feet; it is told to leave that to us.
    Database::forwardShutdownSignals([] { onSignal(0); });

    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        // The session manager expects the data kept by the time this returns.
        QObject::connect(gui, &QGuiApplication::commitDataRequest, gui, [](QSessionManager &) {
            request();
            runHandler();
        }, Qt::DirectConnection);
}

void SetLogFolder(const QString &folder)
{
    if (endLogSet.load())
        return;
    endLogPath = QFile::encodeName(folder + QStringLiteral("FIN_FORCEE.TXT")).toStdString();
    endLogSet.store(true);
}

void SetHandler(std::function<void()> end)
{
    handler = std::move(end);
    handlerSet.store(true);
    if (requested.load())
        Later::Call(QCoreApplication::instance(), [] { runHandler(); });
}

} // namespace EndRequests
