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

std::int64_t ns(std::chrono::milliseconds d)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

} // namespace

CallWatchdog::CallWatchdog(std::function<void(bool)> interrupt)
    : m_interrupt(std::move(interrupt)), m_thread([this] { run(); })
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

void CallWatchdog::arm(std::chrono::milliseconds bound, int lookS, std::chrono::milliseconds limit)
{
    m_lookS.store(lookS, std::memory_order_relaxed);
    m_limitNs.store(ns(limit), std::memory_order_relaxed);
    // A thread waiting out a longer bound than this one is told of the change.
    const bool changed = m_boundNs.exchange(ns(bound), std::memory_order_relaxed) != ns(bound);
    m_calls.fetch_add(1, std::memory_order_relaxed);
    m_since.store(std::max<std::int64_t>(1, nowNs()));
    // Either the thread sees the call when it decides to sleep, or it is told here.
    if (changed || m_sleeping.load()) {
        std::lock_guard lock(m_mutex);
        m_wake.notify_one();
    }
}

CallWatchdog::Ending CallWatchdog::disarm()
{
    const std::int64_t was = m_since.exchange(0);
    if (was != Cutting)
        return was > 0 && was == m_cancelled.load() ? Ending::Cancelled : Ending::Returned;
    // The library may still be closing the connection: nothing touches it before that is done.
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_abandoning; });
    if (!m_cutDone)
        return Ending::Returned;
    return m_cutOverdue ? Ending::CutOverdue : Ending::CutSilent;
}

void CallWatchdog::cut(std::unique_lock<std::mutex> &lock, std::int64_t since, bool overdue)
{
    m_abandoning = true;
    std::int64_t expected = since;
    if (!m_since.compare_exchange_strong(expected, Cutting)) {
        m_abandoning = false;  // the call ended meanwhile
        return;
    }
    m_cutOverdue = overdue;
    lock.unlock();
    if (BeforeCut)
        BeforeCut([this] { return m_since.load() != Cutting; });
    // A call that returned meanwhile has taken its mark back: it keeps its connection.
    const bool inCall = m_since.load() == Cutting;
    if (inCall)
        m_interrupt(true);
    lock.lock();
    m_cutDone = inCall;
    m_abandoning = false;
    m_wake.notify_all();
}

void CallWatchdog::run()
{
    std::unique_lock lock(m_mutex);
    std::uint64_t seenCalls = m_calls.load();
    std::int64_t lookedAtCall = 0;   // the call under which the server was last found answering
    std::int64_t lookedAt = 0;       // and when
    std::int64_t cancelledAt = 0;    // when the server was asked to cancel m_cancelled
    while (!m_stop) {
        const std::int64_t since = m_since.load();
        if (since > 0) {
            const std::int64_t lookNs = std::int64_t(m_lookS.load(std::memory_order_relaxed)) * 1000000000;
            const std::int64_t limit = since + m_limitNs.load(std::memory_order_relaxed);
            const bool cancelled = since == m_cancelled.load();
            const std::int64_t from = since == lookedAtCall ? lookedAt : since;
            const std::int64_t deadline = cancelled ? cancelledAt + lookNs
                                                    : std::min(limit, from + m_boundNs.load(std::memory_order_relaxed));
            const std::int64_t now = nowNs();
            if (now < deadline) {
                m_wake.wait_for(lock, std::chrono::nanoseconds(deadline - now));
                continue;
            }
            if (cancelled) {
                // The cancel never reached the server, or the server never acted on it.
                cut(lock, since, true);
                continue;
            }
            if (now >= limit) {
                // Answering or not, the server has had the call for its whole limit: a
                // connection cut on the way, or a statement stuck on the server.
                m_cancelled.store(since);
                cancelledAt = now;
                lock.unlock();
                if (m_since.load() == since)
                    m_interrupt(false);
                lock.lock();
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
            cut(lock, since, false);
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

void ServerCall::runWork(Database &db, std::intptr_t *status, const WorkRef &call)
{
    // No error until the call says one.
    status[0] = 1;
    status[1] = 0;
    auto watched = [&] {
        db.beginServerCall();
        try {
            call();
        } catch (...) {
            // A call left by an exception gave no answer.
            db.endServerCall(false);
            throw;
        }
        // A status vector holds an error when its second item is not zero.
        db.endServerCall(!(status[0] == 1 && status[1] != 0));
    };
    db.handOver(WorkRef(watched));
}
