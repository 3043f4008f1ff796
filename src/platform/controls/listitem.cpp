// SPDX-License-Identifier: MIT
#include "listitem.h"

#include "listitems.h"
#include "paths.h"

ListItem::ListItem(
    ListItems *owner, int index, const QString &text, const QString &iconKey, const QString &smallIconKey)
    : m_owner(owner)
    , m_index(index)
    , m_text(text)
    , m_iconKey(iconKey)
    , m_smallIconKey(smallIconKey)
{
}

ListItem::ListItem(ListItems *owner, int index, ListItemData &&data, const QByteArray &directory)
    : m_owner(owner)
    , m_index(index)
    , m_text(std::move(data.text))
    , m_iconKey(std::move(data.iconKey))
    , m_smallIconKey(std::move(data.smallIconKey))
    , m_subItems { std::move(data.subItems[0]), std::move(data.subItems[1]) }
    , m_path(std::move(data.path))
    , m_directory(directory)
{
}

QByteArray ListItem::path() const
{
    return m_directory.isEmpty() ? m_path : joinPath(m_directory, m_path);
}

void ListItem::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    m_owner->itemChanged(this, 0);
}

QString ListItem::subItem(int i) const
{
    return i == 1 || i == 2 ? m_subItems[i - 1] : QString();
}

void ListItem::setSubItem(int i, const QString &text)
{
    if ((i != 1 && i != 2) || m_subItems[i - 1] == text)
        return;
    m_subItems[i - 1] = text;
    m_owner->itemChanged(this, i);
}
