// SPDX-License-Identifier: MIT
#include "redrawlock.h"

#include "putoffwork.h"

#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>

#include <memory>

namespace {

// Counts the paint events it receives.
class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

// A shown window with one child: which lock turns drawing off, which one turns it back on, and that
// the window is drawn again the moment drawing is back.
class TstRedrawLock : public QObject {
    Q_OBJECT

public:
    enum Inner { NoInner, SameWidget, Child };
    Q_ENUM(Inner)

private:
    std::unique_ptr<PaintCounter> m_window;
    PaintCounter *m_child = nullptr;

private Q_SLOTS:
    void init();
    void cleanup();

    void outerLockAloneTurnsDrawingBackOn_data();
    void outerLockAloneTurnsDrawingBackOn();
    void lockOnAWidgetThatDrawsNothingLeavesItSo();
    void widgetGoneDuringTheLock();
    void listThatNeedsBothScrollBarsIsDrawnOnce();
};

void TstRedrawLock::init()
{
    m_window = std::make_unique<PaintCounter>();
    m_window->resize(200, 100);
    m_child = new PaintCounter(m_window.get());
    m_child->setGeometry(10, 10, 50, 50);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_VERIFY(m_window->paints > 0);
}

void TstRedrawLock::cleanup()
{
    m_window.reset();
    m_child = nullptr;
}

void TstRedrawLock::outerLockAloneTurnsDrawingBackOn_data()
{
    QTest::addColumn<Inner>("inner");
    QTest::newRow("one lock") << NoInner;
    QTest::newRow("a second lock on the same widget") << SameWidget;
    QTest::newRow("a lock on a child") << Child;
}

void TstRedrawLock::outerLockAloneTurnsDrawingBackOn()
{
    QFETCH(Inner, inner);
    {
        const RedrawLock outer(m_window.get());
        QVERIFY(!m_window->updatesEnabled());
        QVERIFY(!m_child->updatesEnabled()); // the children with it
        if (inner != NoInner) {
            {
                const RedrawLock second(inner == Child ? static_cast<QWidget *>(m_child) : m_window.get());
            }
            // the inner lock ended; the outer one still holds
            QVERIFY(!m_window->updatesEnabled());
            QVERIFY(!m_child->updatesEnabled());
        }
        m_window->paints = 0;
        m_window->update();
        QCoreApplication::processEvents();
        QCOMPARE(m_window->paints, 0);
    }
    QVERIFY(m_window->updatesEnabled());
    QVERIFY(m_child->updatesEnabled());
    // drawn at once, before the event loop runs again
    QVERIFY(m_window->paints > 0);
}

void TstRedrawLock::lockOnAWidgetThatDrawsNothingLeavesItSo()
{
    // drawing turned off by someone else: the lock neither owns nor ends it
    m_window->setUpdatesEnabled(false);
    m_window->paints = 0;
    {
        const RedrawLock lock(m_window.get());
    }
    QVERIFY(!m_window->updatesEnabled());
    QCOMPARE(m_window->paints, 0);
    m_window->setUpdatesEnabled(true);

    // the same for a child whose own drawing is off, while its window draws
    m_child->setUpdatesEnabled(false);
    {
        const RedrawLock lock(m_child);
    }
    QVERIFY(!m_child->updatesEnabled());
    QVERIFY(m_window->updatesEnabled());
}

void TstRedrawLock::widgetGoneDuringTheLock()
{
    {
        const RedrawLock lock(m_child);
        QVERIFY(!m_child->updatesEnabled());
        delete m_child;
        m_child = nullptr;
    }
    QVERIFY(m_window->updatesEnabled());
    const RedrawLock none(nullptr);
}

// Filled under the lock, a list of one column of cells needs its vertical scroll bar, and only once
// that has narrowed it the horizontal one as well: the one paint as the lock ends shows both, and
// nothing draws the list again.
void TstRedrawLock::listThatNeedsBothScrollBarsIsDrawnOnce()
{
    constexpr int cellWidth = 100;
    QWidget window;
    auto *list = new QListView(&window);
    list->setViewMode(QListView::IconMode);
    list->setMovement(QListView::Static);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setGridSize(QSize(cellWidth, 40));
    // a cell fits beside no scroll bar, not beside one
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setGeometry(10, 10, cellWidth + 2 * list->frameWidth() + bar / 2, 200);
    window.resize(list->width() + 20, 220);
    QStandardItemModel model;
    list->setModel(&model);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitForPutOffWork();

    const PaintWatcher rows(list->viewport());
    {
        const RedrawLock lock(&window);
        for (int i = 0; i < 30; ++i)
            model.appendRow(new QStandardItem(QString::number(i)));
    }
    QVERIFY(list->verticalScrollBar()->isVisible());
    QVERIFY(list->horizontalScrollBar()->isVisible());
    QCOMPARE(rows.paints, 1);
    waitForPutOffWork();
    QCOMPARE(rows.paints, 1);
}

QTEST_MAIN(TstRedrawLock)
#include "tst_redrawlock.moc"
