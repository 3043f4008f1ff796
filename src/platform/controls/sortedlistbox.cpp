// SPDX-License-Identifier: MIT
#include "sortedlistbox.h"

SortedListBox::SortedListBox(QWidget *parent)
    : QWidget(parent)
{
    QWidget::setVisible(false);
}

SortedListBox::~SortedListBox() = default;

void SortedListBox::setVisible(bool)
{
    QWidget::setVisible(false);
}
