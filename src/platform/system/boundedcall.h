// SPDX-License-Identifier: MIT
#pragma once

#include "boundedwait.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>

// The word a worker publishes around each outside call it makes: which call it is in, or that it is
// between calls. The waiting thread may take the work away from a worker whose call does not come
// back; the worker learns it when the call returns and then touches nothing more.
class CallWatch {
public:
    CallWatch() = default;
    CallWatch(const CallWatch &) = delete;
    CallWatch &operator=(const CallWatch &) = delete;

    // Worker, before a call: false when the work was taken away; the worker stops at once.
    bool enterCall();
    // Worker, after the call: false when the work was taken away meanwhile; the worker drops the
    // answer and stops. Until its next enterCall() the worker may use its data freely.
    bool leaveCall();
    // Worker, at the end of its work.
    void finish();
    // Worker: starts up to count more of the workers that were held back (all of them by default).
    void startOthers(int count = std::numeric_limits<int>::max())
    {
        if (m_startOthers)
            m_startOthers(count);
    }

    // Waiter: the word as it stands; it changes with every call.
    quint64 word() const { return m_word.load(std::memory_order_acquire); }
    static bool isInCall(quint64 word) { return (word & stateMask) == inCall; }
    // Waiter: takes the work away unless it is finished. A worker between leaveCall() and its next
    // call is using its data; the waiter lets it reach its next call first.
    void abandon();
    bool isAbandoned() const { return (word() & stateMask) == abandoned; }

private:
    friend struct BoundedJob;
    enum : quint64 { idle = 0, inCall = 1, applying = 2, abandoned = 3, stateMask = 3, callStep = 4 };
    std::atomic<quint64> m_word { idle };
    std::function<void(int)> m_startOthers;
};

namespace BoundedCall {

// A call to a file system that has not come back within the one bound (fileSystemBound, why 5 s is
// written there) is taken as failed.
inline constexpr std::chrono::milliseconds defaultBound = fileSystemBound;

enum class Outcome { Finished, Abandoned };

// Runs work on `workers` threads of their own, each with its CallWatch, and waits for them, with
// BoundedTaskState::wait: this thread meanwhile runs an event loop that paints and answers the window
// system while user input stays queued (QEventLoop::ExcludeUserInputEvents), to be handled in its
// order after the caller has returned. When one call has been under way for `bound`, the work of every worker
// is taken away and run() returns Abandoned at once; a thread stuck in its call is left behind.
//
// An abandoned thread comes back some time later: work, and everything it reaches, must stay alive
// until then without the caller, so it holds what it needs by shared pointer.
Outcome run(
    int workers, std::function<void(CallWatch &)> work, std::chrono::milliseconds bound = defaultBound);

// The same, with one worker at first; the others start as the first one calls
// CallWatch::startOthers(), for calls worth making at once. Threads never needed are never made.
Outcome runGrowing(
    int workers, std::function<void(CallWatch &)> work, std::chrono::milliseconds bound = defaultBound);

} // namespace BoundedCall
