// SPDX-License-Identifier: MIT
#include "mounttable.h"
#include "storagedrivesource.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Which mounts of a mount table are drives, in which order, and with which bytes and labels, read
// from tables of the test's own.
class TstDriveSource : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesMountInfoLines_data();
    void parsesMountInfoLines();
    void unescapesOctalBytes_data();
    void unescapesOctalBytes();
    void tellsDrivesFromKernelMounts_data();
    void tellsDrivesFromKernelMounts();
    void listsDrivesRootFirstByBytesWithLabels();
    void listsEachDiskWithItsOwnLabel();
    void listsNothingWithoutATable();
    void listsTheRootFromThisMachinesTable();
    void probeAsksTheVolumeByItsBytes();

private:
    // A mountinfo line for a mount of type at point (already escaped as the kernel writes it).
    static QByteArray line(
        const QByteArray &point, const QByteArray &type, const QByteArray &source = "/dev/sda1")
    {
        return "36 35 98:0 / " + point + " rw,relatime shared:1 - " + type + ' ' + source + " rw\n";
    }
    QTemporaryDir m_dir;
};

using Entries = QList<QList<QByteArray>>; // mount point, type, source

void TstDriveSource::parsesMountInfoLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Entries>("expected");

    QTest::newRow("no optional fields")
        << QByteArray("22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw,errors=remount-ro\n")
        << Entries { { "/", "ext4", "/dev/sda1" } };
    QTest::newRow("several optional fields")
        << QByteArray("40 22 0:35 / /mnt/nfs rw shared:5 master:2 propagate_from:1 - nfs4 srv:/export rw\n")
        << Entries { { "/mnt/nfs", "nfs4", "srv:/export" } };
    QTest::newRow("blank, tab, line break and backslash escaped")
        << QByteArray("41 22 8:2 / /media/my\\040stick\\011x\\012y\\134z rw - vfat /dev/sdb1 rw\n")
        << Entries { { "/media/my stick\tx\ny\\z", "vfat", "/dev/sdb1" } };
    QTest::newRow("bytes that are not UTF-8 come as they are")
        << QByteArray("42 22 8:3 / /mnt/caf\xe9\xff rw - ext4 /dev/sdc1 rw\n")
        << Entries { { "/mnt/caf\xe9\xff", "ext4", "/dev/sdc1" } };
    QTest::newRow("a root inside the volume is not the mount point") << QByteArray(
        "43 22 8:1 /srv/data /data rw - ext4 /dev/sda1 rw\n") << Entries { { "/data", "ext4", "/dev/sda1" } };
    QTest::newRow("broken lines passed over")
        << QByteArray("garbage\n44 22 8:1 / /x rw ext4 /dev/sda1 rw\n\n45 22 8:1 / /y rw - ext4\n"
                      "46 22 8:1 / /z rw - xfs /dev/sdd1 rw")
        << Entries { { "/z", "xfs", "/dev/sdd1" } };
}

void TstDriveSource::parsesMountInfoLines()
{
    QFETCH(QByteArray, text);
    QFETCH(Entries, expected);
    Entries got;
    for (const MountEntry &e : MountTable::parse(text))
        got.append({ e.mountPoint, e.type, e.source });
    QCOMPARE(got, expected);
}

void TstDriveSource::unescapesOctalBytes_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("blank") << QByteArray("a\\040b") << QByteArray("a b");
    QTest::newRow("at the end") << QByteArray("a\\134") << QByteArray("a\\");
    QTest::newRow("high byte") << QByteArray("\\351") << QByteArray("\xe9");
    QTest::newRow("too few digits") << QByteArray("a\\04") << QByteArray("a\\04");
    QTest::newRow("not octal") << QByteArray("\\089") << QByteArray("\\089");
    QTest::newRow("past a byte") << QByteArray("\\400") << QByteArray("\\400");
    QTest::newRow("escaped backslash before digits") << QByteArray("\\134040") << QByteArray("\\040");
}

void TstDriveSource::unescapesOctalBytes()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, expected);
    QCOMPARE(MountTable::unescape(field), expected);
}

void TstDriveSource::tellsDrivesFromKernelMounts_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<bool>("drive");

    QTest::newRow("root on ext4") << QByteArray("ext4") << QByteArray("/") << true;
    QTest::newRow("root on an overlay (container)") << QByteArray("overlay") << QByteArray("/") << true;
    QTest::newRow("home") << QByteArray("ext4") << QByteArray("/home") << true;
    QTest::newRow("network mount") << QByteArray("nfs4") << QByteArray("/mnt/nfs") << true;
    QTest::newRow("sshfs") << QByteArray("fuse.sshfs") << QByteArray("/home/u/remote") << true;
    QTest::newRow("stick under /run/media") << QByteArray("vfat") << QByteArray("/run/media/u/STICK") << true;
    QTest::newRow("tmpfs under /mnt") << QByteArray("tmpfs") << QByteArray("/mnt/ram") << true;
    QTest::newRow("a name that only begins like /proc")
        << QByteArray("ext4") << QByteArray("/procedures") << true;
    QTest::newRow("proc") << QByteArray("proc") << QByteArray("/proc") << false;
    QTest::newRow("the kernel's first root") << QByteArray("rootfs") << QByteArray("/") << false;
    QTest::newRow("type in capitals") << QByteArray("SYSFS") << QByteArray("/sys") << false;
    QTest::newRow("cgroup2") << QByteArray("cgroup2") << QByteArray("/sys/fs/cgroup") << false;
    QTest::newRow("anything under /dev") << QByteArray("ext4") << QByteArray("/dev/shm") << false;
    QTest::newRow("session tmpfs under /run") << QByteArray("tmpfs") << QByteArray("/run/user/1000") << false;
    QTest::newRow("under /var/run") << QByteArray("ext4") << QByteArray("/var/run/x") << false;
    QTest::newRow("tmpfs at /tmp") << QByteArray("tmpfs") << QByteArray("/tmp") << false;
    QTest::newRow("overlay elsewhere") << QByteArray("overlay") << QByteArray("/var/lib/docker/x") << false;
    QTest::newRow("snap") << QByteArray("squashfs") << QByteArray("/snap/core/1") << false;
    QTest::newRow("gvfs") << QByteArray("fuse.gvfsd-fuse") << QByteArray("/home/u/.gvfs") << false;
    QTest::newRow("no type") << QByteArray() << QByteArray("/x") << false;
    QTest::newRow("no mount point") << QByteArray("ext4") << QByteArray() << false;
    QTest::newRow("type in capitals, where volumes go")
        << QByteArray("PROC") << QByteArray("/mnt/p") << false;
    QTest::newRow("tmpfs under /media") << QByteArray("tmpfs") << QByteArray("/media/ram") << true;
    QTest::newRow("squashfs outside /snap") << QByteArray("squashfs") << QByteArray("/mnt/iso") << true;
    // the kernel's and the session's trees hold no volume, whatever is mounted there
    for (const char *point : { "/proc/x", "/sys/x", "/dev/x", "/run/mount/x", "/var/run/x", "/var/lock/x" })
        QTest::addRow("a disk under %s", point) << QByteArray("ext4") << QByteArray(point) << false;
    // each kernel and session type, mounted where a volume could be
    for (const char *type : { "rootfs", "proc", "sysfs", "cgroup", "cgroup2", "devpts", "devtmpfs",
             "securityfs", "debugfs", "tracefs", "pstore", "bpf", "mqueue", "hugetlbfs", "fusectl",
             "configfs", "autofs", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "ramfs", "selinuxfs",
             "nfsd", "fuse.portal", "fuse.gvfsd-fuse", "fuse.lxcfs" })
        QTest::addRow("%s under /mnt", type) << QByteArray(type) << QByteArray("/mnt/volume") << false;
}

void TstDriveSource::tellsDrivesFromKernelMounts()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, point);
    QFETCH(bool, drive);
    QCOMPARE(StorageDriveSource::isDrive(type, point), drive);
}

void TstDriveSource::listsDrivesRootFirstByBytesWithLabels()
{
    const QString table = m_dir.filePath(QStringLiteral("mountinfo"));
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(line("/proc", "proc", "proc") + line("/mnt/zeta", "ext4") + line("/mnt/caf\xe9", "ext4")
        + line("/media/my\\040stick", "vfat") + line("/", "ext4")
        + line("/mnt/alpha", "ext4")
        // mounted over: the later volume is the one seen there
        + line("/mnt/alpha", "tmpfs") + line("/mnt/evil\xe2\x80\xaegpj.exe", "ext4")
        + line("/run/user/1", "tmpfs")
        // the volume mounted over the automounter is the drive; a drive mounted over is gone
        + line("/mnt/auto", "autofs") + line("/mnt/auto", "ext4") + line("/mnt/hidden", "ext4")
        + line("/mnt/hidden", "proc"));
    file.close();

    const QList<Drive> drives = StorageDriveSource(MountTable(table)).drives();
    QList<QByteArray> roots;
    QStringList labels;
    for (const Drive &d : drives) {
        roots.append(d.rootBytes());
        labels.append(d.rootPath);
    }
    QCOMPARE(roots,
        (QList<QByteArray> { "/", "/media/my stick", "/mnt/alpha", "/mnt/auto", "/mnt/caf\xe9",
            "/mnt/evil\xe2\x80\xaegpj.exe", "/mnt/zeta" }));
    QCOMPARE(labels,
        (QStringList { u"/"_qs, u"/media/my stick"_qs, u"/mnt/alpha"_qs, u"/mnt/auto"_qs, u"/mnt/caf\\xE9"_qs,
            u"/mnt/evil\\u202Egpj.exe"_qs, u"/mnt/zeta"_qs }));
}

void TstDriveSource::listsEachDiskWithItsOwnLabel()
{
    // udev's links by label onto the devices: device nodes every machine has stand in for disks
    QTemporaryDir labels;
    QVERIFY(labels.isValid());
    QVERIFY(QFile::link(u"/dev/null"_qs, labels.filePath(u"DATEN"_qs)));
    QVERIFY(QFile::link(u"/dev/zero"_qs, labels.filePath(u"my\\x20stick"_qs)));
    QVERIFY(QFile::link(u"/dev/full"_qs, labels.filePath(u"caf\\xc3\\xa9"_qs)));
    const QString table = m_dir.filePath(QStringLiteral("labelled"));
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(line("/", "ext4", "/dev/null")
        + line("/media/stick", "vfat", "/dev/zero")
        // the same device mounted twice shows its label twice
        + line("/mnt/again", "ext4", "/dev/null") + line("/mnt/cafe", "ext4", "/dev/full")
        + line("/mnt/nameless", "ext4", "/dev/random") + line("/mnt/share", "nfs4", "server:/dev/zero"));
    file.close();

    StorageDriveSource source { MountTable(table) };
    source.setLabelDirectory(labels.path());
    QStringList shown;
    for (const Drive &d : source.drives())
        shown.append(d.rootPath + u'=' + d.name);
    QCOMPARE(shown,
        (QStringList { u"/=DATEN"_qs, u"/media/stick=my stick"_qs, u"/mnt/again=DATEN"_qs,
            u"/mnt/cafe=café"_qs, u"/mnt/nameless="_qs, u"/mnt/share="_qs }));
}

void TstDriveSource::listsNothingWithoutATable()
{
    QCOMPARE(StorageDriveSource(MountTable(m_dir.filePath(QStringLiteral("none")))).drives().size(), 0);
}

void TstDriveSource::listsTheRootFromThisMachinesTable()
{
    const QList<Drive> drives = StorageDriveSource().drives();
    QVERIFY(!drives.isEmpty());
    QCOMPARE(drives.first().rootBytes(), QByteArray("/"));
    QVERIFY(StorageDriveSource().readinessProbe(drives.first())());
}

void TstDriveSource::probeAsksTheVolumeByItsBytes()
{
    const QByteArray odd = QFile::encodeName(m_dir.path()) + "/caf\xe9";
    QCOMPARE(::mkdir(odd.constData(), 0700), 0);

    ReadinessProbe there;
    ReadinessProbe missing;
    QByteArray asked;
    {
        const StorageDriveSource real(MountTable(QStringLiteral("/nonexistent")));
        there = real.readinessProbe({ u"label only"_qs, {}, odd });
        missing = real.readinessProbe({ {}, {}, odd + "/gone" });
        const StorageDriveSource recording(MountTable(), [&asked](const QByteArray &root) {
            asked = root;
            return false;
        });
        QVERIFY(!recording.readinessProbe({ {}, {}, odd })());
    }
    QCOMPARE(asked, odd);
    // the probes hold what they need: their source is gone
    QVERIFY(there());
    QVERIFY(!missing());
    QCOMPARE(::rmdir(odd.constData()), 0); // QTemporaryDir cannot name it
}

QTEST_GUILESS_MAIN(TstDriveSource)
#include "tst_drivesource.moc"
