// SPDX-License-Identifier: MIT
#include "columnheaders.h"

ColumnHeaders::ColumnHeaders(QObject *parent)
    : QObject(parent)
{
}

bool ColumnHeaders::add(const QString &text, int width, Qt::Alignment alignment)
{
    if (m_headers.size() >= MaxCount)
        return false;
    m_headers.append({ text, qMax(0, width), alignment });
    Q_EMIT headerAdded(count());
    return true;
}

ColumnHeader ColumnHeaders::item(int index) const
{
    return index >= 1 && index <= count() ? m_headers.at(index - 1) : ColumnHeader();
}

void ColumnHeaders::setWidth(int index, int width)
{
    if (index < 1 || index > count() || m_headers.at(index - 1).width == width)
        return;
    m_headers[index - 1].width = qMax(0, width);
    Q_EMIT widthChanged(index, m_headers.at(index - 1).width);
}
