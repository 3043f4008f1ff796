// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// Whether the volume mounted at mountPoint answers (statvfs succeeds), as a ready drive does. It
// waits as long as the volume does, so callers on the GUI thread run it behind a bound.
bool volumeAnswers(const QByteArray &mountPoint);
