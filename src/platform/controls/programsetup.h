// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// What a program of ours sets once its QApplication exists: its name, its desktop entry (the menu
// entry, and the icon the window manager shows for each of its windows), its window icon from the
// sizes compiled in as :/icons/<n>x<n>/apps/<name>.png (each size read only when the desktop asks for
// it), and Qt's own German texts when the locale is German.
void setUpProgram(const QString &name);
