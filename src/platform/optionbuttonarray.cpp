// SPDX-License-Identifier: MIT
#include "optionbuttonarray.h"

OptionButtonArray::OptionButtonArray(const QString &name, QObject *parent)
    : QObject(parent)
    , m_buttons(name)
{
    m_group.setExclusive(true);
    // clicked, not toggled: choosing the selected button again is still a Click, code changes are not
    connect(&m_group, &QButtonGroup::idClicked, this, &OptionButtonArray::Click);
}

QRadioButton *OptionButtonArray::add(const QString &caption, QWidget *panel)
{
    auto *button = new QRadioButton(caption, panel);
    m_buttons.add(button);
    m_group.addButton(button, m_buttons.uBound());
    return button;
}

void OptionButtonArray::setValue(int index)
{
    if (QRadioButton *button = item(index))
        button->setChecked(true);
}
