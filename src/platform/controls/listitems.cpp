// SPDX-License-Identifier: MIT
#include "listitems.h"

#include "columnheaders.h"
#include "imagelist.h"

ListItems::ListItems(ColumnHeaders *headers, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers(headers)
{
    connect(m_headers, &ColumnHeaders::headerAdded, this,
        [this](int index) { Q_EMIT headerDataChanged(Qt::Horizontal, index - 1, index - 1); });
}

ListItems::~ListItems() = default;

ListItem *ListItems::add(const QString &text, const QString &iconKey, const QString &smallIconKey)
{
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    m_items.emplace_back(this, row + 1, text, iconKey, smallIconKey);
    endInsertRows();
    return &m_items.back();
}

void ListItems::addAll(QList<ListItemData> &&items, const QByteArray &directory)
{
    if (items.isEmpty())
        return;
    const int first = count();
    beginInsertRows(QModelIndex(), first, first + int(items.size()) - 1);
    for (ListItemData &data : items)
        m_items.emplace_back(this, count() + 1, std::move(data), directory);
    endInsertRows();
}

void ListItems::clear()
{
    if (m_items.empty())
        return;
    beginResetModel();
    m_items.clear();
    endResetModel();
}

ListItem *ListItems::item(int index) const
{
    if (index < 1 || index > count())
        return nullptr;
    return const_cast<ListItem *>(&m_items[size_t(index - 1)]);
}

ListItem *ListItems::itemFromIndex(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return item(index.row() + 1);
}

QModelIndex ListItems::indexOf(const ListItem *item, int column) const
{
    if (!item || item != this->item(item->index()))
        return QModelIndex();
    return index(item->index() - 1, column);
}

void ListItems::setIcons(ImageList *icons)
{
    setPictures(m_icons, icons);
}

void ListItems::setSmallIcons(ImageList *smallIcons)
{
    setPictures(m_smallIcons, smallIcons);
}

// Either size of picture changes every item's decoration.
void ListItems::setPictures(QPointer<ImageList> &pictures, ImageList *images)
{
    pictures = images;
    m_iconCache.clear();
    if (count())
        Q_EMIT dataChanged(index(0, 0), index(count() - 1, 0), { Qt::DecorationRole });
}

int ListItems::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int ListItems::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ListItems::data(const QModelIndex &index, int role) const
{
    const ListItem *it = itemFromIndex(index);
    if (!it)
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return column == 0 ? it->text() : it->subItem(column);
    case Qt::DecorationRole:
        return column == 0 ? QVariant(iconFor(it)) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_headers->item(column + 1).alignment | Qt::AlignVCenter);
    case PathRole:
        return it->path();
    default:
        return QVariant();
    }
}

QVariant ListItems::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QVariant();
    const ColumnHeader header = m_headers->item(section + 1);
    if (role == Qt::DisplayRole)
        return header.text;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(header.alignment | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags ListItems::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> ListItems::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(PathRole, "path");
    return names;
}

void ListItems::itemChanged(const ListItem *item, int column)
{
    const QModelIndex changed = index(item->index() - 1, column);
    Q_EMIT dataChanged(changed, changed, { Qt::DisplayRole });
}

QIcon ListItems::iconFor(const ListItem *item) const
{
    const QString cacheKey = item->iconKey() + QLatin1Char('\n') + item->smallIconKey();
    auto found = m_iconCache.constFind(cacheKey);
    if (found != m_iconCache.cend())
        return *found;
    QIcon icon;
    if (m_icons && m_icons->contains(item->iconKey()))
        icon.addPixmap(m_icons->image(item->iconKey()));
    if (m_smallIcons && m_smallIcons->contains(item->smallIconKey()))
        icon.addPixmap(m_smallIcons->image(item->smallIconKey()));
    m_iconCache.insert(cacheKey, icon);
    return icon;
}
