#include "kernel/db/CallWatchdog.h"

#include "kernel/db/Database.h"

#include <algorithm>
#include <utility>

namespace {

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

CallWatchdog::CallWatchdog(std::function<void()> abandon) : m_abandon(std::move(abandon)), m_thread([this] { run(); })
{
}

CallWatchdog::~CallWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CallWatchdog::setLook(std::function<bool(int)> answers)
{
    std::lock_guard lock(m_mutex);
    m_answers = std::move(answers);
}

void CallWatchdog::arm(std::chrono::milliseconds bound, int lookS)
{
    m_lookS.store(lookS, std::memory_order_relaxed);
    const std::int64_t boundNs = std::chrono::duration_cast<std::chrono::nanoseconds>(bound).count();
    // A thread waiting out a longer bound than this one is told of the change.
    const bool changed = m_boundNs.exchange(boundNs, std::memory_order_relaxed) != boundNs;
    m_calls.fetch_add(1, std::memory_order_relaxed);
    m_since.store(std::max<std::int64_t>(1, nowNs()));
    // Either the thread sees the call when it decides to sleep, or it is told here.
    if (changed || m_sleeping.load()) {
        std::lock_guard lock(m_mutex);
        m_wake.notify_one();
    }
}

bool CallWatchdog::disarm()
{
    if (m_since.exchange(0) != Abandoning)
        return false;
    // The library may still be closing the connection: nothing touches it before that is done.
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_abandoning; });
    return true;
}

void CallWatchdog::run()
{
    std::unique_lock lock(m_mutex);
    std::uint64_t seenCalls = m_calls.load();
    std::int64_t lookedAtCall = 0;  // the call under which the server was last found answering
    std::int64_t lookedAt = 0;      // and when
    while (!m_stop) {
        const std::int64_t since = m_since.load();
        if (since > 0) {
            const std::int64_t from = since == lookedAtCall ? lookedAt : since;
            const std::int64_t deadline = from + m_boundNs.load(std::memory_order_relaxed);
            const std::int64_t now = nowNs();
            if (now < deadline) {
                m_wake.wait_for(lock, std::chrono::nanoseconds(deadline - now));
                continue;
            }
            // No answer for the whole bound: a statement the server is still working on, or
            // a server gone silent. A new connection tells which.
            const std::function<bool(int)> answers = m_answers;
            const int lookS = m_lookS.load(std::memory_order_relaxed);
            lock.unlock();
            const bool answering = answers && answers(lookS);
            lock.lock();
            if (m_stop)
                break;
            if (answering) {
                lookedAtCall = since;
                lookedAt = nowNs();
                continue;
            }
            m_abandoning = true;
            std::int64_t expected = since;
            if (!m_since.compare_exchange_strong(expected, Abandoning)) {
                m_abandoning = false;  // the call ended meanwhile
                continue;
            }
            lock.unlock();
            m_abandon();
            lock.lock();
            m_abandoning = false;
            m_wake.notify_all();
            continue;
        }
        const std::uint64_t calls = m_calls.load(std::memory_order_relaxed);
        if (calls != seenCalls) {
            // Calls come one after the other: looked at again a bound later.
            seenCalls = calls;
            m_wake.wait_for(lock, std::chrono::nanoseconds(std::max<std::int64_t>(1, m_boundNs.load(std::memory_order_relaxed))));
            continue;
        }
        m_sleeping.store(true);
        m_wake.wait(lock, [this] { return m_stop || m_since.load() > 0; });
        m_sleeping.store(false);
        seenCalls = m_calls.load(std::memory_order_relaxed);
    }
}

ServerCall::ServerCall(Database &db) : m_db(db)
{
    m_db.beginServerCall();
}

ServerCall::~ServerCall()
{
    m_db.endServerCall();
}
