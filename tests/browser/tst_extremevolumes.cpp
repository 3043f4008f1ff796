// SPDX-License-Identifier: MIT
#include "form1.h"

#include "browserwindowfixture.h"
#include "deeptree.h"
#include "directoryscan.h"
#include "paths.h"
#include "filesystem.h"
#include "xdgfixture.h"

#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dorvane;

// Volumes at the edges of what a file system can hold, through the real window and the real file
// system: times billions of years away (tmpfs stores them) and directories deeper than PATH_MAX.
class TstExtremeVolumes : public QObject, public BrowserWindowFixture {
    Q_OBJECT

private:
    XdgFixture m_xdg;
    QString m_xdgMissing; // why files cannot be opened here, or empty
    std::unique_ptr<QTemporaryDir> m_mountPoint;
    bool m_mounted = false;

    void openVolume(const QByteArray &root);

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void timeQDateTimeCannotHoldLeavesTheDateEmpty_data();
    void timeQDateTimeCannotHoldLeavesTheDateEmpty();
    void directoryDeeperThanPathMaxIsListedAndOpened();
};

void TstExtremeVolumes::initTestCase()
{
    // GIO reads the desktop's directories at its first use: before any window
    m_xdgMissing = XdgFixture::missingTool();
    if (m_xdgMissing.isEmpty())
        m_xdgMissing = m_xdg.setUp();
}

void TstExtremeVolumes::cleanup()
{
    closeWindow();
    if (m_mounted)
        QCOMPARE(::umount2(m_mountPoint->path().toLocal8Bit().constData(), MNT_DETACH), 0);
    m_mounted = false;
    m_mountPoint.reset();
}

// The window on the volume at root, through the real file system and the real opener.
void TstExtremeVolumes::openVolume(const QByteArray &root)
{
    m_drives.list = { Drive { QFile::decodeName(root), QString(), root } };
    openWindow({ nullptr, &m_drives, &m_dialogs, nullptr });
}

void TstExtremeVolumes::timeQDateTimeCannotHoldLeavesTheDateEmpty_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<bool>("dated");
    QTest::newRow("2^62 s") << (qint64(1) << 62) << false;
    QTest::newRow("-2^62 s") << -(qint64(1) << 62) << false;
    QTest::newRow("2^63-1 s") << std::numeric_limits<qint64>::max() << false;
    QTest::newRow("2001, for comparison") << qint64(978307200) << true;
}

// tmpfs keeps any 64-bit time; the window lists such a file with its size and an empty date column.
void TstExtremeVolumes::timeQDateTimeCannotHoldLeavesTheDateEmpty()
{
    QFETCH(qint64, seconds);
    QFETCH(bool, dated);
    if (::geteuid() != 0)
        QSKIP("mounting a tmpfs needs root; times beyond QDateTime's range stay untested here");
    m_mountPoint = std::make_unique<QTemporaryDir>();
    QVERIFY(m_mountPoint->isValid());
    const QByteArray root = QFile::encodeName(m_mountPoint->path());
    if (::mount("tmpfs", root.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0)
        QSKIP(qPrintable(QStringLiteral("no tmpfs could be mounted: %1")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    m_mounted = true;

    const QByteArray file = root + "/zeit.txt";
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::ftruncate(fd, 1234), 0);
    const timespec times[2] = { { time_t(seconds), 0 }, { time_t(seconds), 0 } };
    QCOMPARE(::futimens(fd, times), 0);
    QCOMPARE(::close(fd), 0);
    struct stat st;
    QCOMPARE(::stat(file.constData(), &st), 0);
    if (qint64(st.st_mtim.tv_sec) != seconds)
        QSKIP("this tmpfs does not keep the time as given");

    openVolume(root);
    ListItem *item = listItem(QStringLiteral("zeit.txt"));
    QVERIFY(item);
    QCOMPARE(item->subItem(1).isEmpty(), !dated);
    QCOMPARE(item->subItem(2), QStringLiteral("1234"));
}

// A volume mounted deep below a tree longer than PATH_MAX: its root, a click one level further down,
// and opening a file there.
void TstExtremeVolumes::directoryDeeperThanPathMaxIsListedAndOpened()
{
    ScratchTree scratch;
    QVERIFY(scratch.isValid());
    // below the desktop's own files where there is one, so that the opener can be asked too
    const QByteArray base = m_xdgMissing.isEmpty() ? m_xdg.files() : scratch.path();
    const DeepTree tree(base);
    QVERIFY(tree.isValid());
    const int depth = tree.depth();
    QVERIFY(tree.path(depth - 1).size() > 4096);

    // every level, by the scan alone: one subdirectory and one file, the deepest two files
    const std::shared_ptr<FileSystem> fsSystem = makeSystemFileSystem();
    FileSystem &fs = *fsSystem;
    for (int level = 0; level <= depth; ++level) {
        const ScanResult scan = DirectoryScan::scan(fs, tree.path(level));
        const bool deepest = level == depth;
        QCOMPARE(scan.dirCount, deepest ? 1 : 2); // the closing empty name counts as a directory
        QCOMPARE(scan.fileCount, deepest ? 2 : 1);
        if (!deepest)
            QCOMPARE(scan.dirNames[0].name, tree.name(level + 1));
    }

    openVolume(tree.path(depth - 1));
    TreeNode *drive = driveNode();
    QVERIFY(drive);
    QCOMPARE(drive->children(), 1);
    TreeNode *deepest = drive->childNodes().front();
    QCOMPARE(deepest->text(), QString::fromLatin1(tree.name(depth).toUpper()));
    QCOMPARE(deepest->path(), tree.path(depth));
    ListItem *file = listItem(QString::fromLatin1(DeepTree::fileName()));
    QVERIFY(file);
    QVERIFY(!file->subItem(1).isEmpty());
    QCOMPARE(file->subItem(2), QString::number(DeepTree::fileSize(depth - 1)));

    clickNode(deepest);
    QCOMPARE(m_form->selectedPath, tree.path(depth));
    QCOMPARE(m_form->ListView1->listItems()->count(), 2);
    file = listItem(QString::fromLatin1(DeepTree::fileName()));
    QVERIFY(file);
    QVERIFY(!file->subItem(1).isEmpty());
    QCOMPARE(file->subItem(2), QString::number(DeepTree::fileSize(depth)));
    ListItem *second = listItem(QString::fromLatin1(DeepTree::secondFileName()));
    QVERIFY(second);
    QVERIFY(!second->subItem(1).isEmpty());
    QCOMPARE(second->subItem(2), QStringLiteral("7"));

    if (!m_xdgMissing.isEmpty())
        QSKIP(qPrintable(m_xdgMissing));
    QVERIFY(m_xdg.forgetRuns());
    // the opener gets the whole path; it may fail with it (the desktop's calls take whole paths), but
    // only this file may be opened
    doubleClickItem(*m_form, second);
    const std::optional<QList<XdgFixture::Run>> runs = m_xdg.runsBeforeSentinel();
    QVERIFY(runs);
    QVERIFY(runs->size() <= 1);
    for (const XdgFixture::Run &run : *runs)
        QCOMPARE(run.arguments, QList<QByteArray> { joinPath(tree.path(depth), DeepTree::secondFileName()) });
    // a launch that fails with the long path fails silently, as any failed launch
    QCOMPARE(m_dialogs.calls.size(), 0);
}

QTEST_MAIN(TstExtremeVolumes)
#include "tst_extremevolumes.moc"
