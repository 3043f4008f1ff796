// SPDX-License-Identifier: MIT
#include "sortednamelist.h"

#include <QLocale>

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

bool SortedNameList::Less::operator()(const Item &a, const Item &b) const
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
    // multiset puts an item after the items equal to it
    m_items.insert(Item { label, name, m_collator.sortKey(label) });
    m_positionsValid = false;
}

const SortedNameList::Item *SortedNameList::itemAt(int index) const
{
    if (index < 0 || index >= listCount())
        return nullptr;
    if (!m_positionsValid) {
        m_positions.clear();
        m_positions.reserve(m_items.size());
        for (const Item &item : m_items)
            m_positions.push_back(&item);
        m_positionsValid = true;
    }
    return m_positions[size_t(index)];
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

void SortedNameList::clear()
{
    m_items.clear();
    m_positions.clear();
    m_positionsValid = true;
}
