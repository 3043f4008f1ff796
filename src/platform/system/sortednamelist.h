// SPDX-License-Identifier: MIT
#pragma once

#include "namesortkey.h"

#include <QByteArray>
#include <QCollator>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// Labels kept in sorted order, each with the exact name bytes it stands for, so that two labels that
// compare equal never lose track of their names. Order: the user's collation, case-insensitive,
// numbers by value (file2 before file10), ties broken by the exact bytes, so the order is total and
// repeatable whatever order the items came in.
class SortedNameList {
public:
    SortedNameList();
    Q_DISABLE_COPY_MOVE(SortedNameList)

    // Inserts the item at its sorted place (after items that compare equal in every respect).
    void addItem(const QString &label, const QByteArray &name = {});
    // The same with the label's key made beforehand by sortKey() of a list (every list sorts by the
    // same collation), so that a label put in order twice has its key made once.
    void addItem(const QString &label, const QByteArray &name, const NameSortKey &key);
    // The key the label sorts by here.
    NameSortKey sortKey(const QString &label) const { return NameSortKey(m_collator, label); }
    // The label at the 0-based position; "" past the last item (or before the first).
    QString list(int index) const;
    // The exact name at the position; empty past the last item.
    QByteArray itemName(int index) const;
    // The key the item at the position sorts by; none past the last item.
    std::optional<NameSortKey> itemKey(int index) const;
    int listCount() const { return int(m_items.size()); }
    void clear();

    // The collation the list sorts by; the same in every instance.
    static QCollator collator();

private:
    struct Item {
        QString label;
        QByteArray name;
        NameSortKey key;
    };
    static bool less(const Item &a, const Item &b);
    const Item *itemAt(int index) const;

    QCollator m_collator;
    // A pass adds every name, then reads them: the items are kept in one array, put in order once, at
    // the first read after an addition. Items equal in every respect cannot be told apart, so their
    // order among themselves does not matter.
    mutable std::vector<Item> m_items;
    mutable bool m_sorted = true;
};
