// A test program whose tests passed while some were skipped says at its end which ones and
// why, and ends with SkippedExitCode, which ctest counts as skipped (SKIP_RETURN_CODE): a
// skip shows in ctest's summary instead of passing for a success.
#pragma once

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace test {

constexpr int SkippedExitCode = 77;

// The program's exit code: `result` when something failed, else SkippedExitCode when a
// test was skipped, after one line "SKIPPED Suite.Test: why" for each.
inline int WithSkipsTold(int result)
{
    const ::testing::UnitTest *unit = ::testing::UnitTest::GetInstance();
    int skipped = 0;
    for (int s = 0; s < unit->total_test_suite_count(); ++s) {
        const ::testing::TestSuite *suite = unit->GetTestSuite(s);
        for (int t = 0; t < suite->total_test_count(); ++t) {
            const ::testing::TestInfo *info = suite->GetTestInfo(t);
            if (!info->should_run() || !info->result()->Skipped())
                continue;
            ++skipped;
            std::string why;
            for (int p = 0; p < info->result()->total_part_count(); ++p)
                if (info->result()->GetTestPartResult(p).skipped())
                    why = info->result()->GetTestPartResult(p).message();
            printf("SKIPPED %s.%s: %s\n", suite->name(), info->name(), why.c_str());
        }
    }
    fflush(stdout);
    return result == 0 && skipped > 0 ? SkippedExitCode : result;
}

} // namespace test
