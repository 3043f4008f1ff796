// SPDX-License-Identifier: MIT
#include "listitem.h"

#include "listitems.h"

ListItem::ListItem(
    ListItems *owner, int index, const QString &text, const QString &iconKey, const QString &smallIconKey)
    : m_owner(owner)
    , m_index(index)
    , m_text(text)
    , m_iconKey(iconKey)
    , m_smallIconKey(smallIconKey)
{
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
