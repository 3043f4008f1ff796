// SPDX-License-Identifier: MIT
#include "form1.h"

#include "browserwindowfixture.h"
#include "drivelistbox.h"

#include <QApplication>

using namespace dorvane;

// The drive, as the window sees it:
//   liesmich.txt
//   Docs/   brief.txt, notiz.txt, Sub/ (holds x.txt)
//   Zeta/
class TstBrowserKeyboard : public QObject, public BrowserWindowFixture {
    Q_OBJECT

private:
    static QWidget *focused() { return QApplication::focusWidget(); }
    static void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QVERIFY(focused());
        QTest::keyClick(focused(), Qt::Key(key), modifiers);
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void everyFunctionByKeyboardAlone();
};

void TstBrowserKeyboard::init()
{
    ScratchTree &t = newDrive();
    QVERIFY(t.isValid());
    QVERIFY(t.file("liesmich.txt"));
    QVERIFY(t.dir("Docs"));
    QVERIFY(t.file("Docs/brief.txt", 10));
    QVERIFY(t.file("Docs/notiz.txt", 20));
    QVERIFY(t.dir("Docs/Sub"));
    QVERIFY(t.file("Docs/Sub/x.txt"));
    QVERIFY(t.dir("Zeta"));
    openWindow();
}

void TstBrowserKeyboard::cleanup()
{
    closeWindow();
}

void TstBrowserKeyboard::everyFunctionByKeyboardAlone()
{
    Form1 &f = *m_form;
    TreeView *tree = f.TreeView1;
    TreeNode *drive = tree->Nodes()->item(1);
    QVERIFY(drive);
    QTRY_COMPARE(focused(), static_cast<QWidget *>(tree));

    // the drive: the first arrow selects it, Right opens it
    press(Qt::Key_Down);
    QTRY_COMPARE(tree->selectedItem(), drive);
    QTRY_COMPARE(listTexts(), QStringList { "liesmich.txt" });
    press(Qt::Key_Right);
    QVERIFY(drive->isExpanded());

    // a directory: Down lists its files and adds its subdirectory, which the handler selects
    TreeNode *docs = nodeWithText("DOCS");
    QVERIFY(docs);
    press(Qt::Key_Down);
    QTRY_COMPARE(listTexts(), (QStringList { "brief.txt", "notiz.txt" }));
    TreeNode *sub = nodeWithText("SUB");
    QVERIFY(sub);
    QCOMPARE(sub->parent(), docs);
    QTRY_COMPARE(tree->selectedItem(), sub);
    // back to it, closed and opened again by its keys, with its folder pictures
    press(Qt::Key_Up);
    QTRY_COMPARE(tree->selectedItem(), docs);
    press(Qt::Key_Minus);
    QVERIFY(!docs->isExpanded());
    QCOMPARE(docs->image(), QStringLiteral("geschlossen"));
    press(Qt::Key_Plus);
    QVERIFY(docs->isExpanded());
    QCOMPARE(docs->image(), QStringLiteral("offen"));
    QTRY_COMPARE(listTexts(), (QStringList { "brief.txt", "notiz.txt" }));

    // Tab: the drive list, the file list, the toolbar at the button of the view in force
    press(Qt::Key_Tab);
    QCOMPARE(focused(), static_cast<QWidget *>(f.Drive1));
    press(Qt::Key_Tab);
    QCOMPARE(focused(), f.ListView1->currentView());
    press(Qt::Key_Tab);
    Toolbar *bar = f.Toolbar1;
    QCOMPARE(focused(), bar->button(f.ListView1->view() + 1));

    // each view through the toolbar, by arrows and Space or Return
    press(Qt::Key_Home);
    QCOMPARE(focused(), bar->button(1));
    press(Qt::Key_Space);
    QTRY_COMPARE(f.ListView1->view(), int(ListView::lvwIcon));
    const std::pair<int, int> steps[] = { { Qt::Key_Return, ListView::lvwSmallIcon },
        { Qt::Key_Enter, ListView::lvwList }, { Qt::Key_Space, ListView::lvwReport } };
    for (const auto &[key, view] : steps) {
        press(Qt::Key_Down);
        QCOMPARE(focused(), bar->button(view + 1));
        press(key);
        QTRY_COMPARE(f.ListView1->view(), view);
        QCOMPARE(bar->checked(), view + 1);
    }
    // and back to small icons, where the file is opened
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    press(Qt::Key_Return);
    QTRY_COMPARE(f.ListView1->view(), int(ListView::lvwSmallIcon));

    // back into the list and open the second file with Return
    press(Qt::Key_Backtab);
    QCOMPARE(focused(), f.ListView1->currentView());
    press(Qt::Key_End);
    QCOMPARE(f.ListView1->selectedItem()->text(), QStringLiteral("notiz.txt"));
    QVERIFY(m_opener.calls.isEmpty());
    press(Qt::Key_Return);
    QTRY_COMPARE(m_opener.calls.size(), 1);
    QCOMPARE(m_opener.calls[0].path, m_drive->pathOf("Docs/notiz.txt"));
    QCOMPARE(m_opener.calls[0].directory, m_drive->pathOf("Docs"));
    QVERIFY(m_dialogs.calls.isEmpty());

    // Tab goes round: toolbar, then the tree again, which kept its node
    press(Qt::Key_Tab);
    QVERIFY(bar->isAncestorOf(focused()));
    press(Qt::Key_Tab);
    QCOMPARE(focused(), static_cast<QWidget *>(tree));
    QCOMPARE(tree->selectedItem(), docs);
}

QTEST_MAIN(TstBrowserKeyboard)
#include "tst_browserkeyboard.moc"
