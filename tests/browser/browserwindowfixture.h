// SPDX-License-Identifier: MIT
#pragma once

#include "form1.h"

#include "fakedrivesource.h"
#include "listitems.h"
#include "listview.h"
#include "recordingopener.h"
#include "scratchtree.h"
#include "scripteddialogs.h"
#include "toolbar.h"
#include "treenodes.h"
#include "treeview.h"
#include "useractions.h"
#include "watchedfilesystem.h"

#include <QFile>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

// The browser window as its tests open it: on a scratch drive, through the test's own file system,
// drive list, dialogs and opener; with the look-ups and the user's actions the tests share. A test
// class derives from it beside QObject.
class BrowserWindowFixture {
public:
    // Look-ups and a double-click in any browser window.
    // The occurrence-th item (from 0) that matches, in the list's order.
    static ListItem *listItem(
        const dorvane::Form1 &form, const std::function<bool(const ListItem *)> &matches, int occurrence = 0)
    {
        ListItems *items = form.ListView1->listItems();
        for (int i = 1; i <= items->count(); ++i) {
            if (matches(items->item(i)) && occurrence-- == 0)
                return items->item(i);
        }
        return nullptr;
    }
    static ListItem *listItemWithPath(const dorvane::Form1 &form, const QByteArray &path)
    {
        return listItem(form, [&](const ListItem *item) { return item->path() == path; });
    }
    static QStringList childKeys(const TreeNode *parent) { return ofChildren(parent, &TreeNode::key); }
    static QStringList childTexts(const TreeNode *parent) { return ofChildren(parent, &TreeNode::text); }

    // A real double-click on the item, scrolled into view first.
    static void doubleClickItem(dorvane::Form1 &form, ListItem *item)
    {
        QVERIFY(item);
        ListView *list = form.ListView1;
        list->currentView()->scrollTo(list->listItems()->indexOf(item));
        QTRY_VERIFY(!list->itemRect(item).isEmpty());
        doubleClick(list->currentView()->viewport(), list->itemRect(item).center());
    }

protected:
    std::unique_ptr<ScratchTree> m_drive;
    WatchedFileSystem m_fs;
    FakeDriveSource m_drives;
    ScriptedDialogs m_dialogs;
    RecordingOpener m_opener;
    std::unique_ptr<dorvane::Form1> m_form;

    // A fresh, empty scratch drive, the only one in the drive list.
    ScratchTree &newDrive()
    {
        m_drive = std::make_unique<ScratchTree>();
        // the root's bytes as they are: the label's local encoding may not hold every character of the path
        m_drives.list = { { QFile::decodeName(m_drive->path()), QString(), m_drive->path() } };
        return *m_drive;
    }
    // The drive's root for an empty relative path, else the path below it.
    QByteArray onDrive(const QByteArray &relative) const
    {
        return relative.isEmpty() ? m_drive->path() : m_drive->pathOf(relative);
    }

    // The window on the test's file system, drives, dialogs and opener, shown and active.
    void openWindow() { openWindow({ &m_fs, &m_drives, &m_dialogs, &m_opener }); }
    void openWindow(const dorvane::Form1::Services &services)
    {
        m_form = std::make_unique<dorvane::Form1>(services);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }
    // Closes the window, removes the drive and forgets what the fakes were told and asked.
    void closeWindow()
    {
        m_form.reset();
        m_drive.reset();
        m_fs.onFirst = nullptr;
        m_fs.failFirst = false;
        m_fs.failNextCall = 0;
        m_fs.failNextFrom = 0;
        m_fs.failAttributesOf.clear();
        m_fs.failDateTimeOf.clear();
        m_fs.failLengthOf.clear();
        m_dialogs.calls.clear();
        m_opener.calls.clear();
        m_opener.result = ShellOpener::Started;
    }

    TreeView *tree() const { return m_form->TreeView1; }
    TreeNode *node(const QString &key) const { return tree()->Nodes()->item(key); }
    TreeNode *driveNode() const { return tree()->Nodes()->item(1); }
    TreeNode *nodeWithText(const QString &text) const
    {
        TreeNodes *nodes = tree()->Nodes();
        for (int i = 1; i <= nodes->count(); ++i) {
            if (nodes->item(i)->text() == text)
                return nodes->item(i);
        }
        return nullptr;
    }
    QStringList listTexts() const
    {
        QStringList texts;
        ListItems *items = m_form->ListView1->listItems();
        for (int i = 1; i <= items->count(); ++i)
            texts.append(items->item(i)->text());
        return texts;
    }
    ListItem *listItem(const QString &text, int occurrence = 0) const
    {
        return listItem(
            *m_form, [&](const ListItem *item) { return item->text() == text; }, occurrence);
    }

    // The user's actions, with the mouse.
    // Opens the node's ancestors with their plus/minus boxes, as a user would, and scrolls to it.
    void showNode(TreeNode *node)
    {
        if (TreeNode *parent = node->parent()) {
            showNode(parent);
            if (!parent->isExpanded())
                clickBox(parent);
        }
        tree()->scrollTo(tree()->Nodes()->indexOf(node));
    }
    void clickBox(TreeNode *node)
    {
        showNode(node);
        const QRect box = tree()->buttonRect(node);
        QVERIFY2(!box.isEmpty(), qPrintable(node->key()));
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, box.center());
    }
    void clickNode(TreeNode *target)
    {
        QVERIFY(target);
        showNode(target);
        const QRect label = tree()->labelRect(target);
        QVERIFY2(!label.isEmpty(), qPrintable(target->key()));
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, label.center());
    }
    void clickNode(const QString &key)
    {
        QVERIFY2(node(key), qPrintable(key));
        clickNode(node(key));
    }
    void doubleClickItem(const QString &text, int occurrence = 0)
    {
        ListItem *item = listItem(text, occurrence);
        QVERIFY2(item, qPrintable(text));
        doubleClickItem(*m_form, item);
    }
    void clickToolbarButton(int index)
    {
        QToolButton *button = m_form->Toolbar1->button(index);
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }

private:
    template <typename Field> static QStringList ofChildren(const TreeNode *parent, Field field)
    {
        QStringList values;
        for (const TreeNode *child : parent->childNodes())
            values.append(std::invoke(field, child));
        return values;
    }
};
