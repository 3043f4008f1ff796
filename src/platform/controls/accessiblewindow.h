// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// A window built on a plain QWidget reaches screen readers as a filler. This makes it a frame (the
// Window role) named by its caption, as a top-level window of the desktop is. Call it before the
// window is first shown.
void setAccessibleWindow(QWidget *window);
