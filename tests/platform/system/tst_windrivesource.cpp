// SPDX-License-Identifier: MIT
#include "windrivesource.h"

#include <QSignalSpy>
#include <QTest>

#include <windows.h>

#include <QThread>

#include <atomic>
#include <mutex>

namespace {

struct FakeDrive {
    QString root;
    unsigned type;
    std::optional<QString> label; // std::nullopt: not ready
};

// Queries of drives the test names; counts the type questions and the label reads.
struct FakeDrives {
    QList<FakeDrive> drives;
    std::shared_ptr<std::atomic<int>> typeQuestions = std::make_shared<std::atomic<int>>(0);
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
            [find, questions = typeQuestions](const QString &root) {
                ++*questions;
                return find(root).type;
            },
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
    void listingAsksNoDriveAThing();
    void typeDecidesWhetherADriveIsAsked_data();
    void typeDecidesWhetherADriveIsAsked();
    void labelReadByAProbeShowsInTheNextListing();
    void watchTellsOfALetterThatCameOrWent();
    void watchAsksTheLettersOffItsThread();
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
        // asked off the list's thread like every letter; a fixed disk is ready
        const ReadinessProbe probe = source->readinessProbe(*drive);
        QVERIFY(probe);
        QVERIFY(probe());
    }
}

void TstWinDriveSource::listingAsksNoDriveAThing()
{
    FakeDrives fake;
    fake.drives = { { "C:\\", WinDriveSource::Fixed, QStringLiteral("SYSTEM") },
        { "N:\\", WinDriveSource::Remote, QStringLiteral("ARCHIV") },
        { "Q:\\", WinDriveSource::NoRootDirectory, std::nullopt } };
    std::function<QList<Drive>()> listing;
    {
        const WinDriveSource source(fake.queries());
        QVERIFY(source.listsDrivesNotReady());
        listing = source.listing();
        QVERIFY(listing);
        QCOMPARE(source.drives().size(), 3);
    }
    // the listing holds what it needs: it may come back after its source is gone
    const QList<Drive> drives = listing();
    QCOMPARE(drives.size(), 3);
    QCOMPARE(drives.at(0).rootPath, QStringLiteral("c:"));
    QCOMPARE(drives.at(0).rootBytes(), QByteArray("C:\\"));
    QCOMPARE(drives.at(1).rootPath, QStringLiteral("n:"));
    QCOMPARE(drives.at(2).rootPath, QStringLiteral("q:"));
    for (const Drive &d : drives)
        QCOMPARE(d.name, QString());
    // the letters alone: no drive was asked its type or its label
    QCOMPARE(*fake.typeQuestions, 0);
    QCOMPARE(*fake.labelReads, 0);
}

void TstWinDriveSource::typeDecidesWhetherADriveIsAsked_data()
{
    QTest::addColumn<unsigned>("type");
    QTest::addColumn<bool>("readyWithoutLabel"); // a fixed disk whose label cannot be read

    QTest::newRow("fixed") << unsigned(WinDriveSource::Fixed) << true;
    QTest::newRow("RAM disk") << unsigned(WinDriveSource::RamDisk) << true;
    QTest::newRow("removable") << unsigned(WinDriveSource::Removable) << false;
    QTest::newRow("optical") << unsigned(WinDriveSource::Optical) << false;
    QTest::newRow("network") << unsigned(WinDriveSource::Remote) << false;
    QTest::newRow("unknown") << unsigned(WinDriveSource::Unknown) << false;
}

void TstWinDriveSource::typeDecidesWhetherADriveIsAsked()
{
    QFETCH(unsigned, type);
    QFETCH(bool, readyWithoutLabel);

    FakeDrives fake;
    fake.drives = { { "D:\\", type, QStringLiteral("DATEN") }, { "E:\\", type, std::nullopt },
        { "Q:\\", WinDriveSource::NoRootDirectory, std::nullopt } };
    const WinDriveSource source(fake.queries());
    const QList<Drive> drives = source.drives();
    QCOMPARE(drives.size(), 3);

    // every letter, whatever its type, is asked by its probe, never while the list is made
    const ReadinessProbe labelled = source.readinessProbe(drives.at(0));
    const ReadinessProbe unlabelled = source.readinessProbe(drives.at(1));
    const ReadinessProbe noRoot = source.readinessProbe(drives.at(2));
    QVERIFY(labelled && unlabelled && noRoot);
    QCOMPARE(*fake.typeQuestions, 0);
    QCOMPARE(*fake.labelReads, 0);

    // a label that answers makes the drive ready and shows from its answer on
    QCOMPARE(source.answered(drives.at(0)).name, QString());
    QVERIFY(labelled());
    QCOMPARE(source.answered(drives.at(0)).name, QStringLiteral("DATEN"));
    QCOMPARE(source.drives().at(0).name, QStringLiteral("DATEN"));
    // without one (no medium, a share that refuses) only a disk that answers at once is ready
    QCOMPARE(unlabelled(), readyWithoutLabel);
    QCOMPARE(source.answered(drives.at(1)).name, QString());
    // a letter with no root directory behind it is no drive: its label is not asked
    const int reads = *fake.labelReads;
    QVERIFY(!noRoot());
    QCOMPARE(*fake.labelReads, reads);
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

namespace {

// Letters the test changes while the watch asks them on threads of its own.
struct Letters {
    std::mutex mutex;
    QStringList roots { "C:\\" };
    QThread *askedOn = nullptr;

    std::function<QStringList()> query(const std::shared_ptr<Letters> &self)
    {
        return [self] {
            const std::lock_guard lock(self->mutex);
            self->askedOn = QThread::currentThread();
            return self->roots;
        };
    }
    void set(const QStringList &now)
    {
        const std::lock_guard lock(mutex);
        roots = now;
    }
};

} // namespace

void TstWinDriveSource::watchTellsOfALetterThatCameOrWent()
{
    auto letters = std::make_shared<Letters>();
    WinDriveSource::Queries queries = FakeDrives().queries();
    queries.logicalDrives = letters->query(letters);
    const WinDriveSource source(queries);
    const std::unique_ptr<DriveWatch> watch = source.watch();
    QVERIFY(watch);
    QSignalSpy changed(watch.get(), &DriveWatch::changed);
    // its first answer tells of the letters there are
    QTRY_COMPARE(changed.count(), 1);

    letters->set({ "C:\\", "E:\\" });
    QTRY_COMPARE(changed.count(), 2);
    letters->set({ "C:\\" });
    QTRY_COMPARE(changed.count(), 3);
}

void TstWinDriveSource::watchAsksTheLettersOffItsThread()
{
    // listing the letters may wait on a drive (Wine looks at its drive folders): the watch's thread,
    // which is the window's, never makes that call
    auto letters = std::make_shared<Letters>();
    WinDriveSource::Queries queries = FakeDrives().queries();
    queries.logicalDrives = letters->query(letters);
    const WinDriveSource source(queries);
    const std::unique_ptr<DriveWatch> watch = source.watch();
    QSignalSpy changed(watch.get(), &DriveWatch::changed);
    QTRY_COMPARE(changed.count(), 1);
    {
        const std::lock_guard lock(letters->mutex);
        letters->askedOn = nullptr;
    }
    letters->set({ "C:\\", "F:\\" });
    QTRY_COMPARE(changed.count(), 2);
    const std::lock_guard lock(letters->mutex);
    QVERIFY(letters->askedOn);
    QVERIFY(letters->askedOn != QThread::currentThread());
}

QTEST_GUILESS_MAIN(TstWinDriveSource)
#include "tst_windrivesource.moc"
