// SPDX-License-Identifier: MIT
#include "useractions.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

void doubleClick(QWidget *widget, const QPoint &pos, Qt::MouseButton button)
{
    QTest::mousePress(widget, button, {}, pos);
    QTest::mouseRelease(widget, button, {}, pos);
    QTest::mouseDClick(widget, button, {}, pos);
    QTest::mouseRelease(widget, button, {}, pos);
}

void chooseFromList(QComboBox *box, int index)
{
    openList(box);
    takeFromOpenList(box, index);
}

void openList(QComboBox *box)
{
    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
}

void takeFromOpenList(QComboBox *box, int index)
{
    box->view()->setCurrentIndex(box->model()->index(index, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    QTRY_VERIFY(!box->view()->isVisible());
}
