// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QRect>
#include <QStringList>

// Designer positions are in twips; windows are laid out at 96 dots per inch, 15 twips a pixel.
constexpr int px(int twips)
{
    return twips / 15;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// The designers' Verdana, and DejaVu Sans where Verdana is not installed.
inline QFont verdanaFont(qreal pointSize, bool bold = false)
{
    QFont font(QStringLiteral("Verdana"));
    font.setFamilies({ QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans") });
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}
