// SPDX-License-Identifier: MIT
#pragma once

#include "listitem.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QPointer>

#include <deque>

class ColumnHeaders;
class ImageList;

// The item collection of a list view, and the model all of its views show. Three columns: Text,
// SubItems(1), SubItems(2). Role names: "display" and "path" (the item's exact path bytes).
class ListItems : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListItems)

public:
    enum Roles { PathRole = Qt::UserRole + 1 };
    enum { ColumnCount = 3 };

    explicit ListItems(ColumnHeaders *headers, QObject *parent = nullptr);
    ~ListItems() override;

    // Appends an item; never fails. The returned pointer stays valid until clear().
    ListItem *add(
        const QString &text, const QString &iconKey = QString(), const QString &smallIconKey = QString());
    // Appends all the items with one insertion, so the views take them in at once and no item reports
    // a change of its own.
    // With a directory, each item's path is its name (ListItemData::path) in that directory: the items
    // share the directory's bytes, and a path is joined only when it is read.
    void addAll(QList<ListItemData> &&items, const QByteArray &directory = {});
    void clear();
    int count() const { return int(m_items.size()); }
    ListItem *item(int index) const; // 1-based; nullptr out of range

    ListItem *itemFromIndex(const QModelIndex &index) const;
    QModelIndex indexOf(const ListItem *item, int column = 0) const;

    // Pictures: the decoration of an item holds its 32-pixel icon and its 16-pixel small icon, so
    // each view picks the size it draws.
    void setIcons(ImageList *icons);
    void setSmallIcons(ImageList *smallIcons);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    friend class ListItem;
    void itemChanged(const ListItem *item, int column);
    void setPictures(QPointer<ImageList> &pictures, ImageList *images);
    QIcon iconFor(const ListItem *item) const;

    ColumnHeaders *m_headers;
    std::deque<ListItem> m_items; // deque: pointers stay put as items are appended
    QPointer<ImageList> m_icons;
    QPointer<ImageList> m_smallIcons;
    mutable QHash<QString, QIcon> m_iconCache; // by icon key + '\n' + small-icon key
};
