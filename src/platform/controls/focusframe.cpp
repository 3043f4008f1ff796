// SPDX-License-Identifier: MIT
#include "focusframe.h"

#include <QPainter>
#include <QWidget>

void drawFocusFrame(QWidget *button, const QRect &frame)
{
    QPainter painter(button);
    // one pixel at 96 dpi, scaled with the rest of the drawing, on the pixels just inside the frame
    painter.setPen(QPen(button->palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5));
}
