// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <Qt>

class QComboBox;
class QWidget;

// What a user does with the mouse and the keyboard, as the window system delivers it.

// A real double-click: press, release, the double-click, release; a widget sees all four events, as
// it does on a desktop.
void doubleClick(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton);
// Opens the combo box's list, moves to the entry at index (from 0) and takes it with Return; the same
// in two steps, for what happens while the list is open.
void chooseFromList(QComboBox *box, int index);
void openList(QComboBox *box);
void takeFromOpenList(QComboBox *box, int index);
