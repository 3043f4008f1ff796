// SPDX-License-Identifier: MIT
#include "boundedcall.h"

#include <memory>
#include <thread>
#include <vector>

namespace {

// The watchdog looks at the workers this many times within a bound, but not more often than every
// shortestSlice nor less often than every longestSlice.
constexpr int slicesPerBound = 20;
constexpr std::chrono::milliseconds shortestSlice { 5 };
constexpr std::chrono::milliseconds longestSlice { 250 };
// the pause between two looks once the event loop has been told to quit
constexpr std::chrono::milliseconds pauseWithoutLoop { 1 };

} // namespace

bool CallWatch::enterCall()
{
    quint64 word = m_word.load(std::memory_order_acquire);
    for (;;) {
        if ((word & stateMask) == abandoned)
            return false;
        // the call number goes up with every call, so a waiter sees a new call as a change
        const quint64 next = ((word & ~stateMask) + callStep) | inCall;
        if (m_word.compare_exchange_weak(word, next, std::memory_order_acq_rel))
            return true;
    }
}

bool CallWatch::leaveCall()
{
    quint64 word = m_word.load(std::memory_order_acquire);
    // only the waiter changes the word during a call, and only to abandoned
    return (word & stateMask) == inCall
        && m_word.compare_exchange_strong(word, (word & ~stateMask) | applying, std::memory_order_acq_rel);
}

void CallWatch::finish()
{
    quint64 word = m_word.load(std::memory_order_acquire);
    while ((word & stateMask) != abandoned
        && !m_word.compare_exchange_weak(word, (word & ~stateMask) | idle, std::memory_order_acq_rel)) { }
}

void CallWatch::abandon()
{
    quint64 word = m_word.load(std::memory_order_acquire);
    for (;;) {
        const quint64 state = word & stateMask;
        if (state == abandoned)
            return;
        if (state == applying) {
            // the worker is putting an answer in place; that takes no outside call
            std::this_thread::yield();
            word = m_word.load(std::memory_order_acquire);
            continue;
        }
        if (m_word.compare_exchange_weak(word, (word & ~stateMask) | abandoned, std::memory_order_acq_rel))
            return;
    }
}

// Done once the last worker has finished; waited for like any bounded task.
struct BoundedJobDone : BoundedTaskState {
    using BoundedTaskState::finish;
};

struct BoundedJob {
    std::function<void(CallWatch &)> work;
    int workers = 1;
    std::unique_ptr<CallWatch[]> watches;
    std::atomic<int> running { 0 };
    std::atomic<int> started { 0 }; // workers started so far
    std::shared_ptr<BoundedJobDone> done = std::make_shared<BoundedJobDone>();

    static void holdBackOthers(const std::shared_ptr<BoundedJob> &job)
    {
        const std::weak_ptr<BoundedJob> weak = job;
        job->watches[0].m_startOthers = [weak](int count) {
            const std::shared_ptr<BoundedJob> held = weak.lock();
            if (!held || count <= 0)
                return;
            int from = held->started.load();
            int to = 0;
            do {
                to = from + std::min(count, held->workers - from);
            } while (from < to && !held->started.compare_exchange_weak(from, to));
            if (from < to)
                start(held, from, to);
        };
    }

    static void start(const std::shared_ptr<BoundedJob> &job, int from, int to)
    {
        job->running.fetch_add(to - from, std::memory_order_acq_rel);
        for (int i = from; i < to; ++i) {
            std::thread([job, i] {
                CallWatch &watch = job->watches[size_t(i)];
                job->work(watch);
                watch.finish();
                if (job->running.fetch_sub(1, std::memory_order_acq_rel) == 1)
                    job->done->finish();
            }).detach();
        }
    }
};

namespace {

BoundedCall::Outcome runJob(
    int workers, bool growing, std::function<void(CallWatch &)> work, std::chrono::milliseconds bound)
{
    using Clock = std::chrono::steady_clock;
    workers = std::max(workers, 1);
    auto job = std::make_shared<BoundedJob>();
    job->work = std::move(work);
    job->workers = workers;
    job->watches = std::make_unique<CallWatch[]>(size_t(workers));
    const std::shared_ptr<BoundedJobDone> done = job->done;
    if (growing && workers > 1) {
        // the first worker starts the others; a weak pointer, as the job holds the watches
        BoundedJob::holdBackOthers(job);
        job->started = 1;
        BoundedJob::start(job, 0, 1);
    } else {
        job->started = workers;
        BoundedJob::start(job, 0, workers);
    }

    // What each worker's word was when the watchdog first saw it, and since when.
    struct Seen {
        quint64 word;
        Clock::time_point since;
    };
    std::vector<Seen> seen(size_t(workers), Seen { ~quint64(0), Clock::now() });
    bool abandoned = false;
    const auto check = [&] {
        const Clock::time_point now = Clock::now();
        for (int i = 0; i < workers && !abandoned; ++i) {
            const quint64 word = job->watches[size_t(i)].word();
            Seen &s = seen[size_t(i)];
            if (word != s.word)
                s = { word, now };
            else if (CallWatch::isInCall(word) && now - s.since >= bound)
                abandoned = true;
        }
        if (abandoned) {
            for (int i = 0; i < workers; ++i)
                job->watches[size_t(i)].abandon();
        }
        return abandoned;
    };

    // the one wait, in slices: between them the watchdog looks at every worker's call
    const auto slice = std::clamp(bound / slicesPerBound, shortestSlice, longestSlice);
    while (!done->isDone() && !check()) {
        const QDeadlineTimer deadline(slice, Qt::PreciseTimer);
        // An event loop that is told to quit (the program is ending) returns at once; the work is
        // still waited for, without the loop.
        if (!done->wait(deadline) && !deadline.hasExpired())
            std::this_thread::sleep_for(pauseWithoutLoop);
    }
    if (abandoned) {
        // a worker that came back in time may have finished all the same; its answers stand
        return BoundedCall::Outcome::Abandoned;
    }
    return BoundedCall::Outcome::Finished;
}

} // namespace

BoundedCall::Outcome BoundedCall::run(
    int workers, std::function<void(CallWatch &)> work, std::chrono::milliseconds bound)
{
    return runJob(workers, false, std::move(work), bound);
}

BoundedCall::Outcome BoundedCall::runGrowing(
    int workers, std::function<void(CallWatch &)> work, std::chrono::milliseconds bound)
{
    return runJob(workers, true, std::move(work), bound);
}
