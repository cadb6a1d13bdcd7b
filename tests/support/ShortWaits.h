// The bounds of the waits on a server, shortened for a test and put back after it.
#pragma once

#include "kernel/db/Database.h"

namespace test {

struct ShortWaits {
    ShortWaits(int answerWaitMs, int probeTimeoutS, int lockTimeoutS)
    {
        Database::AnswerWaitMs = answerWaitMs;
        Database::ProbeTimeoutS = probeTimeoutS;
        Database::LockTimeoutS = lockTimeoutS;
    }
    ~ShortWaits()
    {
        Database::AnswerWaitMs = kept[0];
        Database::ProbeTimeoutS = kept[1];
        Database::LockTimeoutS = kept[2];
    }
    ShortWaits(const ShortWaits &) = delete;
    ShortWaits &operator=(const ShortWaits &) = delete;
    const int kept[3] = {Database::AnswerWaitMs, Database::ProbeTimeoutS, Database::LockTimeoutS};
};

} // namespace test
