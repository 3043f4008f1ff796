// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QAbstractItemView;

// An item view as a screen reader should count it: a list with one item per row of the model, not
// one per cell. In the icon views a row reads as its name; in a report view (Columns) as its name
// followed by each further non-empty column with its header ("b.txt, Datum: 01.02.2024, Größe: 10").
// Without an accessible name of its own the view takes the one of nameSource (the control it is part
// of). Focus and selection events of the view must name the row as their child.
class ItemRowsAccessible : public QAccessibleWidget {
public:
    enum Reading { NameOnly, Columns };

    ItemRowsAccessible(QAbstractItemView *view, QWidget *nameSource, Reading reading);
    ~ItemRowsAccessible() override;

    QAbstractItemView *view() const;
    Reading reading() const { return m_reading; }

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    QWidget *m_nameSource;
    Reading m_reading;
    mutable QHash<int, QAccessible::Id> m_rows;
};
