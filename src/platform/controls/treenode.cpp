// SPDX-License-Identifier: MIT
#include "treenode.h"

#include "treenodes.h"

void TreeNode::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    m_owner->nodeChanged(this);
}

void TreeNode::setTag(const QString &tag)
{
    m_tag = tag;
    m_owner->nodeChanged(this);
}

void TreeNode::setImage(const QString &image)
{
    if (m_image == image)
        return;
    m_image = image;
    m_owner->nodeChanged(this);
}

void TreeNode::setBold(bool bold)
{
    if (m_bold == bold)
        return;
    m_bold = bold;
    m_owner->nodeChanged(this);
}

void TreeNode::setExpanded(bool expanded)
{
    m_owner->setNodeExpanded(this, expanded);
}

bool TreeNode::isSelected() const
{
    return m_owner->selectedItem() == this;
}

void TreeNode::setSelected(bool selected)
{
    m_owner->requestSelection(this, selected);
}

int TreeNode::index() const
{
    return m_order + 1;
}

TreeNode *TreeNode::root()
{
    TreeNode *node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node;
}

QString TreeNode::fullPath() const
{
    QString path = m_text;
    for (const TreeNode *node = m_parent; node; node = node->m_parent)
        path = node->m_text + m_owner->pathSeparator() + path;
    return path;
}

void TreeNode::setPath(const QByteArray &path)
{
    if (m_path == path)
        return;
    m_path = path;
    m_owner->nodeChanged(this);
}

bool TreeNode::isAncestorOf(const TreeNode *node) const
{
    for (const TreeNode *n = node ? node->m_parent : nullptr; n; n = n->m_parent) {
        if (n == this)
            return true;
    }
    return false;
}

int TreeNode::depth() const
{
    int depth = 0;
    for (const TreeNode *n = m_parent; n; n = n->m_parent)
        ++depth;
    return depth;
}
