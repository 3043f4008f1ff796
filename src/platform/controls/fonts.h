// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QStringList>

// The designers' Verdana, and DejaVu Sans where Verdana is not installed.
inline QFont verdanaFont(qreal pointSize, bool bold = false)
{
    QFont font(QStringLiteral("Verdana"));
    font.setFamilies({ QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans") });
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
