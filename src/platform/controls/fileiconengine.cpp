// SPDX-License-Identifier: MIT
#include "fileiconengine.h"

#include <QIcon>
#include <QPainter>

void FileIconEngine::addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    if (mode == QIcon::Normal && state == QIcon::Off && !fileName.isEmpty() && size.isValid())
        m_entries.append(Entry { fileName, size, QPixmap(), false });
}

// The smallest picture that covers the size, else the largest there is.
FileIconEngine::Entry *FileIconEngine::entryFor(const QSize &size)
{
    Entry *covering = nullptr;
    Entry *largest = nullptr;
    for (Entry &entry : m_entries) {
        const qint64 area = qint64(entry.size.width()) * entry.size.height();
        if (entry.size.width() >= size.width() && entry.size.height() >= size.height()
            && (!covering || area < qint64(covering->size.width()) * covering->size.height()))
            covering = &entry;
        if (!largest || area > qint64(largest->size.width()) * largest->size.height())
            largest = &entry;
    }
    return covering ? covering : largest;
}

QPixmap FileIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    Entry *entry = entryFor(size);
    if (!entry || size.isEmpty())
        return {};
    if (!entry->read) {
        entry->picture = QPixmap(entry->fileName);
        entry->read = true;
    }
    QPixmap picture = entry->picture;
    if (picture.isNull())
        return {};
    if (picture.width() > size.width() || picture.height() > size.height())
        picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // disabled, active and selected pictures as Qt's own icons derive them
    if (mode != QIcon::Normal)
        return QIcon(picture).pixmap(picture.size(), mode, state);
    return picture;
}

void FileIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const QPixmap picture = pixmap(rect.size(), mode, state);
    if (picture.isNull())
        return;
    QRect target(QPoint(), picture.size());
    target.moveCenter(rect.center());
    painter->drawPixmap(target, picture);
}

QSize FileIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    const Entry *entry = entryFor(size);
    if (!entry)
        return {};
    return entry->size.width() <= size.width() && entry->size.height() <= size.height()
        ? entry->size
        : entry->size.scaled(size, Qt::KeepAspectRatio);
}

QList<QSize> FileIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    for (const Entry &entry : m_entries)
        sizes.append(entry.size);
    return sizes;
}
