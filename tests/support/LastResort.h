// What ends a wait that only a fault leaves without an end (a row left in use, a server left
// stopped): `action` runs on a thread of its own once `limit` has passed, unless the object
// went first. The fault then fails the test, instead of hanging the test program.
//
//   LastResort resume(std::chrono::seconds(60), [&] { ::kill(pid, SIGCONT); });
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace test {

class LastResort {
public:
    LastResort(std::chrono::milliseconds limit, std::function<void()> action)
        : m_thread([this, limit, action = std::move(action)] {
              std::unique_lock lock(m_mutex);
              if (m_cv.wait_for(lock, limit, [this] { return m_done; }))
                  return;
              m_ran = true;
              lock.unlock();
              action();
          })
    {
    }
    ~LastResort()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    LastResort(const LastResort &) = delete;
    LastResort &operator=(const LastResort &) = delete;

    // Whether the limit passed and the action ran.
    bool ran()
    {
        std::lock_guard lock(m_mutex);
        return m_ran;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    bool m_ran = false;
    std::thread m_thread;  // last: started once the rest is made
};

} // namespace test
