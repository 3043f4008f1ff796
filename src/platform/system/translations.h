// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>

// Loads Qt's own German translations (qtbase: the standard context menus and buttons) when the
// locale's language is German, so that the text box's menu says "Kopieren". True when they were
// installed; false for any other language or when they are not installed on this machine.
bool installQtTranslations(const QLocale &locale = QLocale());
