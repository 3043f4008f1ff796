// SPDX-License-Identifier: MIT
#include "form1.h"

#include "drivelistbox.h"
#include "listview.h"
#include "readablename.h"
#include "scratchtree.h"
#include "scripteddialogs.h"
#include "shellopener.h"
#include "stallingdrivesource.h"
#include "treeview.h"

#include <QTest>

#include <atomic>
#include <unistd.h>

using namespace dorvane;

using namespace std::chrono_literals;

// The browser window over volumes that do not answer and mount points that are not text: it opens
// on its own drive without waiting for the others, browses by the mount point's bytes, and a file
// whose open stalls costs the user the bound, not the window.
class TstStalledVolumes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void windowOpensWhileAnotherVolumeNeverAnswers();
    void startsOnTheDriveOfItsDirectoryByTheMountPointsBytes();
    void stalledOpenCostsTheBoundAndReportsNothing();

private:
    static Drive drive(const QByteArray &root) { return { readableLabelOfBytes(root), {}, root }; }
    ListItem *listItem(Form1 &form, const QByteArray &path) const;
    void doubleClick(Form1 &form, ListItem *item);

    std::unique_ptr<ScratchTree> m_tree;
    QByteArray m_savedDirectory;
};

void TstStalledVolumes::init()
{
    m_tree = std::make_unique<ScratchTree>();
    QVERIFY(m_tree->isValid());
    char *saved = getcwd(nullptr, 0);
    m_savedDirectory = saved;
    free(saved);
}

void TstStalledVolumes::cleanup()
{
    QCOMPARE(::chdir(m_savedDirectory.constData()), 0);
    m_tree.reset();
}

ListItem *TstStalledVolumes::listItem(Form1 &form, const QByteArray &path) const
{
    for (int i = 1; i <= form.ListView1->listItems()->count(); ++i) {
        if (form.ListView1->listItems()->item(i)->path() == path)
            return form.ListView1->listItems()->item(i);
    }
    return nullptr;
}

void TstStalledVolumes::doubleClick(Form1 &form, ListItem *item)
{
    const QRect rect = form.ListView1->itemRect(item);
    QVERIFY(!rect.isEmpty());
    QTest::mouseDClick(form.ListView1->currentView()->viewport(), Qt::LeftButton, {}, rect.center());
}

void TstStalledVolumes::windowOpensWhileAnotherVolumeNeverAnswers()
{
    QVERIFY(m_tree->file("readme.txt"));
    QVERIFY(m_tree->dir("Programme"));
    QCOMPARE(::chdir(m_tree->path().constData()), 0);
    StallingDriveSource drives;
    drives.bound = 1h; // a window that waited for the stalled volume would not open within the test
    drives.list = { drive(m_tree->path()), drive("/stalled/network") };
    drives.stall("/stalled/network");
    ScriptedDialogs dialogs;
    Form1::Services services;
    services.drives = &drives;
    services.dialogs = &dialogs;

    Form1 form(services);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.Drive1->driveRoot(), m_tree->path());
    QVERIFY(!form.Drive1->isComplete());
    TreeNode *driveNode = form.TreeView1->Nodes()->item(1);
    QVERIFY(driveNode);
    QCOMPARE(driveNode->path(), m_tree->path());
    QCOMPARE(driveNode->children(), 1);
    QTRY_VERIFY(listItem(form, m_tree->pathOf("readme.txt")));
}

void TstStalledVolumes::startsOnTheDriveOfItsDirectoryByTheMountPointsBytes()
{
    // decoded, both read "caf\uFFFD": only their bytes tell them apart
    QVERIFY(m_tree->dir("caf\xe8"));
    QVERIFY(m_tree->dir("caf\xe9"));
    QVERIFY(m_tree->file("caf\xe8/other.txt"));
    QVERIFY(m_tree->file("caf\xe9/mine.txt"));
    const QByteArray mine = m_tree->pathOf("caf\xe9");
    QCOMPARE(::chdir(mine.constData()), 0);
    StallingDriveSource drives;
    drives.list = { drive(m_tree->pathOf("caf\xe8")), drive(mine) };
    drives.unasked = { m_tree->pathOf("caf\xe8") };
    ScriptedDialogs dialogs;
    Form1::Services services;
    services.drives = &drives;
    services.dialogs = &dialogs;

    Form1 form(services);
    QCOMPARE(form.Drive1->driveRoot(), mine);
    QCOMPARE(form.Drive1->currentText(), readableLabelOfBytes(mine));
    QVERIFY(form.Drive1->currentText().endsWith(u"/caf\\xE9"_qs));
    QCOMPARE(form.TreeView1->Nodes()->item(1)->path(), mine);
    QTRY_VERIFY(listItem(form, mine + "/mine.txt"));
    QCOMPARE(form.ListView1->listItems()->count(), 1);
}

void TstStalledVolumes::stalledOpenCostsTheBoundAndReportsNothing()
{
    QVERIFY(m_tree->file("slow.txt"));
    QCOMPARE(::chdir(m_tree->path().constData()), 0);
    StallingDriveSource drives;
    drives.list = { drive(m_tree->path()) };
    drives.unasked = { m_tree->path() };
    ScriptedDialogs dialogs;
    const std::shared_ptr<Gate> gate = Gate::make();
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto startedLate = std::make_shared<std::atomic<bool>>(false);
    ShellOpener opener(
        [gate, calls, startedLate](const QByteArray &, const QByteArray &, const BoundedTaskState &task) {
            if (++*calls == 1) {
                gate->pass(); // the first open finds the file system stalled
                if (!task.isAbandoned())
                    *startedLate = true;
                return int(ShellOpener::TimedOut);
            }
            return int(ShellOpener::NoAssociation);
        },
        1s); // the first open costs the whole bound; the second has as long to answer
    Form1::Services services;
    services.drives = &drives;
    services.dialogs = &dialogs;
    services.opener = &opener;
    auto form = std::make_unique<Form1>(services);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    ListItem *item = nullptr;
    QTRY_VERIFY((item = listItem(*form, m_tree->pathOf("slow.txt"))));

    doubleClick(*form, item);
    QCOMPARE(calls->load(), 1);
    // a failure that is not "no application": nothing is shown
    QCOMPARE(dialogs.calls.size(), 0);

    // the window goes on: the next double-click opens again and gets its answer
    doubleClick(*form, item);
    QCOMPARE(calls->load(), 2);
    QCOMPARE(dialogs.messagePrompts(), QStringList { u"Mit dieser Datei ist keine Anwendung verknüpft."_qs });

    // the stalled open comes back after the window is gone and touches nothing of it
    form.reset();
    gate->open(true);
    gate->waitPassed(1);
    QCoreApplication::processEvents();
    QVERIFY(!*startedLate);
}

QTEST_MAIN(TstStalledVolumes)
#include "tst_stalledvolumes.moc"
