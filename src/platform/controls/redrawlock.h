// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractItemView>
#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <memory>

// Stops drawing of a widget (and its children) for the guard's lifetime and redraws it afterwards,
// on every way out of the scope. A lock taken while drawing is already stopped (an outer lock on the
// widget or an ancestor) leaves the re-enabling to that outer lock.
//
// The event loop may run while a window is locked (its handler waits for a directory). A window
// that the desktop uncovers meanwhile would stay blank, as Qt neither paints nor flushes a window
// whose updates are off: the lock shows it its last picture again, which the backing store still
// holds untouched, since nothing is painted while the lock lasts.
//
// The item views put off their layout to the next turn of the event loop, and their scroll areas the
// showing or hiding of a scroll bar. Done then, after the lock's paint, each would mark its view dirty
// and draw it a second time; so the lock does that work first, while nothing draws, and its one paint
// shows the result.
class RedrawLock {
public:
    explicit RedrawLock(QWidget *widget)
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
    ~RedrawLock()
    {
        m_lastPicture.reset();
        if (m_owns && m_widget) {
            settle(m_widget);
            m_widget->setUpdatesEnabled(true);
            // at once: an update() asked for after a wait in the event loop stays unpainted on X11
            // until the next input event reaches the window
            m_widget->repaint();
        }
    }
    RedrawLock(const RedrawLock &) = delete;
    RedrawLock &operator=(const RedrawLock &) = delete;
    RedrawLock(RedrawLock &&) = delete;
    RedrawLock &operator=(RedrawLock &&) = delete;

private:
    // executeDelayedItemsLayout() is protected; its address taken through a class of our own calls it
    // on any view.
    struct ViewLayout : QAbstractItemView {
        static constexpr auto execute = &ViewLayout::executeDelayedItemsLayout;
    };

    // The layout every shown view has pending, then the scroll bars it shows or hides, which resize
    // the view and may ask for its layout again: a few rounds settle it.
    static void settle(QWidget *widget)
    {
        const QList<QAbstractItemView *> views = widget->findChildren<QAbstractItemView *>();
        constexpr int rounds = 3;
        for (int round = 0; round < rounds; ++round) {
            for (QAbstractItemView *view : views) {
                if (view->isVisible()) {
                    (view->*ViewLayout::execute)();
                    // the scroll bars follow their ranges through a queued call
                    QCoreApplication::sendPostedEvents(view, QEvent::MetaCall);
                    QCoreApplication::sendPostedEvents(view, QEvent::LayoutRequest);
                }
            }
        }
    }

    // Puts the backing store's picture on the screen again when the window is exposed.
    class LastPicture : public QObject {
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

    QPointer<QWidget> m_widget;
    bool m_owns;
    std::unique_ptr<LastPicture> m_lastPicture;
};
