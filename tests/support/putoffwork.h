// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

// Returns once the work the widgets put off has run and any paint it asked for has happened. Qt's
// item views put their layout off to the next turn of the event loop, or a tenth of a second after a
// resize; a timer set for well beyond that fires after all of it, as timers fire in the order they
// fall due, however slow the machine. Then the event loop turns a few times with nothing else to do.
inline void waitForPutOffWork()
{
    using namespace std::chrono_literals;
    bool due = false;
    QTimer::singleShot(300ms, [&due] { due = true; });
    QTRY_VERIFY(due);
    int turns = 0;
    std::function<void()> turn = [&] {
        if (++turns < 5)
            QTimer::singleShot(0, turn);
    };
    QTimer::singleShot(0, turn);
    QTRY_COMPARE(turns, 5);
}

// Counts the paint events of the widget it watches.
class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(QWidget *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
