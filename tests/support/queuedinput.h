// SPDX-License-Identifier: MIT
#pragma once

#include <Qt>

class QWidget;
class QPoint;

// User input as the desktop delivers it: put into the window system's queue and handled only when
// the event loop takes it in, unlike QTest's clicks, which are handled on the spot. Works from any
// thread.
namespace QueuedInput {
void keyClick(QWidget *window, Qt::Key key);
void mouseClick(QWidget *window, const QPoint &pos); // pos in the window's coordinates
// The request to close the window, as the title bar's close button or Alt+F4 sends it.
void closeRequest(QWidget *window);
}
