// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QStringList>

// Pictures of one size, addressed by key, kept in the order they were added.
class ImageList : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageList)

public:
    explicit ImageList(const QSize &imageSize, QObject *parent = nullptr);

    QSize imageSize() const { return m_size; }
    // Adds the picture under the key; a picture of another size is scaled. False for an empty or
    // duplicate key or a null picture.
    bool add(const QString &key, const QPixmap &picture);
    // Loads the picture from a file or resource; false when it cannot be read.
    bool add(const QString &key, const QString &fileName);

    bool contains(const QString &key) const { return m_keys.contains(key); }
    QPixmap image(const QString &key) const; // null when the key is unknown
    QStringList keys() const { return m_keys; }
    int count() const { return int(m_keys.size()); }

    // What the picture shows, in words a screen reader can say ("Ordner offen"); empty unless given.
    // A description may be given before or after its picture is added.
    void setDescription(const QString &key, const QString &description);
    QString description(const QString &key) const { return m_descriptions.value(key); }

private:
    QSize m_size;
    QStringList m_keys;
    QList<QPixmap> m_pictures;
    QHash<QString, QString> m_descriptions;
};
