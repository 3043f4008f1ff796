// SPDX-License-Identifier: MIT
#pragma once

#include "sortednamelist.h"

#include <QWidget>

// A list box with Sorted set, used only to put names in order: it is never shown. The items and their
// order are those of the sorted name list it is; the widget adds only that it stays hidden.
class SortedListBox : public QWidget, public SortedNameList {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SortedListBox)

public:
    explicit SortedListBox(QWidget *parent = nullptr);
    ~SortedListBox() override;

    // Stays hidden whatever a parent or caller asks.
    void setVisible(bool visible) override;
};
