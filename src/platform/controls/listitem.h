// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

class ListItems;

// What a new item is made of, for adding many at once.
struct ListItemData {
    QString text;
    QString iconKey;
    QString smallIconKey;
    QString subItems[2];
    QByteArray path;
};

// One entry of a list view: its Text (first column), SubItems(1) and SubItems(2) (second and third
// column), the keys of its large and small picture, and the real path of what it stands for.
// Owned by its ListItems; the pointer stays valid until the collection is cleared or destroyed.
class ListItem {
public:
    ListItem(ListItems *owner, int index, const QString &text, const QString &iconKey,
        const QString &smallIconKey);
    // With a directory, data.path is the name in it (see ListItems::addAll()).
    ListItem(ListItems *owner, int index, ListItemData &&data, const QByteArray &directory = {});

    int index() const { return m_index; } // 1-based position in the collection
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString iconKey() const { return m_iconKey; }
    QString smallIconKey() const { return m_smallIconKey; }
    // i is 1 or 2; any other index reads "" and writes nothing
    QString subItem(int i) const;
    void setSubItem(int i, const QString &text);
    // The exact bytes of the path; never decoded, never shown.
    QByteArray path() const;
    void setPath(const QByteArray &path)
    {
        m_path = path;
        m_directory.clear();
    }

private:
    ListItems *m_owner;
    int m_index;
    QString m_text;
    QString m_iconKey;
    QString m_smallIconKey;
    QString m_subItems[2];
    QByteArray m_path; // the whole path, or the name in m_directory
    QByteArray m_directory;
};
