// SPDX-License-Identifier: MIT
#pragma once

#include <QDeadlineTimer>
#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The bound for one call that may wait on a file system: reading a directory entry or asking a
// file's attributes, date and size, asking a volume whether it answers (statvfs), reading a file for
// its content type, starting a program for it. A healthy local or network volume answers such a call
// in milliseconds, a slow mount under load within a second or two; a stalled network mount or a
// dying disk can hold it in the kernel for minutes. 5 s is far beyond the first and short enough that
// a user takes the wait for a pause, not for a hung window; past it the call is as good as lost.
// It holds for each call of the directory work (BoundedCall::defaultBound, directorywork.cpp), for
// the drive list's question to each volume and its one wait, for the volume it opens on
// (drivelistbox.cpp), and for every open of a file, content-type lookup and launch together
// (shellopener.cpp).
inline constexpr std::chrono::milliseconds fileSystemBound { 5000 };

// What a call on a thread of its own shares with whoever waits for it. The thread holds nothing else
// but the copies its function captured, so a call that comes back after everybody gave up on it
// touches nothing of the program.
class BoundedTaskState : public std::enable_shared_from_this<BoundedTaskState> {
public:
    BoundedTaskState() = default;
    virtual ~BoundedTaskState() = default;
    Q_DISABLE_COPY_MOVE(BoundedTaskState)

    bool isDone() const;
    // The caller no longer wants the answer; a call looks at this before a step with lasting effects
    // (starting a program) and leaves that step out.
    void abandon();
    bool isAbandoned() const;

    // Runs fn on context's thread once the call is done (queued, also when it is done already).
    // Forgotten when context goes first.
    void whenDone(QObject *context, std::function<void()> fn);

    // Waits until the call is done or the deadline passes; true when it is done. On the GUI thread
    // the wait is a local event loop that holds user input back (it comes after the wait) and goes
    // on painting and delivering other answers; elsewhere it simply blocks.
    bool wait(QDeadlineTimer deadline);

protected:
    // The worker's last act: from now on the answer may be read.
    void finish();

private:
    struct Waiter {
        QObject *context;
        std::function<void()> fn;
        QMetaObject::Connection guard;
    };

    void forget(QObject *context);

    mutable std::mutex m_mutex;
    std::condition_variable m_doneCondition;
    bool m_done = false;
    bool m_abandoned = false;
    std::vector<Waiter> m_waiters;
};

// A call of fn(state) on a thread of its own with an answer of type T. A call that could not even
// be started is done at once, without an answer.
template <typename T> class BoundedTask {
public:
    class State : public BoundedTaskState {
    public:
        // Valid once isDone(); std::nullopt when the call never ran.
        const std::optional<T> &answer() const { return m_answer; }

    private:
        friend class BoundedTask;
        std::optional<T> m_answer;
    };

    template <typename F> static std::shared_ptr<State> start(F fn)
    {
        auto state = std::make_shared<State>();
        try {
            std::thread([state, fn = std::move(fn)]() mutable {
                state->m_answer = fn(static_cast<const BoundedTaskState &>(*state));
                state->finish();
            }).detach(); // a stalled call must not hold up anybody, not even the program's exit
        } catch (const std::system_error &) {
            state->finish();
        }
        return state;
    }

    // Runs fn with the bound and waits for it (see BoundedTaskState::wait); std::nullopt when the
    // bound passed first or the call could not be started. The call is abandoned then.
    template <typename F> static std::optional<T> run(F fn, std::chrono::milliseconds bound)
    {
        const std::shared_ptr<State> state = start(std::move(fn));
        if (!state->wait(QDeadlineTimer(bound))) {
            state->abandon();
            return std::nullopt;
        }
        return state->answer();
    }
};
