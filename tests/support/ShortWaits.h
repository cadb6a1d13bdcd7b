// The bounds of the waits on a server, shortened for a test and put back after it.
#pragma once

#include "kernel/db/Database.h"

namespace test {

struct ShortWaits {
    ShortWaits(int answerWaitMs, int probeTimeoutS, int lockTimeoutS, int callLimitS = Database::CallLimitS)
    {
        Database::AnswerWaitMs = answerWaitMs;
        Database::ProbeTimeoutS = probeTimeoutS;
        Database::LockTimeoutS = lockTimeoutS;
        Database::CallLimitS = callLimitS;
    }
    ~ShortWaits()
    {
        Database::AnswerWaitMs = kept[0];
        Database::ProbeTimeoutS = kept[1];
        Database::LockTimeoutS = kept[2];
        Database::CallLimitS = kept[3];
    }
    ShortWaits(const ShortWaits &) = delete;
    ShortWaits &operator=(const ShortWaits &) = delete;
    const int kept[4] = {Database::AnswerWaitMs, Database::ProbeTimeoutS, Database::LockTimeoutS, Database::CallLimitS};
};

} // namespace test
