// SPDX-License-Identifier: MIT
#include "imagelist.h"

ImageList::ImageList(const QSize &imageSize, QObject *parent)
    : QObject(parent)
    , m_size(imageSize)
{
}

bool ImageList::add(const QString &key, const QPixmap &picture)
{
    if (key.isEmpty() || m_keys.contains(key) || picture.isNull())
        return false;
    m_keys.append(key);
    m_pictures.append(picture.size() == m_size
            ? picture
            : picture.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return true;
}

bool ImageList::add(const QString &key, const QString &fileName)
{
    return add(key, QPixmap(fileName));
}

QPixmap ImageList::image(const QString &key) const
{
    const qsizetype i = m_keys.indexOf(key);
    return i < 0 ? QPixmap() : m_pictures.at(i);
}

QPixmap ImageList::image(int index) const
{
    return index >= 1 && index <= count() ? m_pictures.at(index - 1) : QPixmap();
}

QString ImageList::key(int index) const
{
    return index >= 1 && index <= count() ? m_keys.at(index - 1) : QString();
}

void ImageList::setDescription(const QString &key, const QString &description)
{
    if (description.isEmpty())
        m_descriptions.remove(key);
    else
        m_descriptions.insert(key, description);
}
