// SPDX-License-Identifier: MIT
#include "windrivesource.h"

#include <QSignalSpy>
#include <QTest>

#include <windows.h>

#include <atomic>

namespace {

struct FakeDrive {
    QString root;
    unsigned type;
    std::optional<QString> label; // std::nullopt: not ready
};

// Queries of drives the test names; counts the label reads.
struct FakeDrives {
    QList<FakeDrive> drives;
    std::shared_ptr<std::atomic<int>> labelReads = std::make_shared<std::atomic<int>>(0);

    WinDriveSource::Queries queries() const
    {
        const QList<FakeDrive> list = drives;
        const auto find = [list](const QString &root) {
            for (const FakeDrive &d : list) {
                if (d.root == root)
                    return d;
            }
            return FakeDrive { root, WinDriveSource::NoRootDirectory, std::nullopt };
        };
        return {
            [list] {
                QStringList roots;
                for (const FakeDrive &d : list)
                    roots.append(d.root);
                return roots;
            },
            [find](const QString &root) { return find(root).type; },
            [find, reads = labelReads](const QString &root) {
                ++*reads;
                return find(root).label;
            },
        };
    }
};

const Drive *driveWithRoot(const QList<Drive> &drives, const QByteArray &root)
{
    for (const Drive &d : drives) {
        if (d.rootBytes() == root)
            return &d;
    }
    return nullptr;
}

} // namespace

// The drive letters as the drive list gets them: their text, their root and whether they are asked.
class TstWinDriveSource : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void systemListsCAndZAsFixedDrives();
    void typeDecidesWhetherADriveIsAsked_data();
    void typeDecidesWhetherADriveIsAsked();
    void labelReadByAProbeShowsInTheNextListing();
    void watchTellsOfALetterThatCameOrWent();
};

void TstWinDriveSource::systemListsCAndZAsFixedDrives()
{
    const std::unique_ptr<DriveSource> source = makeSystemDriveSource();
    const QList<Drive> drives = source->drives();
    for (const QByteArray &root : { QByteArray("C:\\"), QByteArray("Z:\\") }) {
        const Drive *drive = driveWithRoot(drives, root);
        QVERIFY2(drive, root.constData());
        QCOMPARE(drive->rootPath, QString::fromLatin1(root.left(2).toLower()));
        QCOMPARE(GetDriveTypeW(reinterpret_cast<const wchar_t *>(QString::fromLatin1(root).utf16())),
            UINT(DRIVE_FIXED));
        // a fixed disk answers at once: listed without a probe
        QVERIFY(!source->readinessProbe(*drive));
    }
}

void TstWinDriveSource::typeDecidesWhetherADriveIsAsked_data()
{
    QTest::addColumn<unsigned>("type");
    QTest::addColumn<bool>("asked");

    QTest::newRow("fixed") << unsigned(WinDriveSource::Fixed) << false;
    QTest::newRow("RAM disk") << unsigned(WinDriveSource::RamDisk) << false;
    QTest::newRow("removable") << unsigned(WinDriveSource::Removable) << true;
    QTest::newRow("optical") << unsigned(WinDriveSource::Optical) << true;
    QTest::newRow("network") << unsigned(WinDriveSource::Remote) << true;
    QTest::newRow("unknown") << unsigned(WinDriveSource::Unknown) << true;
}

void TstWinDriveSource::typeDecidesWhetherADriveIsAsked()
{
    QFETCH(unsigned, type);
    QFETCH(bool, asked);

    FakeDrives fake;
    fake.drives = { { "C:\\", WinDriveSource::Fixed, QStringLiteral("SYSTEM") },
        { "D:\\", type, QStringLiteral("DATEN") }, { "E:\\", type, std::nullopt },
        { "Q:\\", WinDriveSource::NoRootDirectory, std::nullopt } };
    const WinDriveSource source(fake.queries());

    const QList<Drive> drives = source.drives();
    // a letter with no root directory behind it is no drive
    QCOMPARE(drives.size(), 3);
    QCOMPARE(drives.at(0).rootPath, QStringLiteral("c:"));
    QCOMPARE(drives.at(0).name, QStringLiteral("SYSTEM"));
    QCOMPARE(drives.at(0).rootBytes(), QByteArray("C:\\"));
    QCOMPARE(drives.at(1).rootPath, QStringLiteral("d:"));
    QCOMPARE(drives.at(2).rootPath, QStringLiteral("e:"));

    // a drive that may hang is not read while the list is made, only by its probe
    const ReadinessProbe ready = source.readinessProbe(drives.at(1));
    const ReadinessProbe noMedium = source.readinessProbe(drives.at(2));
    QCOMPARE(bool(ready), asked);
    QCOMPARE(bool(noMedium), asked);
    if (asked) {
        QCOMPARE(drives.at(1).name, QString());
        QCOMPARE(*fake.labelReads, 1); // C: alone
        QVERIFY(ready());
        QVERIFY(!noMedium());
    } else {
        QCOMPARE(drives.at(1).name, QStringLiteral("DATEN"));
    }
    QVERIFY(!source.readinessProbe(drives.at(0)));
}

void TstWinDriveSource::labelReadByAProbeShowsInTheNextListing()
{
    FakeDrives fake;
    fake.drives = { { "N:\\", WinDriveSource::Remote, QStringLiteral("\\\\server\\share") } };
    ReadinessProbe probe;
    {
        const WinDriveSource source(fake.queries());
        QCOMPARE(source.drives().at(0).name, QString());
        probe = source.readinessProbe(source.drives().at(0));
        QVERIFY(probe());
        QCOMPARE(source.drives().at(0).name, QStringLiteral("\\\\server\\share"));
    }
    // the probe holds what it needs: it may come back after its source is gone
    QVERIFY(probe());
}

void TstWinDriveSource::watchTellsOfALetterThatCameOrWent()
{
    auto letters = std::make_shared<QStringList>(QStringList { "C:\\" });
    WinDriveSource::Queries queries = FakeDrives().queries();
    queries.logicalDrives = [letters] { return *letters; };
    const WinDriveSource source(queries);
    const std::unique_ptr<DriveWatch> watch = source.watch();
    QVERIFY(watch);
    QSignalSpy changed(watch.get(), &DriveWatch::changed);

    *letters = { "C:\\", "E:\\" };
    QTRY_COMPARE(changed.count(), 1);
    *letters = { "C:\\" };
    QTRY_COMPARE(changed.count(), 2);
}

QTEST_GUILESS_MAIN(TstWinDriveSource)
#include "tst_windrivesource.moc"
