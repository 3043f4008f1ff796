// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QWidget>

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
// The item views put work off to later turns of the event loop. Done after the lock's paint, that
// work would mark a view dirty and draw it a second time; so the lock has it done first, while
// nothing draws, and its one paint shows the result (see settle() in redrawlock.cpp).
class RedrawLock {
public:
    explicit RedrawLock(QWidget *widget);
    ~RedrawLock();
    RedrawLock(const RedrawLock &) = delete;
    RedrawLock &operator=(const RedrawLock &) = delete;
    RedrawLock(RedrawLock &&) = delete;
    RedrawLock &operator=(RedrawLock &&) = delete;

private:
    class LastPicture;

    QPointer<QWidget> m_widget;
    bool m_owns;
    std::unique_ptr<LastPicture> m_lastPicture;
};
