// SPDX-License-Identifier: MIT
#include "accessiblelabel.h"

#include <QLabel>

QLabel *setAccessibleLabel(QWidget *control, const QString &text)
{
    control->setAccessibleName(text);
    QWidget *parent = control->parentWidget();
    if (!parent)
        return nullptr;
    // the relation is looked for among the control's siblings
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(control);
    label->setVisible(false);
    return label;
}
