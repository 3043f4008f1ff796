// SPDX-License-Identifier: MIT
#include "optionbuttonarray.h"
#include "tabstopwindow.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// A window with a line edit before and after one array of four option buttons in a panel, laid out
// two by two as the Style panel is.
class TstOptionButtonArray : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TabStopWindow> m_window;
    OptionButtonArray *m_array = nullptr;

    static QWidget *focused() { return TabStopWindow::focused(); }

private Q_SLOTS:
    void init();
    void cleanup();

    void tabLandsOnTheSelectedButtonOnly_data();
    void tabLandsOnTheSelectedButtonOnly();
    void arrowsChooseTheNextButtonRoundTheEnd_data();
    void arrowsChooseTheNextButtonRoundTheEnd();
    void arrowsSkipHiddenAndDisabledButtons();
    void spaceChoosesTheFocusedButtonAgain();
};

void TstOptionButtonArray::init()
{
    m_window = std::make_unique<TabStopWindow>();
    QWidget *panel = m_window->panel;
    panel->setMinimumSize(280, 100);
    m_array = new OptionButtonArray(QStringLiteral("Option1"), panel);
    for (int i = 0; i < 4; ++i) {
        QRadioButton *button = m_array->add(QStringLiteral("Wert %1").arg(i), panel);
        button->setGeometry(10 + (i / 2) * 120, 10 + (i % 2) * 30, 110, 24);
    }
    m_array->setValue(2);
    QVERIFY(m_window->show());
}

void TstOptionButtonArray::cleanup()
{
    m_window.reset();
}

void TstOptionButtonArray::tabLandsOnTheSelectedButtonOnly_data()
{
    QTest::addColumn<int>("selected"); // 0 is chosen with the mouse, the others by code
    QTest::newRow("selected at start") << 2;
    QTest::newRow("selected by code later") << 3;
    QTest::newRow("selected by a click") << 0;
}

void TstOptionButtonArray::tabLandsOnTheSelectedButtonOnly()
{
    QFETCH(int, selected);
    if (selected == 0)
        QTest::mouseClick(m_array->item(0), Qt::LeftButton, {}, QPoint(6, 12));
    else
        m_array->setValue(selected);
    m_window->before->setFocus();
    QTRY_COMPARE(focused(), m_window->before);
    QTest::keyClick(m_window->before, Qt::Key_Tab);
    QTRY_COMPARE(focused(), m_array->item(selected));
    // one tab stop for the whole group, in both directions
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTRY_COMPARE(focused(), m_window->after);
    QTest::keyClick(m_window->after, Qt::Key_Backtab);
    QTRY_COMPARE(focused(), m_array->item(selected));
}

void TstOptionButtonArray::arrowsChooseTheNextButtonRoundTheEnd_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("chosen"); // three presses from button 2
    QTest::newRow("Down") << int(Qt::Key_Down) << QList<int> { 3, 0, 1 };
    QTest::newRow("Right") << int(Qt::Key_Right) << QList<int> { 3, 0, 1 };
    QTest::newRow("Up") << int(Qt::Key_Up) << QList<int> { 1, 0, 3 };
    QTest::newRow("Left") << int(Qt::Key_Left) << QList<int> { 1, 0, 3 };
}

void TstOptionButtonArray::arrowsChooseTheNextButtonRoundTheEnd()
{
    QFETCH(int, key);
    QFETCH(QList<int>, chosen);
    QSignalSpy clicks(m_array, &OptionButtonArray::Click);
    m_array->item(2)->setFocus();
    QTRY_COMPARE(focused(), m_array->item(2));
    QList<int> seen;
    for (int press = 0; press < chosen.size(); ++press) {
        QTest::keyClick(focused(), Qt::Key(key));
        seen << m_array->value();
        // the focused button is the chosen one, the only tab stop, and its Click was raised once
        QCOMPARE(focused(), m_array->item(m_array->value()));
        QCOMPARE(m_array->item(m_array->value())->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(clicks.count(), press + 1);
        QCOMPARE(clicks.last().at(0).toInt(), m_array->value());
    }
    QCOMPARE(seen, chosen);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(m_array->item(i)->isChecked(), i == chosen.last());
}

void TstOptionButtonArray::arrowsSkipHiddenAndDisabledButtons()
{
    m_array->item(3)->setEnabled(false);
    m_array->item(0)->hide();
    m_array->item(2)->setFocus();
    QTRY_COMPARE(focused(), m_array->item(2));
    QTest::keyClick(focused(), Qt::Key_Down);
    QCOMPARE(m_array->value(), 1);
    QTest::keyClick(focused(), Qt::Key_Down);
    QCOMPARE(m_array->value(), 2);
}

void TstOptionButtonArray::spaceChoosesTheFocusedButtonAgain()
{
    QSignalSpy clicks(m_array, &OptionButtonArray::Click);
    m_array->item(2)->setFocus();
    QTRY_COMPARE(focused(), m_array->item(2));
    QTest::keyClick(focused(), Qt::Key_Space);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 2);
    QCOMPARE(m_array->value(), 2);
}

QTEST_MAIN(TstOptionButtonArray)
#include "tst_optionbuttonarray.moc"
