// SPDX-License-Identifier: MIT
#include "redrawlock.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <QWindow>

namespace {

// Qt's item views put work off to the next turns of the event loop, each behind a timer of the view:
// their layout (a tenth of a second after a resize at the latest), a column that follows its
// contents, the repaint of what changed. What they put off longer waits for the user (a double-click's
// interval before an edit or a scroll) and stays put off.
constexpr int putOffWork = 100; // ms

// A view's put-off work done now: each such timer is delivered to the view at once, as the event loop
// would deliver it when it falls due; then the view shows or hides its scroll bars for the ranges
// that work gave them, as it would in answer to the call it queued for that.
void settleView(QAbstractItemView *view, QAbstractEventDispatcher *dispatcher)
{
    const QList<QAbstractEventDispatcher::TimerInfo> timers = dispatcher->registeredTimers(view);
    for (const QAbstractEventDispatcher::TimerInfo &timer : timers) {
        if (timer.interval <= putOffWork) {
            QTimerEvent due(timer.timerId);
            QCoreApplication::sendEvent(view, &due);
        }
    }
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(view, &layout);
}

// The views' put-off work, while nothing draws. A scroll bar shown or hidden resizes its view, which
// may put its layout off again, and a header's columns that follow their contents resize the view's
// columns: a few rounds settle it.
void settle(const QPointer<QWidget> &widget)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    constexpr int rounds = 3;
    for (int round = 0; round < rounds && widget; ++round) {
        const QList<QAbstractItemView *> views = widget->findChildren<QAbstractItemView *>();
        for (QAbstractItemView *view : views) {
            if (view->isVisible())
                settleView(view, dispatcher);
        }
    }
}

} // namespace

// Puts the backing store's picture on the screen again when the window is exposed.
class RedrawLock::LastPicture : public QObject {
public:
    explicit LastPicture(QWidget *widget)
        : m_widget(widget)
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && m_widget && !m_widget->updatesEnabled()) {
            QWindow *window = static_cast<QWindow *>(watched);
            QBackingStore *store = m_widget->backingStore();
            if (store && window->isExposed() && store->size().isValid())
                store->flush(QRegion(QRect(QPoint(), window->size())), window);
        }
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

RedrawLock::RedrawLock(QWidget *widget)
    : m_widget(widget)
    , m_owns(widget && widget->updatesEnabled())
{
    if (!m_owns)
        return;
    widget->setUpdatesEnabled(false);
    if (widget->isWindow() && widget->windowHandle()) {
        m_lastPicture = std::make_unique<LastPicture>(widget);
        widget->windowHandle()->installEventFilter(m_lastPicture.get());
    }
}

RedrawLock::~RedrawLock()
{
    if (m_owns && m_widget)
        settle(m_widget);
    m_lastPicture.reset();
    if (m_owns && m_widget) {
        m_widget->setUpdatesEnabled(true);
        // at once: an update() asked for after a wait in the event loop stays unpainted on X11
        // until the next input event reaches the window
        m_widget->repaint();
    }
}
