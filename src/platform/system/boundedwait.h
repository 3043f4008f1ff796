// SPDX-License-Identifier: MIT
#pragma once

#include <QDeadlineTimer>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The bound for one call that may wait on a file system: reading a directory entry or asking a
// file's attributes, date and size, asking a volume whether it answers (statvfs), reading a file for
// its content type, starting a program for it. A healthy local or network volume answers such a call
// in milliseconds, a slow mount under load within a second or two; a stalled network mount or a
// dying disk can hold it in the kernel for minutes. 5 s is far beyond the first and short enough that
// a user takes the wait for a pause, not for a hung window; past it the call is as good as lost.
// It holds for each call of the directory work (directorywork.cpp), for the drive list's question to
// each volume and its one wait, for the volume it opens on (drivelistbox.cpp), and for every open of
// a file, content-type lookup and launch together (shellopener.cpp).
inline constexpr std::chrono::milliseconds fileSystemBound { 5000 };

// How long an action of the user (a click, a key, a turn of the wheel) waits at most for its turn
// while the GUI thread waits on the outside world: once one has waited this long, the wait under way
// ends as at its bound, its handler finishes with what it has, and the action is handled. The same
// 5 s as a call's bound, for the same reason; with it no action waits for a read much longer than it
// would wait for a stalled call, however long the read could go on.
inline constexpr std::chrono::milliseconds inputWaitBound { 5000 };

class BoundedWork;

// What one worker of a BoundedWork is handed: it makes every outside call through call().
class BoundedWorker {
public:
    // Makes one outside call: fn, which may wait as long as the outside world does. false when the
    // work was given up before it (fn is not run) or while it ran: the worker then drops fn's answer
    // and stops, touching nothing the waiter reads. Between two calls the work is never given up, so
    // there the worker may use the work's data freely; during a call fn writes only what is its own.
    template <typename F> bool call(F &&fn)
    {
        if (!enter())
            return false;
        std::forward<F>(fn)();
        return leave();
    }
    // Inside a call, right before a step that cannot be taken back (starting a program): false when
    // the work was given up, and the step must not be taken; true, and a waiter giving up from now on
    // learns that the step was taken (BoundedWork::isCommitted()). One step against giving up: either
    // the waiter gives up first, or it sees the commit.
    bool commit();

private:
    friend class BoundedWork;
    struct Slot;
    BoundedWorker(const BoundedWork &work, Slot &slot)
        : m_work(work)
        , m_slot(slot)
    {
    }
    bool enter();
    bool leave();

    const BoundedWork &m_work;
    Slot &m_slot;
};

// Work that waits on the outside world, run on threads of their own while the window's thread
// waits for it within one bound. wait() is where it is given up: when a call of a worker has been
// under way for the bound, when the caller's deadline for the whole wait passes, when the user asks
// to close a window, or when an action of the user has waited inputWaitBound (on the GUI thread);
// giveUp() does the same for a caller that does not wait (the drive list, whose other volumes answer
// while the window is already up). Why this way: a stalled network mount holds a
// call in the kernel for minutes and no thread can be interrupted there, so the thread is left
// behind instead; its worker learns it at its next call and stops, holding only what it captured, so
// what comes back late touches nothing of the program. Only a call counts against the bound: a
// worker between calls, or done, or not yet begun, never makes the work look stalled.
//
// What makes giving up safe is one rule of the slots: a worker holds its slot's `between` whenever
// it is not in a call, from its start to its end. Giving up sets the flag and then takes every
// `between` once: a worker in a call does not hold it and learns of the flag when it comes back
// (leave()), one between two calls is let reach its next call, where enter() refuses, and one whose
// thread has not begun yet finds the flag set once it holds `between` and runs none of the work.
// So once giveUp() has returned no worker runs any code of its own outside a call, and what a
// worker writes during a call is its own: the waiter may read the work's data from then on.
class BoundedWork : public std::enable_shared_from_this<BoundedWork> {
    struct Private { };

public:
    using Work = std::function<void(BoundedWorker &)>;
    enum class Outcome { Finished, GivenUp };

    // Starts work on `workers` threads of their own. A thread that cannot be made counts as a worker
    // that is done at once.
    static std::shared_ptr<BoundedWork> start(Work work, int workers = 1);
    // start() and wait().
    static Outcome run(Work work, std::chrono::milliseconds bound, int workers = 1,
        QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    BoundedWork(Private, Work work, int workers);
    ~BoundedWork();
    Q_DISABLE_COPY_MOVE(BoundedWork)

    // Every worker has returned, or the work was given up and every call has come back.
    bool isFinished() const;
    bool isGivenUp() const { return m_givenUp.load(); }
    // A call of a worker has not come back: after giving up, a thread left behind in it.
    bool hasCallUnderWay() const;
    // A worker has committed to a step that cannot be taken back (BoundedWorker::commit()).
    bool isCommitted() const;

    // Waits until every worker is done; Finished then. The work is given up, and wait() returns
    // GivenUp at once, when one call has been under way for bound, when deadline passes or when a
    // stop is requested. On the GUI thread the wait is a local event loop that goes on painting and
    // delivering everything else the window system sends while the user's input is held, to be
    // handled in its order once no wait is under way any more (after the caller has returned); there
    // a close asked of a window ends every wait at once, and so does an action of the user held for
    // inputWaitBound, as if the bound had passed. Elsewhere it blocks.
    Outcome wait(
        std::chrono::milliseconds bound, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // From here on no worker begins a call, and none writes what the waiter reads: a worker between
    // two calls is waited for until it reaches its next one. Any thread.
    void giveUp();

    // Runs fn on context's thread once the work is finished (queued, also when it is finished
    // already). Forgotten when context goes first.
    void whenFinished(QObject *context, std::function<void()> fn);

    // Asked on the GUI thread whenever a wait wakes; true ends every wait there as if its bound had
    // passed: a stop of the program's own, beside the close of a window, which ends them anyway.
    static void setStopRequest(std::function<bool()> requested);

private:
    friend class BoundedWorker;
    struct Waiter {
        QObject *context;
        std::function<void()> fn;
        QMetaObject::Connection guard;
    };

    void runWorker(size_t index);
    void workerDone();
    void forget(QObject *context);
    bool stopRequested() const;
    // The time a call seen under way at a look has been seen there, for the bound.
    struct Seen {
        quint64 word = 0;
        std::chrono::steady_clock::time_point since;
    };
    std::optional<std::chrono::steady_clock::time_point> look(
        std::vector<Seen> &seen, std::chrono::milliseconds bound) const;

    Work m_work;
    std::vector<std::unique_ptr<BoundedWorker::Slot>> m_slots;
    std::atomic<bool> m_givenUp { false };

    mutable std::mutex m_mutex; // guards what follows
    std::condition_variable m_changed;
    int m_running = 0; // workers not yet done
    std::vector<Waiter> m_waiters;
    QObject *m_waking = nullptr; // an object of a wait under way on the GUI thread, woken by an event
};

// What a worker publishes of itself: the call it is in, or that it is between calls.
struct BoundedWorker::Slot {
    // Held by the worker whenever it is not in a call, from its start to its end: giving up takes
    // it, so it never comes between a worker's calls (see BoundedWork).
    std::mutex between;
    // the number of calls begun, times two, plus one while a call is under way
    std::atomic<quint64> word { 0 };
    bool committed = false; // under between
};

// One outside call on a thread of its own with its answer: the drive list's question to a volume.
// The answer is kept also when it comes after the work was given up: it is the call's own, read only
// once the call is over, and a later question to the same volume may still use it.
template <typename T> class BoundedAnswer {
public:
    template <typename F> static std::shared_ptr<BoundedAnswer> start(F fn)
    {
        auto answer = std::make_shared<BoundedAnswer>();
        answer->m_work
            = BoundedWork::start([value = answer->m_value, fn = std::move(fn)](BoundedWorker &worker) {
                  std::optional<T> got;
                  worker.call([&] { got = fn(); });
                  *value = std::move(got);
              });
        return answer;
    }

    BoundedWork &work() const { return *m_work; }
    // Once the work is finished: the answer, or std::nullopt when the call was never made.
    std::optional<T> answer() const { return m_work->isFinished() ? *m_value : std::nullopt; }

private:
    std::shared_ptr<BoundedWork> m_work;
    std::shared_ptr<std::optional<T>> m_value = std::make_shared<std::optional<T>>();
};
