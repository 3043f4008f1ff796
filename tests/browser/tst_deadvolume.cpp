// SPDX-License-Identifier: MIT
#include "form1.h"

#include "browserwindowfixture.h"
#include "deadvolumefilesystem.h"
#include "paths.h"
#include "volumes.h"

using namespace dorvane;
using namespace std::chrono_literals;

// The browser window on a volume that stops answering: whichever of its directories the user clicks,
// and however often, the volume holds one thread of the window; once that call has come back the
// volume is read again.
//
// The drive: Drei/ drei.txt, Eins/ eins.txt, Zwei/ zwei.txt, so the root's nodes are VDREI2, VEINS3
// and VZWEI4.
class TstDeadVolume : public QObject, public BrowserWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void clicksOnADeadVolumeLeaveOneThreadOnIt();
    void volumeIsNamedByThePathAlone_data();
    void volumeIsNamedByThePathAlone();
};

void TstDeadVolume::init()
{
    ScratchTree &t = newDrive();
    QVERIFY(t.isValid());
    for (const char *dir : { "Drei", "Eins", "Zwei" }) {
        QVERIFY(t.dir(dir));
        QVERIFY(t.file(QByteArray(dir) + "/" + QByteArray(dir).toLower() + ".txt"));
    }
}

void TstDeadVolume::cleanup()
{
    closeWindow();
}

void TstDeadVolume::clicksOnADeadVolumeLeaveOneThreadOnIt()
{
    DeadVolumeFileSystem fs;
    openWindow({ &fs, &m_drives, &m_dialogs, &m_opener, 300ms });
    QCOMPARE(node("VEINS3")->text(), QStringLiteral("EINS"));
    fs.kill(onDrive({}));

    for (const char *key : { "VDREI2", "VEINS3", "VZWEI4", "VEINS3", "VDREI2" }) {
        clickNode(QString::fromLatin1(key));
        QCOMPARE(listTexts(), QStringList());
        QCOMPARE(m_form->mousePointer(), int(Form1::ArrowPointer));
        QVERIFY2(fs.threadsHeld() == 1, key);
    }

    fs.revive();
    QTRY_COMPARE(fs.threadsHeld(), 0);
    QTRY_COMPARE(fs.callsUnderWay(), 0);
    clickNode(QStringLiteral("VZWEI4"));
    QCOMPARE(listTexts(), QStringList { QStringLiteral("zwei.txt") });
}

void TstDeadVolume::volumeIsNamedByThePathAlone_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("other"); // a path on the same volume
    QTest::addColumn<QByteArray>("elsewhere"); // a path on another volume
    if (pathSeparator() == '\\') {
        QTest::newRow("drive letters in any case and either separator")
            << QByteArray("C:\\Daten\\a") << QByteArray("c:/b") << QByteArray("D:\\a");
        QTest::newRow("a share, plainly and in the long form")
            << QByteArray("\\\\server\\share\\a") << QByteArray("\\\\?\\UNC\\SERVER\\share\\b\\c")
            << QByteArray("\\\\server\\other\\a");
        QTest::newRow("a drive in the long form")
            << QByteArray("\\\\?\\D:\\a") << QByteArray("d:\\b") << QByteArray("C:\\a");
    } else {
        // two directories of the scratch drive, and the kernel's own table of processes
        QTest::newRow("the scratch drive and /proc")
            << QByteArray() << QByteArray() << QByteArray("/proc/self");
    }
}

void TstDeadVolume::volumeIsNamedByThePathAlone()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, other);
    QFETCH(QByteArray, elsewhere);
    if (path.isEmpty()) {
        path = onDrive("Eins");
        other = onDrive("Zwei/zwei.txt");
    }
    QVERIFY(!volumeRoot(path).isEmpty());
    QCOMPARE(volumeRoot(other), volumeRoot(path));
    QVERIFY(volumeRoot(elsewhere) != volumeRoot(path));
}

QTEST_MAIN(TstDeadVolume)
#include "tst_deadvolume.moc"
