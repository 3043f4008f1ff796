// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

class QFontMetrics;

// Breaks a label into at most maxLines lines no wider than width, the way a large-icon label is
// broken: at a word boundary first (after a blank, which is dropped, or after a punctuation mark such
// as "_", "-" or "." inside the name), anywhere only where a line holds no boundary; the last line is
// elided with "…" when the rest does not fit. Always at least one line.
QStringList breakLabel(const QString &text, const QFontMetrics &metrics, int width, int maxLines);
