// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

// A window for keyboard cases: a line edit, a panel with the controls under test, and a line edit
// after them, so that Tab and Backtab have somewhere to come from and to go to. The second line edit
// is made when the window is shown, after the controls, so that it follows them in the tab order.
class TabStopWindow {
public:
    TabStopWindow()
    {
        m_layout->addWidget(before);
        m_layout->addWidget(panel, 1);
        new QVBoxLayout(panel); // for controls that go into a layout; others are placed by hand
        panel->layout()->setContentsMargins(0, 0, 0, 0);
    }

    // Adds the line edit after the controls, shows the window and makes it the active one; false
    // when it does not become active.
    bool show()
    {
        after = new QLineEdit(&window);
        m_layout->addWidget(after);
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    static QWidget *focused() { return QApplication::focusWidget(); }

    QWidget window;
    QLineEdit *const before = new QLineEdit(&window);
    QWidget *const panel = new QWidget(&window);
    QLineEdit *after = nullptr; // made by show()

private:
    QVBoxLayout *const m_layout = new QVBoxLayout(&window);
};
