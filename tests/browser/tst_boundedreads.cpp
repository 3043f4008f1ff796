// SPDX-License-Identifier: MIT
#include "form1.h"

#include "browserwindowfixture.h"
#include "endlessfilesystem.h"
#include "heldfilesystem.h"
#include "parallelfilesystem.h"
#include "queuedinput.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <vector>

using namespace dorvane;
using namespace std::chrono_literals;

// The browser window over file systems that answer slowly, in parallel, not at all or without end:
// what a handler waits for, what it gives up, and that the user can always go on, or leave.
//
// The drive: Endlos/ (empty on disk), Langsam/ f000 to f399, Tot/ a.txt b.txt c.txt, Weiter/ x.txt,
// so the root's nodes are VENDLOS2, VLANGSAM3, VTOT4 and VWEITER5.
class TstBoundedReads : public QObject, public BrowserWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void slowHealthyFileQueriesKeepEveryColumn();
    void stalledFileQueryStopsEveryWorker();
    void secondClickOnAStuckDirectoryFailsAtOnce();
    void callLeftBehindGetsAFreshFileSystem();
    void listingThatNeverEndsFailsAtTheBoundOfTheWholeRead();
    void closeRequestDuringAHeldReadClosesTheWindow_data();
    void closeRequestDuringAHeldReadClosesTheWindow();
    void clickHeldForItsBoundEndsAReadThatNeverEnds();

private:
    static constexpr int slowFiles = 400;
    static QByteArray slowFile(int i) { return "f" + QByteArray::number(i).rightJustified(3, '0'); }
    // every item with both columns, and the texts of those that have them
    int itemsWithColumns() const;
};

void TstBoundedReads::init()
{
    ScratchTree &t = newDrive();
    QVERIFY(t.isValid());
    QVERIFY(t.dir("Endlos"));
    QVERIFY(t.dir("Langsam"));
    for (int i = 0; i < slowFiles; ++i)
        QVERIFY(t.file("Langsam/" + slowFile(i), i));
    QVERIFY(t.dir("Tot"));
    for (const char *name : { "Tot/a.txt", "Tot/b.txt", "Tot/c.txt" })
        QVERIFY(t.file(name));
    QVERIFY(t.dir("Weiter"));
    QVERIFY(t.file("Weiter/x.txt", 7));
}

void TstBoundedReads::cleanup()
{
    closeWindow();
}

int TstBoundedReads::itemsWithColumns() const
{
    int complete = 0;
    ListItems *items = m_form->ListView1->listItems();
    for (int i = 1; i <= items->count(); ++i)
        complete += !items->item(i)->subItem(1).isEmpty() && !items->item(i)->subItem(2).isEmpty();
    return complete;
}

// Each query takes a tenth of the bound, all of them together twice the bound: nothing is given up,
// and the queries were asked together.
void TstBoundedReads::slowHealthyFileQueriesKeepEveryColumn()
{
    ParallelFileSystem fs;
    fs.delay = 25ms;
    openWindow({ &fs, &m_drives, &m_dialogs, &m_opener, 250ms });
    clickNode("VLANGSAM3");
    QCOMPARE(m_form->ListView1->listItems()->count(), slowFiles);
    QCOMPARE(itemsWithColumns(), slowFiles);
    QCOMPARE(listItem(QStringLiteral("f399"))->subItem(2), QStringLiteral("399"));
    QVERIFY(fs.mostQueriesTogether() > 1);
}

// One file's query never comes back while the others are still being asked: the answers so far stay,
// and once the window has given up no worker asks another file.
void TstBoundedReads::stalledFileQueryStopsEveryWorker()
{
    ParallelFileSystem fs;
    fs.delay = 25ms;
    fs.heldName = slowFile(1);
    openWindow({ &fs, &m_drives, &m_dialogs, &m_opener, 250ms });
    clickNode("VLANGSAM3");
    QVERIFY(fs.gate->arrived() == 1);
    QCOMPARE(m_form->ListView1->listItems()->count(), slowFiles);
    QCOMPARE(listItem(QString::fromLatin1(slowFile(1)))->subItem(1), QString());
    const int answered = itemsWithColumns();
    QVERIFY(answered > 0);
    QVERIFY(answered < slowFiles - 1);
    const int asked = fs.fileQueries();

    fs.gate->open();
    QTRY_COMPARE(fs.queriesUnderWay(), 0);
    QCoreApplication::processEvents();
    // the calls already under way when the window gave up came back; none began after
    QVERIFY2(fs.fileQueries() - asked < 16, qPrintable(QString::number(fs.fileQueries() - asked)));
    QCOMPARE(itemsWithColumns(), answered);
}

// While a call is stuck in a directory, another click on it sends no second call after the first;
// other directories are read as usual, and the dead one again once its call has come back.
void TstBoundedReads::secondClickOnAStuckDirectoryFailsAtOnce()
{
    HeldFileSystem fs;
    openWindow({ &fs, &m_drives, &m_dialogs, &m_opener, 300ms });
    fs.hold(HeldFileSystem::Call::First, onDrive("Tot"));
    clickNode("VTOT4");
    QVERIFY(fs.isHolding());
    QCOMPARE(listTexts(), QStringList());

    clickNode("VTOT4");
    QCOMPARE(fs.callsWhileHolding(), 0);
    QCOMPARE(listTexts(), QStringList());
    QCOMPARE(m_form->mousePointer(), int(Form1::ArrowPointer));

    fs.release();
    QTRY_VERIFY(fs.heldCallReturned());
    QTRY_COMPARE(fs.callsUnderWay(), 0);
    clickNode("VTOT4");
    QCOMPARE(listTexts(), (QStringList { "a.txt", "b.txt", "c.txt" }));
}

// A thread left inside the window's own file system keeps it; the next click reads through a new one.
void TstBoundedReads::callLeftBehindGetsAFreshFileSystem()
{
    std::vector<std::shared_ptr<HeldFileSystem>> made;
    Form1::Services services { nullptr, &m_drives, &m_dialogs, &m_opener, 300ms };
    services.newFileSystem = [&made] {
        made.push_back(std::make_shared<HeldFileSystem>());
        return made.back();
    };
    openWindow(services);
    QCOMPARE(made.size(), size_t(1));
    made[0]->hold(HeldFileSystem::Call::First, onDrive("Tot"));
    clickNode("VTOT4");
    QVERIFY(made[0]->isHolding());
    QCOMPARE(made.size(), size_t(2));

    clickNode("VWEITER5");
    QCOMPARE(listTexts(), QStringList { "x.txt" });
    QCOMPARE(listItem(QStringLiteral("x.txt"))->subItem(2), QStringLiteral("7"));
    QCOMPARE(made[1]->firstCalls, 1);
    QCOMPARE(made[0]->callsWhileHolding(), 0);
    m_form.reset();
    made[0]->release();
}

// A listing that answers every read at once and never ends: the bound of the whole read ends it, and
// it fails there as at a stalled call; the window goes on.
void TstBoundedReads::listingThatNeverEndsFailsAtTheBoundOfTheWholeRead()
{
    EndlessFileSystem fs(onDrive("Endlos"));
    Form1::Services services { &fs, &m_drives, &m_dialogs, &m_opener };
    services.workBound = 500ms;
    openWindow(services);
    clickNode("VENDLOS2");
    QVERIFY(fs.namesListed() > DirectoryScan::fileCapacity);
    // an entry whose classification was under way at the end counts as a directory, as at a stall
    QVERIFY(node("VENDLOS2")->children() <= 1);
    // the files stored before the end, without the columns the read no longer asks for
    QCOMPARE(m_form->ListView1->listItems()->count(), DirectoryScan::fileCapacity);
    QCOMPARE(itemsWithColumns(), 0);
    QCOMPARE(m_form->mousePointer(), int(Form1::ArrowPointer));
    QVERIFY(m_form->updatesEnabled());

    clickNode("VWEITER5");
    QCOMPARE(listTexts(), QStringList { "x.txt" });
    QCOMPARE(listItem(QStringLiteral("x.txt"))->subItem(2), QStringLiteral("7"));
}

// The title bar's close button while a call does not come back: the read gives up at once, the window
// closes and, as its last window, the program would end. The close comes queued as the window system
// queues it (X11's window manager, Windows' WM_CLOSE), or as the window's own close, which the window
// system delivers on the spot (Wayland's compositor). A failsafe lets the held call go long after, so
// that a read that waited for it shows as the call no longer held, not as a hung test.
void TstBoundedReads::closeRequestDuringAHeldReadClosesTheWindow_data()
{
    QTest::addColumn<bool>("queued");
    QTest::newRow("queued by the window system") << true;
    QTest::newRow("the window's own close") << false;
}

void TstBoundedReads::closeRequestDuringAHeldReadClosesTheWindow()
{
    QFETCH(bool, queued);
    HeldFileSystem fs;
    openWindow({ &fs, &m_drives, &m_dialogs, &m_opener, 1h, 1h });
    fs.hold(HeldFileSystem::Call::First, onDrive("Tot"));
    QTimer failsafe;
    failsafe.setSingleShot(true);
    connect(&failsafe, &QTimer::timeout, this, [&fs] { fs.release(); });
    failsafe.start(60s);
    // the close, once the read is held
    QTimer desktop;
    desktop.setInterval(1ms);
    connect(&desktop, &QTimer::timeout, this, [&] {
        if (!fs.isHolding() && !fs.heldCallReturned())
            return;
        desktop.stop();
        if (queued)
            QueuedInput::closeRequest(m_form.get());
        else
            m_form->windowHandle()->close();
    });
    desktop.start();
    clickNode("VTOT4");
    QVERIFY(fs.isHolding());
    failsafe.stop();

    QTRY_VERIFY(!m_form->isVisible());
    const QWindowList windows = QGuiApplication::topLevelWindows();
    QVERIFY(std::none_of(windows.begin(), windows.end(), [](const QWindow *w) { return w->isVisible(); }));
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    fs.release();
    QTRY_COMPARE(fs.callsUnderWay(), 0);
}

// A click on another directory while a call does not come back and neither bound will pass for an
// hour: once the click has waited its bound, the read ends as at its own, and the click is handled.
void TstBoundedReads::clickHeldForItsBoundEndsAReadThatNeverEnds()
{
    HeldFileSystem fs;
    openWindow({ &fs, &m_drives, &m_dialogs, &m_opener, 1h, 1h });
    fs.hold(HeldFileSystem::Call::First, onDrive("Tot"));
    showNode(node("VWEITER5"));
    const QRect weiter = tree()->labelRect(node("VWEITER5"));
    QVERIFY(!weiter.isEmpty());
    QTimer failsafe;
    failsafe.setSingleShot(true);
    connect(&failsafe, &QTimer::timeout, this, [&fs] { fs.release(); });
    failsafe.start(60s);
    QTimer desktop;
    desktop.setInterval(1ms);
    connect(&desktop, &QTimer::timeout, this, [&] {
        if (!fs.isHolding() && !fs.heldCallReturned())
            return;
        desktop.stop();
        QueuedInput::mouseClick(m_form.get(), tree()->viewport()->mapTo(m_form.get(), weiter.center()));
    });
    desktop.start();
    clickNode("VTOT4");
    QVERIFY(fs.isHolding());
    failsafe.stop();
    QCOMPARE(m_form->selectedPath, onDrive("Tot"));
    QCOMPARE(listTexts(), QStringList());

    // the click comes after the handler that it ended
    QTRY_COMPARE(m_form->selectedPath, onDrive("Weiter"));
    QCOMPARE(listTexts(), QStringList { "x.txt" });
    fs.release();
    QTRY_COMPARE(fs.callsUnderWay(), 0);
}

QTEST_MAIN(TstBoundedReads)
#include "tst_boundedreads.moc"
