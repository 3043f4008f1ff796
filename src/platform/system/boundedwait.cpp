// SPDX-License-Identifier: MIT
#include "boundedwait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

bool BoundedTaskState::isDone() const
{
    const std::lock_guard lock(m_mutex);
    return m_done;
}

void BoundedTaskState::abandon()
{
    const std::lock_guard lock(m_mutex);
    m_abandoned = true;
}

bool BoundedTaskState::isAbandoned() const
{
    const std::lock_guard lock(m_mutex);
    return m_abandoned;
}

void BoundedTaskState::whenDone(QObject *context, std::function<void()> fn)
{
    const std::lock_guard lock(m_mutex);
    if (m_done) {
        QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
        return;
    }
    const std::weak_ptr<BoundedTaskState> weak = weak_from_this();
    // a context destroyed first takes its waiting function along; its queued ones Qt drops itself
    const QMetaObject::Connection guard = QObject::connect(
        context, &QObject::destroyed, context,
        [weak, context] {
            if (const std::shared_ptr<BoundedTaskState> state = weak.lock())
                state->forget(context);
        },
        Qt::DirectConnection);
    m_waiters.push_back({ context, std::move(fn), guard });
}

void BoundedTaskState::forget(QObject *context)
{
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_waiters, [context](const Waiter &w) { return w.context == context; });
}

void BoundedTaskState::finish()
{
    const std::lock_guard lock(m_mutex);
    m_done = true;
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
    m_doneCondition.notify_all();
}

bool BoundedTaskState::wait(QDeadlineTimer deadline)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        std::unique_lock lock(m_mutex);
        if (deadline.isForever()) {
            m_doneCondition.wait(lock, [this] { return m_done; });
            return true;
        }
        const auto remaining = std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
        return m_doneCondition.wait_for(lock, remaining, [this] { return m_done; });
    }
    if (isDone())
        return true;
    QEventLoop loop;
    whenDone(&loop, [&loop] { loop.quit(); });
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (!deadline.isForever())
        timer.start(std::max<qint64>(0, deadline.remainingTime()));
    // user input is held until the wait is over; painting and queued answers go on
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return isDone();
}
