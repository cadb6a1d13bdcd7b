#include "kernel/db/CallThread.h"

#include <atomic>
#include <utility>

namespace {

// Calls follow each other closely (a statement is several calls, a unit several
// statements) and most take less than a millisecond: each side looks for the other's
// next step a few hundred microseconds before it sleeps, which spares most calls the
// wake-ups of two sleeping threads, about half of what the hand-over costs.
constexpr auto CallerLooks = std::chrono::microseconds(300);
constexpr auto ThreadLooks = std::chrono::microseconds(200);
constexpr auto ShownAgainEvery = std::chrono::milliseconds(100);

void lookFor(const std::atomic<bool> &flag, std::chrono::microseconds during)
{
    const auto until = std::chrono::steady_clock::now() + during;
    for (int i = 0; !flag.load(std::memory_order_acquire); ++i) {
        if (i % 64 == 63 && std::chrono::steady_clock::now() >= until)
            return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

} // namespace

CallThread::CallThread() : m_thread([this] { loop(); }) {}

CallThread::~CallThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void CallThread::run(const WorkRef &work, std::chrono::milliseconds showAfter, const std::function<void(bool)> &shown)
{
    std::unique_lock lock(m_mutex);
    m_work = &work;
    m_done = false;
    m_error = nullptr;
    m_workFlag.store(true, std::memory_order_release);
    m_doneFlag.store(false, std::memory_order_relaxed);
    m_wake.notify_one();
    lock.unlock();
    lookFor(m_doneFlag, CallerLooks);
    lock.lock();
    bool showing = false;
    if (!m_ended.wait_for(lock, showAfter, [this] { return m_done; })) {
        if (shown) {
            lock.unlock();
            // Whatever the showing meets, the work still runs: it is waited for all the same.
            try {
                shown(true);
                showing = true;
            } catch (...) {
            }
            lock.lock();
        }
        // Told again every so often while the call goes on, for the windows to be drawn.
        while (!m_ended.wait_for(lock, ShownAgainEvery, [this] { return m_done; })) {
            if (!showing)
                continue;
            lock.unlock();
            try {
                shown(true);
            } catch (...) {
            }
            lock.lock();
        }
    }
    const std::exception_ptr error = std::exchange(m_error, nullptr);
    lock.unlock();
    if (showing) {
        try {
            shown(false);
        } catch (...) {
        }
    }
    if (error)
        std::rethrow_exception(error);
}

void CallThread::loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_work) {
            lock.unlock();
            lookFor(m_workFlag, ThreadLooks);
            lock.lock();
        }
        m_wake.wait(lock, [this] { return m_stop || m_work; });
        if (m_stop)
            return;
        const WorkRef *work = std::exchange(m_work, nullptr);
        m_workFlag.store(false, std::memory_order_relaxed);
        lock.unlock();
        std::exception_ptr error;
        try {
            (*work)();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        m_error = error;
        m_done = true;
        m_doneFlag.store(true, std::memory_order_release);
        m_ended.notify_one();
    }
}
