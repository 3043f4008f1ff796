// SPDX-License-Identifier: MIT
#include "useractions.h"

#include <QTest>

void doubleClick(QWidget *widget, const QPoint &pos, Qt::MouseButton button)
{
    QTest::mousePress(widget, button, {}, pos);
    QTest::mouseRelease(widget, button, {}, pos);
    QTest::mouseDClick(widget, button, {}, pos);
    QTest::mouseRelease(widget, button, {}, pos);
}
