// SPDX-License-Identifier: MIT
#include "boundedwait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A call is seen through the word its worker publishes, not through a clock of the worker's: a
// directory read makes millions of calls, and a clock read for each would cost more than the call.
// So the waiter looks at the words itself, every quarter of the bound while calls move on: a call
// still under way at the look a bound after it was first seen is given up, between one bound and a
// quarter more after it began.
constexpr int looksPerBound = 4;

std::mutex stopMutex;
std::function<bool()> stopCheck; // guarded by stopMutex

bool isWordInCall(quint64 word)
{
    return (word & 1) != 0;
}

} // namespace

bool BoundedWorker::enter()
{
    if (m_work.isGivenUp())
        return false;
    m_slot.word.store(m_slot.word.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    m_slot.between.unlock();
    return true;
}

bool BoundedWorker::leave()
{
    m_slot.between.lock();
    m_slot.word.store(m_slot.word.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    return !m_work.isGivenUp();
}

bool BoundedWorker::commit()
{
    // during a call the worker does not hold its slot; giving up takes it after it has said so
    const std::lock_guard lock(m_slot.between);
    if (m_work.isGivenUp())
        return false;
    m_slot.committed = true;
    return true;
}

BoundedWork::BoundedWork(Private, Work work, int workers)
    : m_work(std::move(work))
    , m_running(workers)
{
    m_slots.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i)
        m_slots.push_back(std::make_unique<BoundedWorker::Slot>());
}

BoundedWork::~BoundedWork() = default;

std::shared_ptr<BoundedWork> BoundedWork::start(Work work, int workers)
{
    workers = std::max(workers, 1);
    auto started = std::make_shared<BoundedWork>(Private {}, std::move(work), workers);
    for (int i = 0; i < workers; ++i) {
        try {
            // a stalled call must not hold up anybody, not even the program's exit
            std::thread([started, i] { started->runWorker(size_t(i)); }).detach();
        } catch (const std::system_error &) {
            started->workerDone();
        }
    }
    return started;
}

BoundedWork::Outcome BoundedWork::run(
    Work work, std::chrono::milliseconds bound, int workers, QDeadlineTimer deadline)
{
    return start(std::move(work), workers)->wait(bound, deadline);
}

void BoundedWork::runWorker(size_t index)
{
    BoundedWorker::Slot &slot = *m_slots[index];
    slot.between.lock();
    {
        BoundedWorker worker(*this, slot);
        m_work(worker);
    }
    slot.between.unlock();
    workerDone();
}

void BoundedWork::workerDone()
{
    const std::lock_guard lock(m_mutex);
    if (--m_running > 0)
        return;
    for (Waiter &w : m_waiters) {
        // posted under the lock, so a context cannot go between the test and the post
        QMetaObject::invokeMethod(
            w.context,
            [fn = std::move(w.fn), guard = w.guard] {
                QObject::disconnect(guard);
                fn();
            },
            Qt::QueuedConnection);
    }
    m_waiters.clear();
    // an event, not a bare wake-up: a wait for more events goes on waiting until one is delivered
    if (m_waking)
        QMetaObject::invokeMethod(m_waking, [] { }, Qt::QueuedConnection);
    m_changed.notify_all();
}

bool BoundedWork::isFinished() const
{
    const std::lock_guard lock(m_mutex);
    return m_running == 0;
}

bool BoundedWork::hasCallUnderWay() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const std::unique_ptr<BoundedWorker::Slot> &slot) {
        return isWordInCall(slot->word.load(std::memory_order_acquire));
    });
}

bool BoundedWork::isCommitted() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const std::unique_ptr<BoundedWorker::Slot> &slot) {
        const std::lock_guard lock(slot->between);
        return slot->committed;
    });
}

void BoundedWork::giveUp()
{
    m_givenUp.store(true);
    // a worker between two calls is using what the waiter reads: it is let reach its next call
    for (const std::unique_ptr<BoundedWorker::Slot> &slot : m_slots) {
        slot->between.lock();
        slot->between.unlock();
    }
}

void BoundedWork::whenFinished(QObject *context, std::function<void()> fn)
{
    const std::lock_guard lock(m_mutex);
    if (m_running == 0) {
        QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
        return;
    }
    const std::weak_ptr<BoundedWork> weak = weak_from_this();
    // a context destroyed first takes its waiting function along; its queued ones Qt drops itself
    const QMetaObject::Connection guard = QObject::connect(
        context, &QObject::destroyed, context,
        [weak, context] {
            if (const std::shared_ptr<BoundedWork> work = weak.lock())
                work->forget(context);
        },
        Qt::DirectConnection);
    m_waiters.push_back({ context, std::move(fn), guard });
}

void BoundedWork::forget(QObject *context)
{
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_waiters, [context](const Waiter &w) { return w.context == context; });
}

void BoundedWork::setStopRequest(std::function<bool()> requested)
{
    const std::lock_guard lock(stopMutex);
    stopCheck = std::move(requested);
}

bool BoundedWork::stopRequested() const
{
    std::function<bool()> check;
    {
        const std::lock_guard lock(stopMutex);
        check = stopCheck;
    }
    return check && check();
}

std::optional<Clock::time_point> BoundedWork::look(std::vector<Seen> &seen, std::chrono::milliseconds bound) const
{
    const Clock::time_point now = Clock::now();
    Clock::time_point next = now + std::max<Clock::duration>(bound / looksPerBound, std::chrono::milliseconds(1));
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const quint64 word = m_slots[i]->word.load(std::memory_order_acquire);
        Seen &s = seen[i];
        if (word != s.word) {
            s = { word, now };
        } else if (isWordInCall(word)) {
            // the same call as at the look that first saw it
            if (now - s.since >= bound)
                return std::nullopt;
            next = std::min(next, s.since + bound);
        }
    }
    return next;
}

BoundedWork::Outcome BoundedWork::wait(std::chrono::milliseconds bound, QDeadlineTimer deadline)
{
    const QCoreApplication *app = QCoreApplication::instance();
    const bool onGuiThread = app && QThread::currentThread() == app->thread();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &timer, [] { }); // wakes the wait, nothing more
    if (onGuiThread) {
        const std::lock_guard lock(m_mutex);
        m_waking = &timer;
    }

    std::vector<Seen> seen(m_slots.size());
    for (Seen &s : seen)
        s.word = ~quint64(0);
    Outcome outcome = Outcome::Finished;
    for (;;) {
        if (isFinished() && !isGivenUp())
            break;
        if (isGivenUp() || deadline.hasExpired() || (onGuiThread && stopRequested())) {
            outcome = Outcome::GivenUp;
            break;
        }
        std::optional<Clock::time_point> wake = look(seen, bound);
        if (!wake) {
            outcome = Outcome::GivenUp;
            break;
        }
        if (!deadline.isForever())
            wake = std::min(*wake, Clock::now() + deadline.remainingTimeAsDuration());
        if (onGuiThread) {
            const auto until = std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now());
            timer.start(std::max(until, std::chrono::milliseconds(0)));
            // user input is held until the wait is over; painting and queued answers go on
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
        } else {
            std::unique_lock lock(m_mutex);
            m_changed.wait_until(lock, *wake, [this] { return m_running == 0; });
        }
    }
    if (onGuiThread) {
        {
            const std::lock_guard lock(m_mutex);
            m_waking = nullptr;
        }
        // The input held back is still queued; a dispatcher that last saw it while it was held back
        // would not look at the queue again before some other event: it is told to.
        if (QAbstractEventDispatcher *dispatcher = QThread::currentThread()->eventDispatcher())
            dispatcher->wakeUp();
    }
    if (outcome == Outcome::GivenUp)
        giveUp();
    return outcome;
}
