// SPDX-License-Identifier: MIT
#pragma once

#include "columnheaders.h"
#include "listitems.h"

#include <QPersistentModelIndex>
#include <QStackedWidget>

class ImageList;
class QAbstractItemView;
class QListView;
class QTreeView;

// List view with the four classic views over one item collection: 0 large icons (32-pixel picture,
// text below in at most two lines broken at word boundaries first, on a grid), 1 small icons (16-pixel
// picture, text beside, in rows left to right on a grid of equal columns), 2 list (small-icon items in
// columns as wide as the longest name, top to bottom), 3 report (a row per item under the column
// headers). The tooltip of an item holds its whole name, however short its label.
// Switching the view keeps the items, their order, the selection and the current item.
// Screen readers see one list item per item in every view (a report row reads its name, then each
// other column with its header); the list takes the accessible name given to this widget.
class ListView : public QStackedWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListView)
    Q_PROPERTY(int View READ view WRITE setView NOTIFY viewChanged)

public:
    enum { lvwIcon = 0, lvwSmallIcon = 1, lvwList = 2, lvwReport = 3 };

    explicit ListView(QWidget *parent = nullptr);
    ~ListView() override;

    ListItems *listItems() const { return m_items; }
    ColumnHeaders *columnHeaders() const { return m_headers; }

    void setIcons(ImageList *icons); // large icons, drawn in view 0
    void setSmallIcons(ImageList *smallIcons); // views 1 to 3

    int view() const { return m_view; }
    void setView(int view); // values outside 0..3 are ignored

    // The selected item, or nullptr when none is selected.
    ListItem *selectedItem() const;
    // Selects the item and makes it current (nullptr clears the selection); raises no DblClick.
    void setSelectedItem(ListItem *item);

    // The view widget in force and the item at a point of its viewport (nullptr on empty space).
    QAbstractItemView *currentView() const;
    ListItem *itemAt(const QPoint &viewportPos) const;
    // The item's rectangle in the current view's viewport (empty when it is not laid out).
    QRect itemRect(const ListItem *item) const;
    // The item the last DblClick was raised for: the one under the pointer at the double-click
    // (nullptr on empty space), or the selected item for Return and Enter. nullptr once the items
    // are cleared.
    ListItem *dblClickItem() const;

Q_SIGNALS:
    // A left double-click anywhere in the view's area (after the first click selected what is under
    // it), and Return or Enter while an item is selected.
    void DblClick();
    void viewChanged(int view);

private:
    class IconsView;
    class ReportView;
    friend class IconsView;
    friend class ReportView;
    template <typename> friend class OpeningView;

    void raiseDblClick(const QModelIndex &index);
    void applyView();
    void applyColumn(int index);
    void widenGridFor(int first, int last);
    void updateGrid();

    ColumnHeaders *m_headers;
    ListItems *m_items;
    IconsView *m_iconsView;
    ReportView *m_reportView;
    QPersistentModelIndex m_dblClickIndex;
    int m_view = lvwIcon;
    int m_widestText = 0; // pixels, over all items; sets the column width of view 2
    bool m_widestStale = false; // items came or changed outside view 2 and are not measured yet
};
