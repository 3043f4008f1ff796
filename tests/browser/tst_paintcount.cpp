// SPDX-License-Identifier: MIT
#include "browserwindowfixture.h"

#include <QTimer>

using namespace dorvane;

namespace {

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *watched)
    {
        watched->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Returns once the event loop has turned several times with nothing else to do first: the views'
// put-off work (zero timers, queued calls) has run by then, and any paint it asked for has happened.
void waitForIdle()
{
    int turns = 0;
    std::function<void()> turn = [&] {
        if (++turns < 5)
            QTimer::singleShot(0, turn);
    };
    QTimer::singleShot(0, turn);
    QTRY_COMPARE(turns, 5);
}

} // namespace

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
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("dirs");
    QTest::addColumn<bool>("clickedBefore");
    // a list longer than the view shows its scroll bar; the first click adds and selects a child
    QTest::newRow("first click, children added, a scroll bar shows") << 300 << 5 << false;
    QTest::newRow("first click, few files, no subdirectory") << 3 << 0 << false;
    QTest::newRow("second click, the children there already") << 300 << 5 << true;
}

void TstPaintCount::clickPaintsListAndTreeOnce()
{
    QFETCH(int, files);
    QFETCH(int, dirs);
    QFETCH(bool, clickedBefore);
    ScratchTree &drive = newDrive();
    QVERIFY(drive.dir("d"));
    QVERIFY(drive.files("d/f", files));
    QVERIFY(drive.dirs("d/s", dirs));
    openWindow();
    TreeNode *dir = nodeWithText(QStringLiteral("D"));
    QVERIFY(dir);
    showNode(dir);
    if (clickedBefore) {
        clickNode(dir);
        QCOMPARE(dir->children(), dirs);
    }
    waitForIdle();

    const PaintCounter list(m_form->ListView1->currentView()->viewport());
    const PaintCounter treeRows(tree()->viewport());
    clickNode(dir);
    // the handler has returned: its list is there and already drawn
    QCOMPARE(m_form->ListView1->listItems()->count(), files);
    QCOMPARE(list.paints, 1);
    QCOMPARE(treeRows.paints, 1);
    waitForIdle();
    QCOMPARE(list.paints, 1);
    QCOMPARE(treeRows.paints, 1);
}

QTEST_MAIN(TstPaintCount)
#include "tst_paintcount.moc"
