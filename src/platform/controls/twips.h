// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

// Designer positions are in twips; windows are laid out at 96 dots per inch, 15 twips a pixel.
constexpr int px(int twips)
{
    return twips / 15;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}
