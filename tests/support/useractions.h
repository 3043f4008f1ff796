// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

// What a user does with the mouse, as the window system delivers it.

// A real double-click: press, release, the double-click, release; a widget sees all four events, as
// it does on a desktop.
void doubleClick(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton);
