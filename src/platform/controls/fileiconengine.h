// SPDX-License-Identifier: MIT
#pragma once

#include <QIconEngine>
#include <QList>
#include <QPixmap>

// An icon drawn from one picture file per size, each file read only when a size near it is first
// asked for. QIcon::addFile asks the image reader about every file at once, and the image reader
// loads every image-format plugin the first time it is used: for a window icon that the desktop may
// never ask for (offscreen, most Wayland desktops) that is all cost and no picture.
class FileIconEngine : public QIconEngine {
public:
    FileIconEngine() = default;

    // The picture for the given size, from a file or resource. Only the normal picture is kept: the
    // other modes and states are drawn from it, as Qt's own icons derive them. (QIcon::addFile reaches
    // the engine only once it holds a picture: QIcon drops an empty engine.)
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override;

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override { return m_entries.isEmpty(); }
    QIconEngine *clone() const override { return new FileIconEngine(*this); }
    QString key() const override { return QStringLiteral("FileIconEngine"); }

private:
    FileIconEngine(const FileIconEngine &) = default;

    struct Entry {
        QString fileName;
        QSize size;
        QPixmap picture;
        bool read = false;
    };
    Entry *entryFor(const QSize &size);

    QList<Entry> m_entries;
};
