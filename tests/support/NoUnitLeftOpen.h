// After each test, a test program's connection holds no writing transaction: a test that
// leaves one hides the next test's holds and the program's. The program's main appends it
// to gtest's listeners and fails when `failures` is not 0.
#pragma once

#include <QString>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace test {

class NoUnitLeftOpen : public ::testing::EmptyTestEventListener {
public:
    // `held`: whether the connection holds a writing transaction or runs a unit that will;
    // `rollback` ends it; `connection` names it in the report.
    NoUnitLeftOpen(const char *connection, std::function<bool()> held, std::function<void()> rollback)
        : m_connection(connection), m_held(std::move(held)), m_rollback(std::move(rollback))
    {
    }
    void OnTestEnd(const ::testing::TestInfo &info) override
    {
        if (!m_held())
            return;
        ++failures;
        fprintf(stderr, "[  HELD    ] %s.%s left %s with a writing transaction open\n", info.test_suite_name(),
                info.name(), m_connection);
        m_rollback();
    }
    int failures = 0;

private:
    const char *m_connection;
    std::function<bool()> m_held;
    std::function<void()> m_rollback;
};

} // namespace test
