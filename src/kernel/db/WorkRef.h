// A callable passed on without a copy or an allocation: the calls of the client library,
// handed from one thread to another, cost nothing more on a connection that stays on its
// own thread. Refers to the callable it was made from, which must outlive it.
#pragma once

#include <type_traits>

class WorkRef {
public:
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, WorkRef>)
    WorkRef(F &work)
        : m_work(const_cast<void *>(static_cast<const void *>(&work))), m_run([](void *w) { (*static_cast<F *>(w))(); })
    {
    }
    void operator()() const { m_run(m_work); }

private:
    void *m_work;
    void (*m_run)(void *);
};
