// SPDX-License-Identifier: MIT
#include "frame.h"

#include <QPainter>

Frame::Frame(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{
}

void Frame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics fm(font());
    const int lineY = fm.height() / 2;
    const QRect box = rect().adjusted(0, lineY, -2, -2);
    // etched: a dark line with a light one below and to the right of it
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(box.translated(1, 1));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(box);

    if (title().isEmpty())
        return;
    const int textLeft = 8;
    const QRect textRect(textLeft, 0, fm.horizontalAdvance(title()) + 4, fm.height());
    painter.fillRect(textRect, palette().color(QPalette::Window));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, title());
}
