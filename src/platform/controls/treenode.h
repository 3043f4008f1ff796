// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class TreeNodes;

// Tree relationships for TreeNodes::add.
enum TreeRelationship : int {
    tvwLast = 1, // last node at the relative's level
    tvwNext = 2, // directly after the relative
    tvwPrevious = 3, // directly before the relative
    tvwChild = 4, // last child of the relative
};

// One entry of a tree control. Nodes are owned by their TreeNodes collection; a pointer stays valid
// until the node is removed (Remove, Clear) or the collection is destroyed.
class TreeNode {
public:
    QString key() const { return m_key; }

    QString text() const { return m_text; }
    void setText(const QString &text);

    // Free data. A tag that was never set compares unequal to every string.
    std::optional<QString> tag() const { return m_tag; }
    void setTag(const QString &tag);
    bool tagIs(QStringView value) const { return m_tag && *m_tag == value; }

    // Key of an image in the tree's image list; empty for none.
    QString image() const { return m_image; }
    void setImage(const QString &image);

    bool isBold() const { return m_bold; }
    void setBold(bool bold);

    // Only a node with children can be expanded; setting false collapses it.
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // Setting true makes the node the tree's selected node; the tree then shows it (its ancestors expand).
    bool isSelected() const;
    void setSelected(bool selected);

    // 1-based position in the collection's insertion order.
    int index() const;
    // Top-level ancestor; a top-level node is its own root.
    TreeNode *root();
    TreeNode *parent() const { return m_parent; }
    // Texts from the root down to this node, joined by the collection's path separator.
    QString fullPath() const;
    // Number of direct children.
    int children() const { return int(m_children.size()); }
    const std::vector<TreeNode *> &childNodes() const { return m_children; }
    // True when node lies somewhere below this node.
    bool isAncestorOf(const TreeNode *node) const;
    // 0 for a top-level node.
    int depth() const;

    // The real file-system path behind the node, for trees that show directories (role "path").
    QByteArray path() const { return m_path; }
    void setPath(const QByteArray &path);

private:
    friend class TreeNodes;
    TreeNode(TreeNodes *owner, const QString &key, const QString &text, const QString &image)
        : m_owner(owner)
        , m_key(key)
        , m_text(text)
        , m_image(image)
    {
    }

    TreeNodes *m_owner;
    QString m_key;
    QString m_text;
    std::optional<QString> m_tag;
    QString m_image;
    QByteArray m_path;
    bool m_bold = false;
    bool m_expanded = false;
    int m_order = 0; // 0-based position in the collection
    TreeNode *m_parent = nullptr;
    std::vector<TreeNode *> m_children;
};
