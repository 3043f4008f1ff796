// SPDX-License-Identifier: MIT
#pragma once

#include "faultyfilesystem.h"

#include <atomic>
#include <chrono>
#include <thread>

// The real file system (with FaultyFileSystem's faults and records) whose chosen call takes its time
// and then answers: a far mount that is slow, not gone. The first call of the chosen kind waits, from
// whichever thread it is made; the others answer at once.
class SlowFileSystem : public FaultyFileSystem {
public:
    Call slowCall = Call::None;
    QByteArray slowPath; // for the queries: the one path that is slow; empty for every path
    std::chrono::milliseconds delay { 3000 };

    // The chosen call has waited its delay and gone on to answer.
    bool slowCallWaited() const { return m_waitedOut; }

protected:
    void arrive(Call call, const QByteArray &path) override
    {
        if (call == slowCall && (slowPath.isEmpty() || path == slowPath) && !m_waited.exchange(true)) {
            std::this_thread::sleep_for(delay);
            m_waitedOut = true;
        }
    }

private:
    std::atomic<bool> m_waited { false };
    std::atomic<bool> m_waitedOut { false };
};
