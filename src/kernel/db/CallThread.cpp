#include "kernel/db/CallThread.h"

#include <utility>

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
    m_wake.notify_one();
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
        m_ended.wait(lock, [this] { return m_done; });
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
        m_wake.wait(lock, [this] { return m_stop || m_work; });
        if (m_stop)
            return;
        const WorkRef *work = std::exchange(m_work, nullptr);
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
        m_ended.notify_one();
    }
}
