// SPDX-License-Identifier: MIT
#include "treenodes.h"

#include "imagelist.h"

#include <QFont>
#include <QPixmap>

#include <algorithm>

TreeNodes::TreeNodes(QObject *parent)
    : QAbstractItemModel(parent)
{
}

TreeNodes::~TreeNodes() = default;

TreeNode *TreeNodes::add(const QString &key, const QString &text, const QString &image)
{
    return insert(nullptr, int(m_topLevel.size()), key, text, image);
}

TreeNode *TreeNodes::add(const QString &relativeKey, int relationship, const QString &key,
    const QString &text, const QString &image)
{
    TreeNode *relative = item(relativeKey);
    if (!relative)
        return nullptr;
    return add(relative, relationship, key, text, image);
}

TreeNode *TreeNodes::add(
    TreeNode *relative, int relationship, const QString &key, const QString &text, const QString &image)
{
    if (!contains(relative))
        return nullptr;
    switch (relationship) {
    case tvwLast:
        return insert(relative->m_parent, int(siblingsOf(relative->m_parent).size()), key, text, image);
    case tvwNext:
        return insert(relative->m_parent, rowOf(relative) + 1, key, text, image);
    case tvwPrevious:
        return insert(relative->m_parent, rowOf(relative), key, text, image);
    case tvwChild:
        return insert(relative, int(relative->m_children.size()), key, text, image);
    default:
        return nullptr;
    }
}

TreeNode *TreeNodes::insert(
    TreeNode *parent, int position, const QString &key, const QString &text, const QString &image)
{
    if (key.isEmpty() || m_byKey.contains(key))
        return nullptr;
    auto owned = std::unique_ptr<TreeNode>(new TreeNode(this, key, text, image));
    TreeNode *node = owned.get();
    node->m_parent = parent;
    node->m_order = int(m_order.size());

    beginInsertRows(indexOf(parent), position, position);
    std::vector<TreeNode *> &siblings = siblingsOf(parent);
    siblings.insert(siblings.begin() + position, node);
    m_order.push_back(std::move(owned));
    m_byKey.insert(key, node);
    m_alive.insert(node);
    endInsertRows();
    return node;
}

TreeNode *TreeNodes::item(int index) const
{
    if (index < 1 || index > count())
        return nullptr;
    return m_order[size_t(index - 1)].get();
}

TreeNode *TreeNodes::item(const QString &key) const
{
    return m_byKey.value(key, nullptr);
}

bool TreeNodes::remove(int index)
{
    TreeNode *node = item(index);
    if (!node)
        return false;

    // Everything that goes: the node and all its descendants.
    std::vector<TreeNode *> doomed { node };
    for (size_t i = 0; i < doomed.size(); ++i)
        doomed.insert(doomed.end(), doomed[i]->m_children.begin(), doomed[i]->m_children.end());

    // The view drops its selection before the rows go, so it never moves it to a neighbour on its own.
    if (m_selected && (m_selected == node || node->isAncestorOf(m_selected))) {
        m_selected = nullptr;
        Q_EMIT selectionCleared();
    }

    TreeNode *parent = node->m_parent;
    const int row = rowOf(node);
    beginRemoveRows(indexOf(parent), row, row);
    std::vector<TreeNode *> &siblings = siblingsOf(parent);
    siblings.erase(siblings.begin() + row);
    for (TreeNode *gone : doomed) {
        m_byKey.remove(gone->m_key);
        m_alive.remove(gone);
    }
    // Detach the owned nodes and close the gaps in the insertion order.
    std::vector<std::unique_ptr<TreeNode>> dead;
    auto keep = std::stable_partition(m_order.begin(), m_order.end(),
        [this](const std::unique_ptr<TreeNode> &n) { return m_alive.contains(n.get()); });
    std::move(keep, m_order.end(), std::back_inserter(dead));
    m_order.erase(keep, m_order.end());
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i]->m_order = int(i);
    endRemoveRows();
    dead.clear();

    // A node without children cannot stay expanded: its folder picture must close.
    if (parent && parent->m_children.empty() && parent->m_expanded)
        setNodeExpanded(parent, false);
    return true;
}

void TreeNodes::clear()
{
    beginResetModel();
    const bool hadSelection = m_selected != nullptr;
    m_selected = nullptr;
    m_topLevel.clear();
    m_byKey.clear();
    m_alive.clear();
    m_order.clear();
    endResetModel();
    if (hadSelection)
        Q_EMIT selectionCleared();
}

QModelIndex TreeNodes::indexOf(const TreeNode *node) const
{
    if (!contains(node))
        return {};
    return createIndex(rowOf(node), 0, const_cast<TreeNode *>(node));
}

TreeNode *TreeNodes::nodeOf(const QModelIndex &index)
{
    return index.isValid() ? static_cast<TreeNode *>(index.internalPointer()) : nullptr;
}

QModelIndex TreeNodes::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    const TreeNode *p = nodeOf(parent);
    const std::vector<TreeNode *> &siblings = p ? p->m_children : m_topLevel;
    if (row >= int(siblings.size()))
        return {};
    return createIndex(row, 0, siblings[size_t(row)]);
}

QModelIndex TreeNodes::parent(const QModelIndex &child) const
{
    const TreeNode *node = nodeOf(child);
    if (!node || !node->m_parent)
        return {};
    return createIndex(rowOf(node->m_parent), 0, node->m_parent);
}

int TreeNodes::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const TreeNode *p = nodeOf(parent);
    return int(p ? p->m_children.size() : m_topLevel.size());
}

int TreeNodes::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TreeNodes::data(const QModelIndex &index, int role) const
{
    const TreeNode *node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->m_text;
    case KeyRole:
        return node->m_key;
    case TagRole:
        return node->m_tag ? QVariant(*node->m_tag) : QVariant();
    case ImageRole:
        return node->m_image;
    case PathRole:
        return node->m_path;
    case Qt::FontRole:
        if (node->m_bold) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::DecorationRole:
        if (m_picturesShown && m_images && m_images->contains(node->m_image))
            return m_images->image(node->m_image);
        return {};
    case Qt::AccessibleDescriptionRole:
        if (m_picturesShown && m_images && m_images->contains(node->m_image)) {
            const QString description = m_images->description(node->m_image);
            if (!description.isEmpty())
                return description;
        }
        return {};
    default:
        return {};
    }
}

QVariant TreeNodes::headerData(int, Qt::Orientation, int) const
{
    return {};
}

void TreeNodes::setPictures(const ImageList *images, bool shown)
{
    if (images == m_images && shown == m_picturesShown)
        return;
    m_images = images;
    m_picturesShown = shown;
    // every row of every level: the top level and each node's children
    const QList<int> roles { Qt::DecorationRole, Qt::AccessibleDescriptionRole };
    auto announce = [this, &roles](const TreeNode *parent, const std::vector<TreeNode *> &rows) {
        if (rows.empty())
            return;
        const QModelIndex parentIndex = indexOf(parent);
        Q_EMIT dataChanged(index(0, 0, parentIndex), index(int(rows.size()) - 1, 0, parentIndex), roles);
    };
    announce(nullptr, m_topLevel);
    for (const auto &node : m_order)
        announce(node.get(), node->m_children);
}

bool TreeNodes::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TreeNode *node = nodeOf(index);
    if (!node)
        return false;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        node->setText(value.toString());
        return true;
    case TagRole:
        node->setTag(value.toString());
        return true;
    case ImageRole:
        node->setImage(value.toString());
        return true;
    case PathRole:
        node->setPath(value.toByteArray());
        return true;
    default:
        return false;
    }
}

Qt::ItemFlags TreeNodes::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QHash<int, QByteArray> TreeNodes::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    names.insert(KeyRole, "key");
    names.insert(TagRole, "tag");
    names.insert(ImageRole, "image");
    names.insert(PathRole, "path");
    return names;
}

void TreeNodes::nodeChanged(TreeNode *node)
{
    const QModelIndex index = indexOf(node);
    if (index.isValid())
        Q_EMIT dataChanged(index, index);
}

void TreeNodes::setNodeExpanded(TreeNode *node, bool expanded)
{
    if (!contains(node) || node->m_expanded == expanded)
        return;
    if (expanded && node->m_children.empty())
        return;
    node->m_expanded = expanded;
    // The selection must stay on a node the user can see.
    if (!expanded && node->isAncestorOf(m_selected))
        selectShowing(node);
    if (!contains(node))
        return;
    if (expanded)
        Q_EMIT nodeExpanded(node);
    else
        Q_EMIT nodeCollapsed(node);
}

void TreeNodes::setSelectedNode(TreeNode *node)
{
    m_selected = contains(node) ? node : nullptr;
}

void TreeNodes::requestSelection(TreeNode *node, bool selected)
{
    if (!contains(node))
        return;
    if (selected) {
        selectShowing(node);
    } else if (m_selected == node) {
        m_selected = nullptr;
        Q_EMIT selectionCleared();
    }
}

void TreeNodes::selectShowing(TreeNode *node)
{
    // Open the branch from the top down; every step raises its own expansion.
    std::vector<TreeNode *> ancestors;
    for (TreeNode *n = node->m_parent; n; n = n->m_parent)
        ancestors.push_back(n);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        if (!contains(*it) || !contains(node))
            return; // a handler removed part of the branch meanwhile
        setNodeExpanded(*it, true);
    }
    if (!contains(node))
        return;
    m_selected = node;
    Q_EMIT selectionRequested(node);
}

int TreeNodes::rowOf(const TreeNode *node) const
{
    const std::vector<TreeNode *> &siblings = node->m_parent ? node->m_parent->m_children : m_topLevel;
    const auto it = std::find(siblings.begin(), siblings.end(), node);
    return it == siblings.end() ? -1 : int(it - siblings.begin());
}

std::vector<TreeNode *> &TreeNodes::siblingsOf(TreeNode *parent)
{
    return parent ? parent->m_children : m_topLevel;
}
