// Private to the data-access layer: the end of every wait on a server. The client library
// waits for a server's answer as long as it takes; a server that hangs, or a network that
// breaks without a word, would freeze the station for good. One thread per connection
// watches the call in progress: a call that has gone without an answer for its bound makes
// it look at the server (a new connection, itself bounded); when that one goes unanswered
// too, the call is abandoned (the library closes the connection from this thread) and
// fails as a lost connection. A server that answers is left to finish a long statement.
//
// Arming and disarming cost a clock read and a few atomic operations: the thread sleeps
// while no call is made, and while calls follow each other it wakes about once a bound.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class CallWatchdog {
public:
    // `abandon` closes the connection under the waiting call; both it and the look at the
    // server run on the watchdog's thread.
    explicit CallWatchdog(std::function<void()> abandon);
    ~CallWatchdog();
    CallWatchdog(const CallWatchdog &) = delete;
    CallWatchdog &operator=(const CallWatchdog &) = delete;

    // How the server is looked at: true when it answers (whatever it answers) within the
    // seconds it is given. Set at each connection, for its server.
    void setLook(std::function<bool(int seconds)> answers);

    // A call begins; it may go `bound` without an answer before the server is looked at,
    // which is given `lookS` seconds to answer.
    void arm(std::chrono::milliseconds bound, int lookS);
    // The call ended; true when it was abandoned (it then failed as a lost connection).
    bool disarm();

private:
    static constexpr std::int64_t Abandoning = -1;
    void run();

    std::atomic<std::int64_t> m_since{0};      // when the current call began (ns); 0: no call
    std::atomic<std::int64_t> m_boundNs{0};
    std::atomic<int> m_lookS{0};
    std::atomic<std::uint64_t> m_calls{0};     // calls begun, for the thread to see activity
    std::atomic<bool> m_sleeping{false};       // the thread waits for the next call
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_abandoning = false;                 // the library is closing the connection
    bool m_stop = false;
    std::function<void()> m_abandon;
    std::function<bool(int)> m_answers;
    std::thread m_thread;                      // last: started once the rest is made
};

class Database;

// Around every call of the client library that waits on the server.
class ServerCall {
public:
    explicit ServerCall(Database &db);
    ~ServerCall();
    ServerCall(const ServerCall &) = delete;
    ServerCall &operator=(const ServerCall &) = delete;

private:
    Database &m_db;
};
