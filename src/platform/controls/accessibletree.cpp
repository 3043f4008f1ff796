// SPDX-License-Identifier: MIT
#include "accessibletree.h"

#include "accessibilitynotice.h"
#include "treeview.h"

#include <QPersistentModelIndex>
#include <QPointer>

namespace {

// One entry of the tree as a screen reader sees it.
class TreeItemAccessible : public QAccessibleInterface {
public:
    TreeItemAccessible(TreeView *tree, const TreeNode *node)
        : m_tree(tree)
        , m_index(tree->Nodes()->indexOf(node))
        , m_node(node)
    {
    }

    const TreeNode *node() const { return isValid() ? m_node : nullptr; }

    bool isValid() const override
    {
        return m_tree && m_index.isValid() && TreeNodes::nodeOf(m_index) == m_node;
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_tree ? m_tree->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_tree); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    void setText(QAccessible::Text, const QString &) override { }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name:
            return m_node->text();
        case QAccessible::Description: {
            // what the picture shows (when the Style shows pictures), then how deep the entry lies
            QStringList parts;
            const QString picture = m_index.data(Qt::AccessibleDescriptionRole).toString();
            if (!picture.isEmpty())
                parts << picture;
            parts << TreeViewAccessible::levelText(m_node->depth() + 1);
            return parts.join(QStringLiteral(", "));
        }
        default:
            return QString();
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect label = m_tree->labelRect(m_node) & m_tree->viewport()->rect();
        if (label.isEmpty())
            return QRect();
        return QRect(m_tree->viewport()->mapToGlobal(label.topLeft()), label.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = m_node == m_tree->selectedItem();
        state.focused = m_tree->hasFocus() && TreeNodes::nodeOf(m_tree->currentIndex()) == m_node;
        if (m_node->children() > 0) {
            state.expandable = true;
            state.expanded = m_node->isExpanded();
            state.collapsed = !m_node->isExpanded();
        }
        if (!m_tree->visualRect(QModelIndex(m_index)).intersects(m_tree->viewport()->rect())) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }

private:
    QPointer<TreeView> m_tree;
    QPersistentModelIndex m_index;
    const TreeNode *m_node;
};

QAccessibleInterface *treeFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TreeView") && qobject_cast<TreeView *>(object))
        return new TreeViewAccessible(static_cast<TreeView *>(object));
    return nullptr;
}

} // namespace

TreeViewAccessible::TreeViewAccessible(TreeView *tree)
    : QAccessibleWidget(tree, QAccessible::Tree)
{
    // the entries shown change with every node added, removed or opened
    const auto stale = [this] { m_stale = true; };
    TreeNodes *nodes = tree->Nodes();
    m_connections << QObject::connect(nodes, &QAbstractItemModel::rowsInserted, tree, stale)
                  << QObject::connect(nodes, &QAbstractItemModel::rowsRemoved, tree, stale)
                  << QObject::connect(nodes, &QAbstractItemModel::rowsMoved, tree, stale)
                  << QObject::connect(nodes, &QAbstractItemModel::modelReset, tree, stale)
                  << QObject::connect(nodes, &QAbstractItemModel::layoutChanged, tree, stale)
                  << QObject::connect(nodes, &TreeNodes::nodeExpanded, tree, stale)
                  << QObject::connect(nodes, &TreeNodes::nodeCollapsed, tree, stale);
}

TreeViewAccessible::~TreeViewAccessible()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    for (const QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
}

TreeView *TreeViewAccessible::tree() const
{
    return static_cast<TreeView *>(widget());
}

QString TreeViewAccessible::levelText(int level)
{
    return QStringLiteral("Ebene %1").arg(level);
}

const std::vector<TreeNode *> &TreeViewAccessible::shown() const
{
    if (!m_stale)
        return m_shown;
    m_stale = false;
    m_shown.clear();
    m_rowOf.clear();
    // depth first, children only below an open node: the order the rows are drawn in
    TreeNodes *nodes = tree()->Nodes();
    std::vector<TreeNode *> todo;
    for (int row = nodes->rowCount() - 1; row >= 0; --row)
        todo.push_back(TreeNodes::nodeOf(nodes->index(row, 0)));
    while (!todo.empty()) {
        TreeNode *node = todo.back();
        todo.pop_back();
        if (!node)
            continue;
        m_rowOf.insert(node, int(m_shown.size()));
        m_shown.push_back(node);
        if (node->isExpanded())
            todo.insert(todo.end(), node->childNodes().rbegin(), node->childNodes().rend());
    }
    // interfaces of entries no longer shown (or gone) are given up
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (!m_rowOf.contains(it.key())) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    return m_shown;
}

int TreeViewAccessible::row(const TreeNode *node) const
{
    shown();
    return m_rowOf.value(node, -1);
}

TreeNode *TreeViewAccessible::nodeAt(int row) const
{
    const std::vector<TreeNode *> &rows = shown();
    return row >= 0 && row < int(rows.size()) ? rows[size_t(row)] : nullptr;
}

int TreeViewAccessible::childCount() const
{
    return int(shown().size());
}

QAccessibleInterface *TreeViewAccessible::child(int index) const
{
    const TreeNode *node = nodeAt(index);
    if (!node)
        return nullptr;
    if (const QAccessible::Id id = m_items.value(node)) {
        auto *cached = static_cast<TreeItemAccessible *>(QAccessible::accessibleInterface(id));
        if (cached && cached->node() == node)
            return cached;
        // a node removed and another made at its address
        QAccessible::deleteAccessibleInterface(id);
        m_items.remove(node);
    }
    auto *item = new TreeItemAccessible(tree(), node);
    m_items.insert(node, QAccessible::registerAccessibleInterface(item));
    return item;
}

int TreeViewAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || child->role() != QAccessible::TreeItem || child->parent() != this)
        return -1;
    const TreeNode *node = static_cast<const TreeItemAccessible *>(child)->node();
    if (!node || QAccessible::accessibleInterface(m_items.value(node)) != child)
        return -1;
    return row(node);
}

QAccessibleInterface *TreeViewAccessible::childAt(int x, int y) const
{
    const QPoint pos = tree()->viewport()->mapFromGlobal(QPoint(x, y));
    const int at = row(tree()->nodeAt(pos));
    return at >= 0 ? child(at) : nullptr;
}

QAccessibleInterface *TreeViewAccessible::focusChild() const
{
    if (!tree()->hasFocus())
        return nullptr;
    const int at = row(TreeNodes::nodeOf(tree()->currentIndex()));
    return at >= 0 ? child(at) : nullptr;
}

void installTreeViewAccessible()
{
    QAccessible::installFactory(treeFactory); // Qt keeps each factory once, however often it is given
}

namespace {

TreeViewAccessible *treeInterface(TreeView *tree)
{
    if (!QAccessible::isActive() || !tree->isVisible())
        return nullptr;
    return dynamic_cast<TreeViewAccessible *>(QAccessible::queryAccessibleInterface(tree));
}

} // namespace

void announceTreeFocus(TreeView *tree)
{
    TreeViewAccessible *iface = treeInterface(tree);
    if (!iface || !tree->hasFocus())
        return;
    const int row = iface->row(TreeNodes::nodeOf(tree->currentIndex()));
    if (row < 0)
        return;
    QAccessibleEvent event(tree, QAccessible::Focus);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}

void announceTreeSelection(TreeView *tree, const TreeNode *node, bool selected)
{
    TreeViewAccessible *iface = treeInterface(tree);
    const int row = iface ? iface->row(node) : -1;
    if (row < 0)
        return;
    QAccessibleEvent event(tree, selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}

void announceTreeExpansion(TreeView *tree, const TreeNode *node)
{
    TreeViewAccessible *iface = treeInterface(tree);
    if (!iface)
        return;
    iface->invalidate();
    const int row = iface->row(node);
    if (row < 0)
        return;
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(tree, changed);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
    // Qt's AT-SPI bridge passes on no expanded state: it is told to the screen reader here
    if (QAccessibleInterface *item = iface->child(row))
        noticeExpandedState(QAccessible::uniqueId(item), node->isExpanded());
}
