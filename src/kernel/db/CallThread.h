// Private to the data-access layer: the thread a connection to a server makes its calls
// on. A call of the client library blocks its caller until the server answers; made on the
// user interface thread, it would freeze the screen with it, and nothing could say that the
// program is waiting. Handed to this thread, the call leaves its caller free to show the
// wait, and for nothing else: the caller waits for the call's end without running its event
// loop, so that no timer, no input and no other statement runs in between, and the calls
// on one attachment never overlap, which is all the client library asks of its threads.
//
// The thread is started at the first call handed to it and sleeps between calls.
#pragma once

#include "kernel/db/WorkRef.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class CallThread {
public:
    // Throws std::system_error when no thread can be had.
    CallThread();
    ~CallThread();
    CallThread(const CallThread &) = delete;
    CallThread &operator=(const CallThread &) = delete;

    // Runs `work` on the thread and waits for its end; throws what it threw. When it has not
    // ended within `showAfter`, `shown(true)` runs once on the caller's thread while it goes
    // on, again every tenth of a second while it goes on, and `shown(false)` once it has ended.
    void run(const WorkRef &work, std::chrono::milliseconds showAfter, const std::function<void(bool)> &shown);
    // Whether the caller is the thread itself.
    bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;    // work handed over, or the end
    std::condition_variable m_ended;   // the work is done
    const WorkRef *m_work = nullptr;   // handed over, not taken yet
    bool m_done = false;
    // m_work and m_done as the other side looks for them before it sleeps.
    std::atomic<bool> m_workFlag{false};
    std::atomic<bool> m_doneFlag{false};
    std::exception_ptr m_error;
    bool m_stop = false;
    std::thread m_thread;              // last: started once the rest is made
};
