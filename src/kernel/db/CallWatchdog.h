// Private to the data-access layer: the end of every wait on a server. The client library
// waits for a server's answer as long as it takes; a server that hangs, or a network that
// breaks without a word, would freeze the station for good. One thread per connection
// watches the call in progress: a call that has gone without an answer for its bound makes
// it look at the server (a new connection, itself bounded); when that one goes unanswered
// too, the call is cut (the library closes the connection from this thread) and fails as
// a lost connection. A server that answers is left to finish a long statement, up to the
// call's limit: past it the statement is cancelled, and a call that a cancel does not end
// (a connection cut on the way, half open, where nothing reaches the server) is cut.
//
// A call that returns while it is being cut keeps its result: its end and the cut exclude
// each other, and what the watchdog did tells only about a call that failed.
//
// Arming and disarming cost a clock read and a few atomic operations: the thread sleeps
// while no call is made, and while calls follow each other it wakes about once a bound.
#pragma once

#include "kernel/db/WorkRef.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

class CallWatchdog {
public:
    // `interrupt(true)` closes the connection under the waiting call, `interrupt(false)`
    // asks the server to cancel it; both, and the look at the server, run on the
    // watchdog's thread.
    explicit CallWatchdog(std::function<void(bool abort)> interrupt);
    ~CallWatchdog();
    CallWatchdog(const CallWatchdog &) = delete;
    CallWatchdog &operator=(const CallWatchdog &) = delete;

    // How the server is looked at: true when it answers (whatever it answers) within the
    // seconds it is given. Set at each connection, for its server.
    void setLook(std::function<bool(int seconds)> answers);

    // A call begins; it may go `bound` without an answer before the server is looked at,
    // which is given `lookS` seconds to answer; it is cancelled once it has lasted `limit`,
    // and cut when the cancel has not ended it within `lookS` seconds.
    void arm(std::chrono::milliseconds bound, int lookS, std::chrono::milliseconds limit);

    enum class Ending {
        Returned,    // nothing was done to it, or nothing came of it
        Cancelled,   // the server was asked to cancel it, past its limit
        CutSilent,   // the connection was closed under it: the server did not answer
        CutOverdue,  // the connection was closed under it: a cancel did not end it
    };
    // The call ended; what the watchdog did to it.
    Ending disarm();

    // Runs on the watchdog's thread once it has chosen to cut a call, before it does:
    // tests let the call return there, to see that it keeps its result. `callEnded` tells
    // when the call's end has come.
    static inline std::function<void(const std::function<bool()> &callEnded)> BeforeCut;

private:
    static constexpr std::int64_t Cutting = -1;
    void run();
    // Closes the connection under the call that began at `since`, unless it has ended.
    void cut(std::unique_lock<std::mutex> &lock, std::int64_t since, bool overdue);

    std::atomic<std::int64_t> m_since{0};      // when the current call began (ns); 0: no call
    std::atomic<std::int64_t> m_boundNs{0};
    std::atomic<std::int64_t> m_limitNs{0};
    std::atomic<int> m_lookS{0};
    std::atomic<std::int64_t> m_cancelled{0};  // the call (its beginning) asked to cancel
    std::atomic<std::uint64_t> m_calls{0};     // calls begun, for the thread to see activity
    std::atomic<bool> m_sleeping{false};       // the thread waits for the next call
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_abandoning = false;                 // the library is closing the connection
    bool m_cutDone = false;                    // the last cut closed the connection
    bool m_cutOverdue = false;                 // and it followed a cancel
    bool m_stop = false;
    std::function<void(bool)> m_interrupt;
    std::function<bool(int)> m_answers;
    std::thread m_thread;                      // last: started once the rest is made
};

class Database;

// Every call of the client library that waits on the server goes through here. `status`
// is the call's status vector: the end reads it to know whether the call returned an
// answer. On a connection to a server, the call is handed to the connection's own thread
// (Database::handOver) and watched there; its value, or what it threw, comes back.
//
//   ServerCall::run(db, status, [&] { isc_dsql_execute(status, ...); });
//   const ISC_STATUS rc = ServerCall::run(db, status, [&] { return isc_dsql_fetch(status, ...); });
class ServerCall {
public:
    template <typename Call>
    static std::invoke_result_t<Call &> run(Database &db, std::intptr_t *status, Call &&call)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Call &>>) {
            runWork(db, status, WorkRef(call));
        } else {
            std::optional<std::invoke_result_t<Call &>> result;
            auto keep = [&] { result.emplace(call()); };
            runWork(db, status, WorkRef(keep));
            return std::move(*result);
        }
    }

private:
    static void runWork(Database &db, std::intptr_t *status, const WorkRef &call);
};
