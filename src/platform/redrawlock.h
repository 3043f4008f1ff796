// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QWidget>

// Stops drawing of a widget (and its children) for the guard's lifetime and redraws it afterwards,
// on every way out of the scope. A lock taken while drawing is already stopped (an outer lock on the
// widget or an ancestor) leaves the re-enabling to that outer lock.
class RedrawLock {
public:
    explicit RedrawLock(QWidget *widget)
        : m_widget(widget)
        , m_owns(widget && widget->updatesEnabled())
    {
        if (m_owns)
            widget->setUpdatesEnabled(false);
    }
    ~RedrawLock()
    {
        if (m_owns && m_widget) {
            m_widget->setUpdatesEnabled(true);
            m_widget->update();
        }
    }
    RedrawLock(const RedrawLock &) = delete;
    RedrawLock &operator=(const RedrawLock &) = delete;
    RedrawLock(RedrawLock &&) = delete;
    RedrawLock &operator=(RedrawLock &&) = delete;

    bool ownsLock() const { return m_owns; }

private:
    QPointer<QWidget> m_widget;
    bool m_owns;
};
