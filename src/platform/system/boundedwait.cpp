// SPDX-License-Identifier: MIT
#include "boundedwait.h"

#include "logging.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <list>
#include <system_error>
#include <thread>
#include <utility>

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

// The workers' threads are joined, not detached. A stalled call must not hold up anybody, not even
// the program's exit, so no thread is waited for while it may still be in a call: a thread is joined
// by a later start once its worker has returned and let go of what it held, which takes a moment at
// most; one stuck in a call stays in the list, which is never destroyed, so the exit does not wait
// for it either: at the exit the threads that are over are joined and the others let go. Why not
// detach at once: MinGW's threads library under Wine, on two busy cores, loses or crashes now and
// then a thread detached right after its start (a worker that never ran, so a wait that only its
// deadline ended, or an access violation as the thread began).
struct WorkerThreads {
    struct Kept {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> over;
    };
    std::mutex mutex;
    std::list<Kept> kept; // guarded by mutex

    // Joins the threads that are over; with letGo, lets the others run on their own.
    void reap(bool letGo)
    {
        kept.remove_if([letGo](Kept &k) {
            if (k.over->load())
                k.thread.join();
            else if (letGo)
                k.thread.detach();
            else
                return false;
            return true;
        });
    }
    static WorkerThreads &instance()
    {
        static WorkerThreads *const threads = new WorkerThreads;
        return *threads;
    }
};

// at the exit, so that no thread the program made is left unjoined (a thread sanitizer counts those)
const struct ReapAtExit {
    ReapAtExit() { WorkerThreads::instance(); }
    ~ReapAtExit()
    {
        WorkerThreads &threads = WorkerThreads::instance();
        const std::lock_guard lock(threads.mutex);
        threads.reap(true);
    }
} reapAtExit;

void startWorkerThread(std::function<void()> run)
{
    WorkerThreads &threads = WorkerThreads::instance();
    auto over = std::make_shared<std::atomic<bool>>(false);
    const std::lock_guard lock(threads.mutex);
    threads.reap(false);
    std::thread thread([run = std::move(run), over]() mutable {
        std::exchange(run, {})(); // what the worker held goes with it, before it says it is over
        over->store(true);
    });
    threads.kept.push_back({ std::move(thread), std::move(over) });
}

// What the window system hands to a window, as a wait on the GUI thread treats it.
enum class Kind {
    Other, // goes through: painting, exposure, focus, answers, the program's own events
    Input, // held: a release, a move, the pointer entering or leaving
    Action, // held, and it waits at most inputWaitBound: a press, a key, a turn of the wheel
    Close, // held, and it ends every wait at once: the user asks to close the window
    ShortcutQuery, // whether the focus takes a key before the shortcuts do: answered yes, so that
                   // no shortcut runs now; the key itself comes next and is held
};

Kind kindOf(const QObject *receiver, const QEvent *event)
{
    // Only what comes from the window system to a window itself: what a window passes on to its
    // widgets, and what is handed on here after a wait, is not spontaneous.
    if (!event->spontaneous() || !receiver->isWindowType())
        return Kind::Other;
    switch (event->type()) {
    case QEvent::Close:
        return Kind::Close;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::ContextMenu:
        return Kind::Action;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyRelease:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Enter:
    case QEvent::Leave:
        return Kind::Input;
    case QEvent::ShortcutOverride:
        return Kind::ShortcutQuery;
    default:
        return Kind::Other;
    }
}

// The user's input while the GUI thread waits. A wait goes on delivering everything the window
// system sends, so that a close reaches the program however it comes (X11's window manager sends it
// as a client message that Qt's xcb backend reads with the keys and clicks; Wayland's compositor and
// Windows' WM_CLOSE have paths of their own); what it delivers to a window is sorted here. Input is
// held, each event a copy taken where the window system hands it to its window, and handed on to
// the same window in its order once no wait is under way any more: the handler that waited has
// returned, and the input is handled as if it had come then. A close asked for ends every wait at
// once, as its bound does, and is handed on in its turn; so does an action of the user once it has
// waited inputWaitBound.
class HeldInput : public QObject {
public:
    // The one of the application, on its thread, made at the first wait there.
    static HeldInput &of(QCoreApplication *app)
    {
        static QPointer<HeldInput> held;
        if (!held)
            held = new HeldInput(app);
        return *held;
    }

    void beginWait() { ++m_waits; }
    void endWait()
    {
        if (--m_waits == 0 && !m_held.empty())
            postHandOn();
    }
    // A wait must end now: a close is held, or an action has waited its bound; says which.
    const char *mustEnd(Clock::time_point now) const
    {
        if (m_closes > 0)
            return "the window's close";
        const std::optional<Clock::time_point> due = actionDue();
        return due && now >= *due ? "the user's input" : nullptr;
    }
    // When the oldest action held will have waited its bound.
    std::optional<Clock::time_point> actionDue() const
    {
        for (const Held &h : m_held) {
            if (h.kind == Kind::Action)
                return h.since + inputWaitBound;
        }
        return std::nullopt;
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // Held while a wait is under way, and while held input waits to be handed on, so that
        // nothing overtakes it; not while it is handed on, when a dialog that a handler opens gets
        // its input as usual.
        if (m_waits == 0 && (m_held.empty() || m_handingOn))
            return false;
        const Kind kind = kindOf(receiver, event);
        switch (kind) {
        case Kind::Other:
            return false;
        case Kind::ShortcutQuery:
            // handed on, a key press is not spontaneous and goes through the shortcuts then
            event->accept();
            return true;
        case Kind::Input:
        case Kind::Action:
        case Kind::Close:
            break;
        }
        m_held.push_back({ receiver, std::unique_ptr<QEvent>(event->clone()), kind, Clock::now() });
        if (kind == Kind::Close)
            ++m_closes;
        return true;
    }

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
        Kind kind;
        Clock::time_point since;
    };

    explicit HeldInput(QCoreApplication *app)
        : QObject(app)
    {
        app->installEventFilter(this);
    }

    void postHandOn()
    {
        if (std::exchange(m_posted, true))
            return;
        QMetaObject::invokeMethod(
            this, [this] { handOn(); }, Qt::QueuedConnection);
    }

    void handOn()
    {
        m_posted = false;
        // A handler run by input handed on may wait and show a dialog: the input after it waits
        // for this loop, further out, to go on.
        if (m_waits > 0 || std::exchange(m_handingOn, true))
            return;
        while (m_waits == 0 && !m_held.empty()) {
            Held next = std::move(m_held.front());
            m_held.pop_front();
            if (next.kind == Kind::Close)
                --m_closes;
            if (next.receiver)
                QCoreApplication::sendEvent(next.receiver, next.event.get());
        }
        m_handingOn = false;
    }

    std::deque<Held> m_held;
    int m_closes = 0; // closes held
    int m_waits = 0; // waits under way on this thread
    bool m_handingOn = false;
    bool m_posted = false;
};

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
            startWorkerThread([started, i] { started->runWorker(size_t(i)); });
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
    // A thread that begins only after giveUp() found its slot free was not waited for: it runs none
    // of the work. Asked with between held, so either giveUp() waits for this worker's first call or
    // the worker sees that the work was given up.
    if (!isGivenUp()) {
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
        QMetaObject::invokeMethod(
            m_waking, [] {}, Qt::QueuedConnection);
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

std::optional<Clock::time_point> BoundedWork::look(
    std::vector<Seen> &seen, std::chrono::milliseconds bound) const
{
    const Clock::time_point now = Clock::now();
    Clock::time_point next
        = now + std::max<Clock::duration>(bound / looksPerBound, std::chrono::milliseconds(1));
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
    QCoreApplication *app = QCoreApplication::instance();
    HeldInput *held = app && QThread::currentThread() == app->thread() ? &HeldInput::of(app) : nullptr;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &timer, [] {}); // wakes the wait, nothing more
    if (held) {
        held->beginWait();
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
        if (const char *why = held ? held->mustEnd(Clock::now()) : nullptr) {
            qCDebug(lcFileSystem) << "a wait ended for" << why;
            outcome = Outcome::GivenUp;
            break;
        }
        if (isGivenUp() || deadline.hasExpired() || (held && stopRequested())) {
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
        if (held) {
            if (const std::optional<Clock::time_point> due = held->actionDue())
                wake = std::min(*wake, *due);
            const auto until = std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now());
            timer.start(std::max(until, std::chrono::milliseconds(0)));
            // everything the window system sends is delivered, the user's input held (HeldInput)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        } else {
            std::unique_lock lock(m_mutex);
            m_changed.wait_until(lock, *wake, [this] { return m_running == 0; });
        }
    }
    if (held) {
        {
            const std::lock_guard lock(m_mutex);
            m_waking = nullptr;
        }
        held->endWait();
    }
    if (outcome == Outcome::GivenUp)
        giveUp();
    return outcome;
}
