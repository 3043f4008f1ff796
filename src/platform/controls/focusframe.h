// SPDX-License-Identifier: MIT
#pragma once

class QRect;
class QWidget;

// Draws the keyboard focus of a button the classic way, as a dotted frame in the text colour along the
// inside of frame: the styles' own hints are too faint to find. Called from the button's paintEvent,
// after the button itself is drawn.
void drawFocusFrame(QWidget *button, const QRect &frame);
