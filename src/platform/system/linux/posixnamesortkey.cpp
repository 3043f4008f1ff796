// SPDX-License-Identifier: MIT
#include "namesortkey.h"

NameSortKey::NameSortKey(const QCollator &collator, const QString &label)
    : m_collatorKey(collator.sortKey(label))
{
}

int NameSortKey::compare(const NameSortKey &other) const
{
    return m_collatorKey.compare(other.m_collatorKey);
}
