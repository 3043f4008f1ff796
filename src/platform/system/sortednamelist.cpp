// SPDX-License-Identifier: MIT
#include "sortednamelist.h"

#include <QLocale>

#include <algorithm>

SortedNameList::SortedNameList()
    : m_collator(collator())
{
}

QCollator SortedNameList::collator()
{
    // the collation the user chose (LC_COLLATE), which may differ from the locale of the messages
    QLocale locale = QLocale::system().collation();
    // The C locale has no collation of its own (Qt then compares code points and reads no numbers):
    // the locale of the messages stands in for it, else the root order.
    if (locale.language() == QLocale::C)
        locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator result(locale);
    result.setCaseSensitivity(Qt::CaseInsensitive);
    result.setNumericMode(true);
    return result;
}

bool SortedNameList::less(const Item &a, const Item &b)
{
    const int order = a.key.compare(b.key);
    if (order != 0)
        return order < 0;
    if (a.name != b.name)
        return a.name < b.name;
    return a.label < b.label;
}

void SortedNameList::addItem(const QString &label, const QByteArray &name)
{
    addItem(label, name, sortKey(label));
}

void SortedNameList::addItem(const QString &label, const QByteArray &name, const NameSortKey &key)
{
    m_items.push_back(Item { label, name, key });
    m_sorted = m_items.size() < 2;
}

const SortedNameList::Item *SortedNameList::itemAt(int index) const
{
    if (index < 0 || index >= listCount())
        return nullptr;
    if (!m_sorted) {
        // names often come in the order of a list that sorted them before
        if (!std::is_sorted(m_items.begin(), m_items.end(), less))
            std::sort(m_items.begin(), m_items.end(), less);
        m_sorted = true;
    }
    return &m_items[size_t(index)];
}

QString SortedNameList::list(int index) const
{
    const Item *item = itemAt(index);
    return item ? item->label : QString();
}

QByteArray SortedNameList::itemName(int index) const
{
    const Item *item = itemAt(index);
    return item ? item->name : QByteArray();
}

std::optional<NameSortKey> SortedNameList::itemKey(int index) const
{
    const Item *item = itemAt(index);
    return item ? std::optional<NameSortKey>(item->key) : std::nullopt;
}

void SortedNameList::clear()
{
    m_items.clear();
    m_sorted = true;
}
