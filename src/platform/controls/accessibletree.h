// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QMetaObject>

#include <vector>

class TreeNode;
class TreeView;

// The tree control as a screen reader should know it: a tree whose children are the entries shown
// (the nodes whose ancestors are all open), in the order drawn, one per node. An entry reads as its
// label; its description names its picture and its level ("Ordner offen, Ebene 2", the top level
// being 1), since Qt gives AT-SPI no relation to read the level from. Focus, selection and
// expanded-state events of the tree name the entry by its place among these children (row()).
class TreeViewAccessible : public QAccessibleWidget {
public:
    explicit TreeViewAccessible(TreeView *tree);
    ~TreeViewAccessible() override;

    TreeView *tree() const;
    // The entry's place among the children; -1 when it is not shown (a closed branch holds it).
    int row(const TreeNode *node) const;
    TreeNode *nodeAt(int row) const;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // The entries shown are counted anew at the next question (the tree opened or closed a node).
    void invalidate() { m_stale = true; }

    // The words a screen reader hears for an entry's level.
    static QString levelText(int level);

private:
    const std::vector<TreeNode *> &shown() const;

    mutable std::vector<TreeNode *> m_shown;
    mutable QHash<const TreeNode *, int> m_rowOf;
    mutable bool m_stale = true;
    mutable QHash<const TreeNode *, QAccessible::Id> m_items;
    QList<QMetaObject::Connection> m_connections;
};

// Installs the factory that gives every TreeView the interface above (once, however often called).
void installTreeViewAccessible();

// What the tree tells a screen reader, each only while one listens and only for an entry shown:
// the focus on the current entry (while the tree has the focus), an entry selected or deselected,
// an entry opened or closed.
void announceTreeFocus(TreeView *tree);
void announceTreeSelection(TreeView *tree, const TreeNode *node, bool selected);
void announceTreeExpansion(TreeView *tree, const TreeNode *node);
