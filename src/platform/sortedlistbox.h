// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QCollator>
#include <QCollatorSortKey>
#include <QString>
#include <QWidget>

#include <vector>

// A list box with Sorted set, used only to put names in order: it is never shown. Every item is a
// label with the exact name bytes it stands for, so two labels that compare equal never lose track of
// their names. Order: the system locale's collation, case-insensitive, numbers by value (file2 before
// file10), ties broken by the exact bytes, so the order is total and repeatable.
class SortedListBox : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SortedListBox)

public:
    explicit SortedListBox(QWidget *parent = nullptr);
    ~SortedListBox() override;

    // Inserts the item at its sorted place (after items that compare equal in every respect).
    void addItem(const QString &label, const QByteArray &name = {});
    // The label at the 0-based position; "" past the last item (or before the first).
    QString list(int index) const;
    // The exact name at the position; empty past the last item.
    QByteArray itemName(int index) const;
    int listCount() const { return int(m_items.size()); }
    void clear();

    // The collation the list sorts by; the same in every instance.
    static QCollator collator();

private:
    struct Item {
        QString label;
        QByteArray name;
        QCollatorSortKey key;
    };
    static bool lessThan(const Item &a, const Item &b);

    QCollator m_collator;
    std::vector<Item> m_items;
};
