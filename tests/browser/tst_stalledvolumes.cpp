// SPDX-License-Identifier: MIT
#include "form1.h"

#include "browserwindowfixture.h"
#include "drivelistbox.h"
#include "readablename.h"
#include "shellopener.h"
#include "stallingdrivesource.h"

#include <atomic>
#include <unistd.h>

using namespace dorvane;

using namespace std::chrono_literals;

// The browser window over volumes that do not answer and mount points that are not text: it opens
// on its own drive without waiting for the others, browses by the mount point's bytes, and a file
// whose open stalls costs the user the bound, not the window.
class TstStalledVolumes : public QObject, public BrowserWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void windowOpensWhileAnotherVolumeNeverAnswers();
    void startsOnTheDriveOfItsDirectoryByTheMountPointsBytes();
    void stalledOpenCostsTheBoundAndReportsNothing();

private:
    static Drive drive(const QByteArray &root) { return { readableLabelOfBytes(root), {}, root }; }

    QByteArray m_savedDirectory;
};

void TstStalledVolumes::init()
{
    m_drive = std::make_unique<ScratchTree>();
    QVERIFY(m_drive->isValid());
    char *saved = getcwd(nullptr, 0);
    m_savedDirectory = saved;
    free(saved);
}

void TstStalledVolumes::cleanup()
{
    QCOMPARE(::chdir(m_savedDirectory.constData()), 0);
    closeWindow();
}

void TstStalledVolumes::windowOpensWhileAnotherVolumeNeverAnswers()
{
    QVERIFY(m_drive->file("readme.txt"));
    QVERIFY(m_drive->dir("Programme"));
    QCOMPARE(::chdir(m_drive->path().constData()), 0);
    StallingDriveSource drives;
    drives.bound = 1h; // a window that waited for the stalled volume would not open within the test
    drives.list = { drive(m_drive->path()), drive("/stalled/network") };
    drives.stall("/stalled/network");

    Form1 form(Form1::Services { nullptr, &drives, &m_dialogs, nullptr });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.Drive1->driveRoot(), m_drive->path());
    QVERIFY(!form.Drive1->isComplete());
    TreeNode *driveNode = form.TreeView1->Nodes()->item(1);
    QVERIFY(driveNode);
    QCOMPARE(driveNode->path(), m_drive->path());
    QCOMPARE(driveNode->children(), 1);
    QTRY_VERIFY(listItemWithPath(form, m_drive->pathOf("readme.txt")));
}

void TstStalledVolumes::startsOnTheDriveOfItsDirectoryByTheMountPointsBytes()
{
    // decoded, both read "caf\uFFFD": only their bytes tell them apart
    QVERIFY(m_drive->dir("caf\xe8"));
    QVERIFY(m_drive->dir("caf\xe9"));
    QVERIFY(m_drive->file("caf\xe8/other.txt"));
    QVERIFY(m_drive->file("caf\xe9/mine.txt"));
    const QByteArray mine = m_drive->pathOf("caf\xe9");
    QCOMPARE(::chdir(mine.constData()), 0);
    StallingDriveSource drives;
    drives.list = { drive(m_drive->pathOf("caf\xe8")), drive(mine) };
    drives.unasked = { m_drive->pathOf("caf\xe8") };

    Form1 form(Form1::Services { nullptr, &drives, &m_dialogs, nullptr });
    QCOMPARE(form.Drive1->driveRoot(), mine);
    QCOMPARE(form.Drive1->currentText(), readableLabelOfBytes(mine));
    QVERIFY(form.Drive1->currentText().endsWith(u"/caf\\xE9"_qs));
    QCOMPARE(form.TreeView1->Nodes()->item(1)->path(), mine);
    QTRY_VERIFY(listItemWithPath(form, mine + "/mine.txt"));
    QCOMPARE(form.ListView1->listItems()->count(), 1);
}

void TstStalledVolumes::stalledOpenCostsTheBoundAndReportsNothing()
{
    QVERIFY(m_drive->file("slow.txt"));
    QCOMPARE(::chdir(m_drive->path().constData()), 0);
    StallingDriveSource drives;
    drives.list = { drive(m_drive->path()) };
    drives.unasked = { m_drive->path() };
    const std::shared_ptr<Gate> gate = Gate::make();
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto startedLate = std::make_shared<std::atomic<bool>>(false);
    ShellOpener opener(
        [gate, calls, startedLate](const QByteArray &, const QByteArray &, BoundedWorker &worker) {
            if (++*calls == 1) {
                gate->pass(); // the first open finds the file system stalled
                if (worker.commit())
                    *startedLate = true;
                return int(ShellOpener::TimedOut);
            }
            return int(ShellOpener::NoAssociation);
        },
        1s); // the first open costs the whole bound; the second has as long to answer
    auto form = std::make_unique<Form1>(Form1::Services { nullptr, &drives, &m_dialogs, &opener });
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    ListItem *item = nullptr;
    QTRY_VERIFY((item = listItemWithPath(*form, m_drive->pathOf("slow.txt"))));

    doubleClickItem(*form, item);
    QCOMPARE(calls->load(), 1);
    // a failure that is not "no application": nothing is shown
    QCOMPARE(m_dialogs.calls.size(), 0);

    // the window goes on: the next double-click opens again and gets its answer
    doubleClickItem(*form, item);
    QCOMPARE(calls->load(), 2);
    QCOMPARE(
        m_dialogs.messagePrompts(), QStringList { u"Mit dieser Datei ist keine Anwendung verknüpft."_qs });

    // the stalled open comes back after the window is gone and touches nothing of it
    form.reset();
    gate->open(true);
    gate->waitPassed(1);
    QCoreApplication::processEvents();
    QVERIFY(!*startedLate);
}

QTEST_MAIN(TstStalledVolumes)
#include "tst_stalledvolumes.moc"
