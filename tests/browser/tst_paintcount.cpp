// SPDX-License-Identifier: MIT
#include "browserwindowfixture.h"
#include "putoffwork.h"

using namespace dorvane;

// The window is drawn once per click: by the redraw lock as the handler ends, at once, and by
// nothing after it.
class TstPaintCount : public QObject, public BrowserWindowFixture {
    Q_OBJECT

private slots:
    void cleanup() { closeWindow(); }
    void clickPaintsListAndTreeOnce_data();
    void clickPaintsListAndTreeOnce();
};

void TstPaintCount::clickPaintsListAndTreeOnce_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("dirs");
    QTest::addColumn<bool>("clickedBefore");
    const char *const views[] = { "large icons", "small icons", "list", "report" };
    for (int view = ListView::lvwIcon; view <= ListView::lvwReport; ++view) {
        // a list longer than the view shows its scroll bar; the first click adds and selects a child
        QTest::addRow("%s, first click, children added, a scroll bar shows", views[view])
            << view << 300 << 5 << false;
        QTest::addRow("%s, first click, few files, no subdirectory", views[view]) << view << 3 << 0 << false;
        QTest::addRow("%s, second click, the children there already", views[view])
            << view << 300 << 5 << true;
        // more children than the tree has rows: the tree shows its scroll bar too
        QTest::addRow("%s, first click, both scroll bars show", views[view]) << view << 300 << 60 << false;
    }
}

void TstPaintCount::clickPaintsListAndTreeOnce()
{
    QFETCH(int, view);
    QFETCH(int, files);
    QFETCH(int, dirs);
    QFETCH(bool, clickedBefore);
    ScratchTree &drive = newDrive();
    QVERIFY(drive.dir("d"));
    QVERIFY(drive.files("d/f", files));
    QVERIFY(drive.dirs("d/s", dirs));
    openWindow();
    clickToolbarButton(view + 1);
    QCOMPARE(m_form->ListView1->view(), view);
    TreeNode *dir = nodeWithText(QStringLiteral("D"));
    QVERIFY(dir);
    showNode(dir);
    if (clickedBefore) {
        clickNode(dir);
        QCOMPARE(dir->children(), dirs);
    }
    waitForPutOffWork();

    const PaintWatcher list(m_form->ListView1->currentView()->viewport());
    const PaintWatcher treeRows(tree()->viewport());
    clickNode(dir);
    // the handler has returned: its list is there and already drawn
    QCOMPARE(m_form->ListView1->listItems()->count(), files);
    QCOMPARE(list.paints, 1);
    QCOMPARE(treeRows.paints, 1);
    waitForPutOffWork();
    QCOMPARE(list.paints, 1);
    QCOMPARE(treeRows.paints, 1);
}

QTEST_MAIN(TstPaintCount)
#include "tst_paintcount.moc"
