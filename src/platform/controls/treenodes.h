// SPDX-License-Identifier: MIT
#pragma once

#include "treenode.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

// The node collection of a tree control, and the item model the tree view shows. The collection keeps
// insertion order (a node's Index); the model shows the nodes in their tree order. Column 0 only.
// Beside the node fields the model answers what the tree shows of a node, for screen readers: a bold
// font (Qt::FontRole), the picture (Qt::DecorationRole) and the picture's description from the image
// list (Qt::AccessibleDescriptionRole), the last two only while the tree's Style shows pictures.
class ImageList;

class TreeNodes : public QAbstractItemModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeNodes)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1, // "key"
        TagRole, // "tag": the tag string, or an invalid QVariant when never set
        ImageRole, // "image": the image key
        PathRole, // "path": the real path (QByteArray)
    };

    explicit TreeNodes(QObject *parent = nullptr);
    ~TreeNodes() override;

    // Add a node. Without a relative it becomes the last top-level node. Returns nullptr, and leaves
    // the tree as it was, when the key is empty or already used, the relative does not exist, or the
    // relationship is not 1 to 4.
    TreeNode *add(const QString &key, const QString &text, const QString &image = {});
    TreeNode *add(const QString &relativeKey, int relationship, const QString &key, const QString &text,
        const QString &image = {});
    TreeNode *add(TreeNode *relative, int relationship, const QString &key, const QString &text,
        const QString &image = {});

    // 1-based; nullptr when out of range.
    TreeNode *item(int index) const;
    // nullptr when no node has this key.
    TreeNode *item(const QString &key) const;
    int count() const { return int(m_order.size()); }
    // True while node belongs to this collection (it has not been removed).
    bool contains(const TreeNode *node) const { return node && m_alive.contains(node); }
    // Removes the node at the 1-based index with all its descendants; false when out of range.
    bool remove(int index);
    void clear();

    QString pathSeparator() const { return m_pathSeparator; }
    void setPathSeparator(const QString &separator) { m_pathSeparator = separator; }

    TreeNode *selectedItem() const { return m_selected; }

    QModelIndex indexOf(const TreeNode *node) const;
    static TreeNode *nodeOf(const QModelIndex &index);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The tree has one unnamed column.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // Raised for every change of a node's Expanded, whoever made it.
    void nodeExpanded(TreeNode *node);
    void nodeCollapsed(TreeNode *node);
    // A node asked to become the selected one (TreeNode::setSelected); the view follows.
    void selectionRequested(TreeNode *node);
    void selectionCleared();

private:
    friend class TreeNode;
    friend class TreeView;
    void nodeChanged(TreeNode *node);
    void setNodeExpanded(TreeNode *node, bool expanded);
    void setSelectedNode(TreeNode *node); // the view reports the selection here
    void requestSelection(TreeNode *node, bool selected);
    void selectShowing(TreeNode *node);
    // the view tells which pictures it draws; the picture roles follow
    void setPictures(const ImageList *images, bool shown);
    TreeNode *insert(
        TreeNode *parent, int position, const QString &key, const QString &text, const QString &image);
    int rowOf(const TreeNode *node) const;
    std::vector<TreeNode *> &siblingsOf(TreeNode *parent);

    std::vector<std::unique_ptr<TreeNode>> m_order; // insertion order: Index - 1
    std::vector<TreeNode *> m_topLevel; // tree order
    QHash<QString, TreeNode *> m_byKey;
    QSet<const TreeNode *> m_alive;
    QString m_pathSeparator = QStringLiteral("\\");
    TreeNode *m_selected = nullptr;
    const ImageList *m_images = nullptr;
    bool m_picturesShown = true;
};
