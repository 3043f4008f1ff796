// SPDX-License-Identifier: MIT
#pragma once

#include "form1.h"

#include "scripteddialogs.h"
#include "topicdata.h"
#include "treenodes.h"
#include "treeview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QTest>

#include <memory>

// The tutorial window as its tests open it: a new window with dialogs that the test scripts, shown on
// the screen; with the look-ups and the user's actions the tests share. A test class derives from it
// beside QObject.
class TutorialWindowFixture {
protected:
    // What visiblePanel() says when no panel, or more than one, is shown.
    static constexpr int noPanel = -1;
    static constexpr int severalPanels = -2;

    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<quillet::Form1> m_form;

    // A new window with new dialogs, shown and exposed.
    void openWindow()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_form = std::make_unique<quillet::Form1>(m_dialogs.get());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    // The window goes before the dialogs it uses.
    void closeWindow()
    {
        m_form.reset();
        m_dialogs.reset();
    }

    TreeNode *node(const QString &key) const { return m_form->TreeView1->Nodes()->item(key); }
    static bool isSubEntry(const TreeNode *node)
    {
        return node->tagIs(QString::fromUtf8(quillet::subEntryTag));
    }
    // The one panel shown, noPanel or severalPanels.
    int visiblePanel() const
    {
        int found = noPanel;
        for (int i = m_form->Frame1.lBound(); i <= m_form->Frame1.uBound(); ++i) {
            if (m_form->Frame1.item(i)->isVisible())
                found = found == noPanel ? i : severalPanels;
        }
        return found;
    }
    QStringList keysInIndexOrder() const
    {
        QStringList keys;
        TreeNodes *nodes = m_form->TreeView1->Nodes();
        for (int i = 1; i <= nodes->count(); ++i)
            keys.append(nodes->item(i)->key());
        return keys;
    }

    // The user's actions.
    // Clicks the node's label with the mouse, opening its ancestors first as a user would.
    void clickNode(const QString &key)
    {
        TreeNode *target = node(key);
        QVERIFY2(target, qPrintable(key));
        for (TreeNode *p = target->parent(); p; p = p->parent())
            p->setExpanded(true);
        TreeView *tree = m_form->TreeView1;
        tree->scrollTo(tree->Nodes()->indexOf(target));
        const QRect rect = tree->labelRect(target);
        QVERIFY2(!rect.isEmpty(), qPrintable(key));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Clicks the button where the mark of an option button is, left of its caption.
    static void clickButton(QAbstractButton *button)
    {
        constexpr int markX = 8;
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(markX, button->height() / 2));
    }
    // A key pressed on whatever has the keyboard focus, as the user presses it.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key, modifiers);
    }
};
