// SPDX-License-Identifier: MIT
#pragma once

class QLabel;
class QString;
class QWidget;

// Gives a control without a caption of its own the label a screen reader announces with it: a hidden
// label beside it whose buddy it is, which reaches AT-SPI as the "labelled by" relation (there a
// combo box is named by its current entry, whatever its accessible name), and the same text as the
// control's accessible name for everything that reads that. The control must have its parent.
QLabel *setAccessibleLabel(QWidget *control, const QString &text);
