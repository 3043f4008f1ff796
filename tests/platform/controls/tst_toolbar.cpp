// SPDX-License-Identifier: MIT
#include "accessibilityevents.h"
#include "tabstopwindow.h"
#include "toolbar.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// A window with a tab stop on either side of a four-button toolbar.
class TstToolbar : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TabStopWindow> m_window;
    Toolbar *m_bar = nullptr;

    static QWidget *focused() { return TabStopWindow::focused(); }
    void focusButton(int index);

private Q_SLOTS:
    void init();
    void cleanup();

    void tabStopsOnceAtThePressedButton();
    void arrowKeysMoveTheFocusWithoutPressing_data();
    void arrowKeysMoveTheFocusWithoutPressing();
    void tabComesBackToTheButtonLastMovedTo();
    void spaceOrReturnPressesTheFocusedButton_data();
    void spaceOrReturnPressesTheFocusedButton();
    void focusedButtonShowsAFocusFrame();
    void buttonsReachScreenReadersAsToggleButtons();
    void accessiblePressIsAClick();
    void tabIntoTheBarAnnouncesThePressedButtonLast();
    void descriptionSaysWhichButtonIsPressed_data();
    void descriptionSaysWhichButtonIsPressed();
};

void TstToolbar::init()
{
    m_window = std::make_unique<TabStopWindow>();
    m_bar = new Toolbar(m_window->panel);
    m_window->panel->layout()->addWidget(m_bar);
    QVERIFY(m_window->show());
    // the buttons are made after the line edit that follows the bar: they still stand where the bar
    // stands in the tab order
    const char *names[] = { "Eins", "Zwei", "Drei", "Vier" };
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(m_bar->addButton(QStringLiteral("b%1").arg(i), QString()), i);
        m_bar->button(i)->setAccessibleName(QString::fromLatin1(names[i - 1]));
    }
    m_bar->setChecked(2);
    QTRY_VERIFY(m_bar->button(4)->isVisible());
    m_window->before->setFocus();
    QTRY_COMPARE(focused(), m_window->before);
}

void TstToolbar::cleanup()
{
    m_window.reset();
}

void TstToolbar::focusButton(int index)
{
    m_window->before->setFocus();
    QTRY_COMPARE(focused(), m_window->before);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), m_bar->button(m_bar->tabStop()));
    while (m_bar->tabStop() != index)
        QTest::keyClick(focused(), Qt::Key_Down);
    QCOMPARE(focused(), m_bar->button(index));
}

void TstToolbar::tabStopsOnceAtThePressedButton()
{
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), m_bar->button(2));
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), m_window->after);
    QTest::keyClick(focused(), Qt::Key_Backtab);
    QCOMPARE(focused(), m_bar->button(2));
    QTest::keyClick(focused(), Qt::Key_Backtab);
    QCOMPARE(focused(), m_window->before);

    // the program pressing another button moves the tab stop along
    m_bar->setChecked(4);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), m_bar->button(4));
}

void TstToolbar::arrowKeysMoveTheFocusWithoutPressing_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("Down") << 2 << int(Qt::Key_Down) << 3;
    QTest::newRow("Right") << 2 << int(Qt::Key_Right) << 3;
    QTest::newRow("Up") << 2 << int(Qt::Key_Up) << 1;
    QTest::newRow("Left") << 2 << int(Qt::Key_Left) << 1;
    QTest::newRow("Down from the last wraps") << 4 << int(Qt::Key_Down) << 1;
    QTest::newRow("Up from the first wraps") << 1 << int(Qt::Key_Up) << 4;
    QTest::newRow("Home") << 3 << int(Qt::Key_Home) << 1;
    QTest::newRow("End") << 1 << int(Qt::Key_End) << 4;
}

void TstToolbar::arrowKeysMoveTheFocusWithoutPressing()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    focusButton(from);
    QSignalSpy clicks(m_bar, &Toolbar::ButtonClick);
    QTest::keyClick(focused(), Qt::Key(key));
    QCOMPARE(focused(), m_bar->button(to));
    QCOMPARE(m_bar->tabStop(), to);
    QCOMPARE(clicks.size(), 0);
    QCOMPARE(m_bar->checked(), 2);
}

void TstToolbar::tabComesBackToTheButtonLastMovedTo()
{
    focusButton(4);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), m_window->after);
    QTest::keyClick(focused(), Qt::Key_Backtab);
    QCOMPARE(focused(), m_bar->button(4));
    QCOMPARE(m_bar->checked(), 2);
}

void TstToolbar::spaceOrReturnPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

void TstToolbar::spaceOrReturnPressesTheFocusedButton()
{
    QFETCH(int, key);
    focusButton(3);
    QSignalSpy clicks(m_bar, &Toolbar::ButtonClick);
    QTest::keyClick(focused(), Qt::Key(key));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 3);
    QCOMPARE(m_bar->checked(), 3);
    QVERIFY(!m_bar->button(2)->isChecked());
    QCOMPARE(focused(), m_bar->button(3));
}

void TstToolbar::focusedButtonShowsAFocusFrame()
{
    QToolButton *third = m_bar->button(3);
    const QImage plain = third->grab().toImage();
    focusButton(3);
    QTRY_VERIFY(third->hasFocus());
    const QImage focused = third->grab().toImage();
    QCOMPARE(focused.size(), plain.size());
    // the dotted frame runs two pixels inside the edge, in the text colour
    const QRgb ink = third->palette().color(QPalette::WindowText).rgb();
    int dots = 0;
    for (int x = 2; x < focused.width() - 2; ++x) {
        if (focused.pixel(x, 2) == ink && plain.pixel(x, 2) != ink)
            ++dots;
    }
    QVERIFY(dots >= 4);
}

void TstToolbar::buttonsReachScreenReadersAsToggleButtons()
{
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(m_bar);
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::ToolBar);
    QCOMPARE(bar->childCount(), 4);
    const char *names[] = { "Eins", "Zwei", "Drei", "Vier" };
    for (int i = 1; i <= 4; ++i) {
        QAccessibleInterface *button = bar->child(i - 1);
        QVERIFY(button);
        QCOMPARE(button->object(), m_bar->button(i));
        // a push button that can be checked, not a check box
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QString::fromLatin1(names[i - 1]));
        QVERIFY(button->state().checkable);
        QCOMPARE(bool(button->state().checked), i == 2);
        QAccessibleActionInterface *actions = button->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
        QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    }
}

void TstToolbar::accessiblePressIsAClick()
{
    QSignalSpy clicks(m_bar, &Toolbar::ButtonClick);
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(m_bar->button(4));
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 4);
    QCOMPARE(m_bar->checked(), 4);
    QVERIFY(button->state().checked);
    QVERIFY(!QAccessible::queryAccessibleInterface(m_bar->button(2))->state().checked);

    // pressing the pressed button again is one more click and leaves it pressed, as a mouse click does
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.size(), 2);
    QCOMPARE(m_bar->checked(), 4);
}

void TstToolbar::tabIntoTheBarAnnouncesThePressedButtonLast()
{
    AccessibilityEvents heard;
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), m_bar->button(2));
    // Qt names the bar after the button it passed the focus to; the button has the last word
    QTRY_COMPARE(heard.lastFocus().object, m_bar->button(2));
    QCOMPARE(heard.lastFocus().name, QStringLiteral("Zwei"));
    QCOMPARE(heard.lastFocus().description, QStringLiteral("gedrückt"));
    QVERIFY(heard.lastFocus().state.checked);
}

void TstToolbar::descriptionSaysWhichButtonIsPressed_data()
{
    QTest::addColumn<int>("press"); // the button pressed, through the keyboard
    QTest::addColumn<QList<int>>("told"); // the buttons whose new state is told, in order
    QTest::newRow("another button") << 3 << QList<int> { 2, 3 };
    QTest::newRow("the pressed button") << 2 << QList<int> {};
}

void TstToolbar::descriptionSaysWhichButtonIsPressed()
{
    QFETCH(int, press);
    QFETCH(QList<int>, told);
    QTest::keyClick(focused(), Qt::Key_Tab);
    for (int i = m_bar->tabStop(); i < press; ++i)
        QTest::keyClick(focused(), Qt::Key_Down);
    QCOMPARE(focused(), m_bar->button(press));
    AccessibilityEvents heard;
    QTest::keyClick(focused(), Qt::Key_Space);
    QCOMPARE(m_bar->checked(), press);
    QList<int> changed;
    for (const AccessibilityEvents::Heard &event : heard.ofType(QAccessible::DescriptionChanged))
        changed.append(int(m_bar->layout()->indexOf(static_cast<QWidget *>(event.object))) + 1);
    // a click toggles the button it hits before the bar sets every button; only the end counts
    QCOMPARE(changed, told);
    for (int i = 1; i <= 4; ++i) {
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(m_bar->button(i));
        QCOMPARE(button->text(QAccessible::Description),
            i == press ? QStringLiteral("gedrückt") : QStringLiteral("nicht gedrückt"));
    }
}

QTEST_MAIN(TstToolbar)
#include "tst_toolbar.moc"
