// SPDX-License-Identifier: MIT
#include "drivelistbox.h"
#include "fakedrivesource.h"
#include "readablename.h"
#include "stallingdrivesource.h"
#include "storagedrivesource.h"
#include "useractions.h"

#include <QAbstractItemView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

Drive drive(const QByteArray &root, const QString &name = {})
{
    return { readableLabelOfBytes(root), name, root };
}

} // namespace

// The drive list over sources of the test's own: its entries, its current entry, when it raises
// Change, how it lists volumes that answer late or never, and how it follows volumes mounted and
// unmounted while it runs (and one real bind mount, where the test may mount).
class TstDriveListBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entryReadsAsLabelAndVolumeName_data();
    void entryReadsAsLabelAndVolumeName();
    void refreshKeepsTheCurrentDriveElseTakesTheFirst();
    void changeOnlyWhenTheUserPicksAnotherEntry();
    void changeFollowsTheEntryWhenItsPlaceMoves_data();
    void changeFollowsTheEntryWhenItsPlaceMoves();
    void selectsTheDriveHoldingAPathByItsBytes_data();
    void selectsTheDriveHoldingAPathByItsBytes();
    void opensOnTheDriveOfTheCurrentDirectoryByItsBytes();
    void asksEveryVolumeAtOnceAndListsAnswersInOrder();
    void leavesOutAVolumeWhoseBoundPasses();
    void refreshAsksAStuckVolumeNoSecondTime();
    void waitsForTheStartUpVolumeAlone();
    void leavesOutAStartUpVolumeThatDoesNotAnswer();
    void refreshWaitsForTheCurrentVolumeAndCompletesOnce();
    void opensOnTheVolumesMountedNow();
    void followsTheVolumesWhileClosedAndOpen();
    void aVolumeMountedLaterJoinsWithoutHoldingTheList();
    void aDriveWhoseVolumeWentWhileTheListWasOpenIsNotReady();
    void aVolumeRemountedWithAnotherNameShowsIt_data();
    void aVolumeRemountedWithAnotherNameShowsIt();
    void openingAsksAStalledVolumeNoSecondTime();
    void anAnswerThatCameBeforeTheListListenedIsHeard();
    void lettersNotReadyShowByTheirRootAndHoldNothing();
    void followsARealBindMount();

private:
    static QStringList entries(const QComboBox &box)
    {
        QStringList texts;
        for (int i = 0; i < box.count(); ++i)
            texts.append(box.itemText(i));
        return texts;
    }
    static bool lists(const DriveListBox &box, const QByteArray &root)
    {
        for (int i = 0; i < box.count(); ++i) {
            if (box.driveAt(i).rootBytes() == root)
                return true;
        }
        return false;
    }
    // Picks the entry from the open list, as the user does with the mouse or Return.
    static void choose(DriveListBox &box, int index) { chooseFromList(&box, index); }

public:
    // What moves the current entry to another place in the list
    enum Move { RefreshListsADriveBefore, LateAnswerJoinsBefore };
    Q_ENUM(Move)
    // How the list learns of a change of the volumes
    enum Told { ByTheMountTable, ByOpening };
    Q_ENUM(Told)
};

// Runs the test body with its current directory at dir, and back where it was afterwards.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const QByteArray &dir)
        : m_saved(getcwd(nullptr, 0))
    {
        m_ok = ::chdir(dir.constData()) == 0;
    }
    ~CurrentDirectory()
    {
        if (m_saved && ::chdir(m_saved) != 0)
            qWarning("cannot go back to %s", m_saved);
        free(m_saved);
    }
    Q_DISABLE_COPY_MOVE(CurrentDirectory)
    bool ok() const { return m_ok; }

private:
    char *m_saved;
    bool m_ok = false;
};

// A scratch directory that is the current one while this lives, and a source that lists it as a
// volume after "/" (listed without asking): the volume the list opens on, whose answer waits at its
// gate until the test opens it.
struct StartUpVolume {
    explicit StartUpVolume(std::chrono::milliseconds bound)
    {
        source.bound = bound;
        source.list = { drive("/"), drive(root) };
        source.unasked = { "/" };
    }

    QTemporaryDir dir;
    QByteArray root = QFile::encodeName(dir.path());
    CurrentDirectory here { root };
    StallingDriveSource source;
    std::shared_ptr<Gate> gate = source.stall(root);
};

void TstDriveListBox::entryReadsAsLabelAndVolumeName_data()
{
    QTest::addColumn<QString>("rootPath");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("no name") << u"/media/stick"_qs << QString() << u"/media/stick"_qs;
    QTest::newRow("with name") << u"/media/stick"_qs << u"Urlaub"_qs << u"/media/stick [Urlaub]"_qs;
    QTest::newRow("label already readable") << u"/mnt/caf\\xE9"_qs << QString() << u"/mnt/caf\\xE9"_qs;
    QTest::newRow("controls in the name")
        << u"/mnt/x"_qs << u"A\u202EB\n"_qs << u"/mnt/x [A\\u202EB\\u000A]"_qs;
    QTest::newRow("controls in the root") << u"/mnt/\u202Ex"_qs << QString() << u"/mnt/\\u202Ex"_qs;
}

void TstDriveListBox::entryReadsAsLabelAndVolumeName()
{
    QFETCH(QString, rootPath);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QCOMPARE(DriveListBox::entryText({ rootPath, name }), text);
}

void TstDriveListBox::refreshKeepsTheCurrentDriveElseTakesTheFirst()
{
    FakeDriveSource source;
    source.list = { drive("/a"), drive("/b", u"Zwei"_qs), drive("/c") };
    DriveListBox box(&source, nullptr);
    QSignalSpy changes(&box, &DriveListBox::Change);
    QCOMPARE(entries(box), (QStringList { u"/a"_qs, u"/b [Zwei]"_qs, u"/c"_qs }));
    QVERIFY(box.isComplete());
    QVERIFY(box.setDriveRoot("/b"));
    QCOMPARE(box.drive(), u"/b"_qs);

    source.list = { drive("/c"), drive("/b", u"Zwei"_qs) };
    box.refresh();
    QCOMPARE(entries(box), (QStringList { u"/c"_qs, u"/b [Zwei]"_qs }));
    QCOMPARE(box.driveRoot(), QByteArray("/b"));

    source.list = { drive("/d"), drive("/c") };
    box.refresh();
    QCOMPARE(box.driveRoot(), QByteArray("/d"));

    source.list.clear();
    box.refresh();
    QCOMPARE(box.count(), 0);
    QCOMPARE(box.driveRoot(), QByteArray());
    QCOMPARE(box.drive(), QString());
    QCOMPARE(changes.count(), 0);
}

void TstDriveListBox::changeOnlyWhenTheUserPicksAnotherEntry()
{
    FakeDriveSource source;
    source.list = { drive("/a"), drive("/b"), drive("/c") };
    DriveListBox box(&source, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy changes(&box, &DriveListBox::Change);
    box.setFocus();

    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(box.driveRoot(), QByteArray("/b"));

    // picking the entry that is current already from the open list changes nothing
    box.showPopup();
    QTRY_VERIFY(box.view()->isVisible());
    QTest::keyClick(box.view(), Qt::Key_Return);
    QTRY_VERIFY(!box.view()->isVisible());
    QCOMPARE(changes.count(), 1);

    box.setDriveRoot("/c/deep/dir");
    QCOMPARE(changes.count(), 1);
    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(box.driveRoot(), QByteArray("/b"));
}

void TstDriveListBox::changeFollowsTheEntryWhenItsPlaceMoves_data()
{
    QTest::addColumn<Move>("move");
    QTest::newRow("a refresh lists a drive before it") << RefreshListsADriveBefore;
    QTest::newRow("a late answer joins before it") << LateAnswerJoinsBefore;
}

void TstDriveListBox::changeFollowsTheEntryWhenItsPlaceMoves()
{
    QFETCH(Move, move);
    StallingDriveSource source;
    source.bound = 1h; // no bound passes: only the answers count
    source.list = { drive("/a"), drive("/b"), drive("/c") };
    const std::shared_ptr<Gate> late = source.stall("/a");
    if (move == RefreshListsADriveBefore)
        source.unasked = { "/0", "/a", "/b", "/c" }; // the refresh itself places every entry
    DriveListBox box(&source, nullptr);
    QTRY_COMPARE(box.count(), move == RefreshListsADriveBefore ? 3 : 2);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.setDriveRoot("/c"));
    const int before = box.currentIndex();
    QSignalSpy changes(&box, &DriveListBox::Change);

    switch (move) {
    case RefreshListsADriveBefore:
        source.list.prepend(drive("/0"));
        box.refresh();
        QTRY_VERIFY(box.isComplete());
        break;
    case LateAnswerJoinsBefore:
        late->open(true);
        QTRY_VERIFY(box.isComplete());
        break;
    }
    QCOMPARE(box.driveRoot(), QByteArray("/c"));
    QCOMPARE(box.currentIndex(), before + 1);
    // the current drive chosen again at its new place is no change; the drive now at its old place is
    choose(box, box.currentIndex());
    QCOMPARE(changes.count(), 0);
    choose(box, before);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(box.currentIndex(), before);
    QVERIFY(box.driveRoot() != "/c");
}

void TstDriveListBox::selectsTheDriveHoldingAPathByItsBytes_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("root"); // empty: no drive holds it

    QTest::newRow("root itself") << QByteArray("/") << QByteArray("/");
    QTest::newRow("longest root wins") << QByteArray("/mnt/data/x") << QByteArray("/mnt/data");
    QTest::newRow("a name that only begins like a root") << QByteArray("/mnt/database") << QByteArray("/");
    QTest::newRow("not UTF-8, first") << QByteArray("/mnt/caf\xe9/x") << QByteArray("/mnt/caf\xe9");
    QTest::newRow("not UTF-8, second") << QByteArray("/mnt/caf\xe8/x") << QByteArray("/mnt/caf\xe8");
    QTest::newRow("doubled slashes, dots, trailing slash")
        << QByteArray("//mnt/./data/../data/") << QByteArray("/mnt/data");
    QTest::newRow("relative path") << QByteArray("mnt/data") << QByteArray();
}

void TstDriveListBox::selectsTheDriveHoldingAPathByItsBytes()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, root);
    FakeDriveSource source;
    // decoded, both odd roots read "/mnt/caf\uFFFD"
    source.list
        = { drive("/"), drive("/mnt/caf\xe8"), drive("/mnt/caf\xe9"), drive("/mnt/data"), drive("/z") };
    DriveListBox box(&source, nullptr);
    QVERIFY(box.setDriveRoot("/z"));

    QCOMPARE(box.setDriveRoot(path), !root.isEmpty());
    QCOMPARE(box.driveRoot(), root.isEmpty() ? QByteArray("/z") : root);
}

void TstDriveListBox::opensOnTheDriveOfTheCurrentDirectoryByItsBytes()
{
    QTemporaryDir tmp;
    const QByteArray base = QFile::encodeName(tmp.path());
    const QByteArray first = base + "/caf\xe8";
    const QByteArray second = base + "/caf\xe9";
    QCOMPARE(::mkdir(first.constData(), 0700), 0);
    QCOMPARE(::mkdir(second.constData(), 0700), 0);
    // QTemporaryDir cannot name them
    const auto removeThem = qScopeGuard([&] {
        ::rmdir(first.constData());
        ::rmdir(second.constData());
    });
    {
        const CurrentDirectory here(second);
        QVERIFY(here.ok());
        FakeDriveSource source;
        source.list = { drive("/"), drive(base), drive(first), drive(second) };
        DriveListBox box(&source, nullptr);
        QCOMPARE(box.driveRoot(), second);
        QCOMPARE(box.currentText(), QFile::decodeName(base) + u"/caf\\xE9"_qs);
    }
}

void TstDriveListBox::asksEveryVolumeAtOnceAndListsAnswersInOrder()
{
    StallingDriveSource source;
    source.bound = 1h; // here no bound passes: what counts is the order of the answers
    source.list = { drive("/a"), drive("/b"), drive("/c"), drive("/d") };
    const std::shared_ptr<Gate> slow = source.stall("/b");
    const std::shared_ptr<Gate> late = source.stall("/c");
    DriveListBox box(&source, nullptr);
    QSignalSpy changes(&box, &DriveListBox::Change);
    QSignalSpy completed(&box, &DriveListBox::completed);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    // the ready volumes are there while two others have not answered; all were asked at once
    QTRY_COMPARE(entries(box), (QStringList { u"/a"_qs, u"/d"_qs }));
    QTRY_VERIFY(slow->arrived() == 1 && late->arrived() == 1);
    QVERIFY(!box.isComplete());
    // the list shows no drive it did not open on
    QCOMPARE(box.currentIndex(), -1);

    box.setFocus();
    QTest::keyClick(&box, Qt::Key_End);
    QCOMPARE(box.driveRoot(), QByteArray("/d"));
    QCOMPARE(changes.count(), 1);

    // a late answer joins at its place; the current entry stays, and no Change
    late->open(true);
    QTRY_COMPARE(entries(box), (QStringList { u"/a"_qs, u"/c"_qs, u"/d"_qs }));
    QCOMPARE(box.driveRoot(), QByteArray("/d"));
    // a volume that answers "not ready" is left out
    slow->open(false);
    QTRY_VERIFY(box.isComplete());
    QCOMPARE(completed.count(), 1);
    QCOMPARE(entries(box), (QStringList { u"/a"_qs, u"/c"_qs, u"/d"_qs }));
    QCOMPARE(changes.count(), 1);
}

void TstDriveListBox::leavesOutAVolumeWhoseBoundPasses()
{
    StallingDriveSource source;
    source.bound = 100ms;
    source.list = { drive("/a"), drive("/b"), drive("/c") };
    const std::shared_ptr<Gate> never = source.stall("/b");
    DriveListBox box(&source, nullptr);
    QSignalSpy changes(&box, &DriveListBox::Change);

    QTRY_VERIFY(box.isComplete());
    QCOMPARE(entries(box), (QStringList { u"/a"_qs, u"/c"_qs }));

    // an answer after the bound changes nothing
    never->open(true);
    never->waitPassed(1);
    QCoreApplication::processEvents();
    QCOMPARE(entries(box), (QStringList { u"/a"_qs, u"/c"_qs }));
    QCOMPARE(changes.count(), 0);
}

void TstDriveListBox::refreshAsksAStuckVolumeNoSecondTime()
{
    StallingDriveSource source;
    source.bound = 100ms;
    source.list = { drive("/a"), drive("/stuck") };
    source.unasked = { "/a" };
    const std::shared_ptr<Gate> stuck = source.stall("/stuck");
    DriveListBox box(&source, nullptr);
    QTRY_VERIFY(box.isComplete());
    QCOMPARE(entries(box), QStringList { u"/a"_qs });

    source.bound = 1h;
    box.refresh();
    box.refresh();
    QVERIFY(!box.isComplete());
    QCOMPARE(stuck->arrived(), 1);
    // its one answer still serves the last refresh
    stuck->open(true);
    QTRY_COMPARE(entries(box), (QStringList { u"/a"_qs, u"/stuck"_qs }));
    QVERIFY(box.isComplete());
}

void TstDriveListBox::waitsForTheStartUpVolumeAlone()
{
    StartUpVolume startUp(1h); // a wait for any other volume would outlast the test
    QVERIFY(startUp.here.ok());
    const QByteArray &start = startUp.root;
    StallingDriveSource &source = startUp.source;
    source.list.append(drive("/stalled"));
    source.stall("/stalled");
    // the start-up volume answers only when the GUI thread runs events during the wait
    QTimer::singleShot(0, this, [gate = startUp.gate] { gate->open(true); });

    auto box = std::make_unique<DriveListBox>(&source, nullptr);
    QCOMPARE(box->driveRoot(), start);
    QVERIFY(!box->isComplete());
    // gone while a volume has still not answered; its thread comes back later to nothing of it
    box.reset();
    source.gates.value("/stalled")->open(true);
    source.gates.value("/stalled")->waitPassed(1);
    QCoreApplication::processEvents();
}

void TstDriveListBox::leavesOutAStartUpVolumeThatDoesNotAnswer()
{
    StartUpVolume startUp(200ms); // it never answers
    QVERIFY(startUp.here.ok());
    DriveListBox box(&startUp.source, nullptr);
    // the bound passed during the construction: not ready, so not listed, and the first is current
    QCOMPARE(entries(box), QStringList { u"/"_qs });
    QCOMPARE(box.driveRoot(), QByteArray("/"));
    QVERIFY(box.isComplete());

    // a refresh asks it again within a bound of its own (its earlier question still stuck)
    QSignalSpy completed(&box, &DriveListBox::completed);
    box.refresh();
    QVERIFY(!box.isComplete());
    QTRY_COMPARE(completed.count(), 1);
    QCOMPARE(entries(box), QStringList { u"/"_qs });
    QCOMPARE(box.driveRoot(), QByteArray("/"));
}

void TstDriveListBox::refreshWaitsForTheCurrentVolumeAndCompletesOnce()
{
    StartUpVolume startUp(1h);
    QVERIFY(startUp.here.ok());
    const QByteArray &start = startUp.root;
    startUp.gate->open(true);
    DriveListBox box(&startUp.source, nullptr);
    QCOMPARE(box.driveRoot(), start);

    QSignalSpy completed(&box, &DriveListBox::completed);
    box.refresh();
    QCOMPARE(box.driveRoot(), start);
    QVERIFY(box.isComplete());
    QCoreApplication::processEvents();
    QCOMPARE(completed.count(), 1);
}

void TstDriveListBox::opensOnTheVolumesMountedNow()
{
    FakeDriveSource source;
    source.list = { drive("/"), drive("/media/a"), drive("/media/b") };
    DriveListBox box(&source, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.setDriveRoot("/media/b"));
    QSignalSpy changes(&box, &DriveListBox::Change);

    // one unmounted, one mounted while the list was closed: opened, it shows both; the current stays
    source.list = { drive("/"), drive("/media/b"), drive("/media/c", u"Neu"_qs) };
    openList(&box);
    QCOMPARE(entries(box), (QStringList { u"/"_qs, u"/media/b"_qs, u"/media/c [Neu]"_qs }));
    QCOMPARE(box.driveRoot(), QByteArray("/media/b"));
    QTest::keyClick(box.view(), Qt::Key_Escape);
    QTRY_VERIFY(!box.view()->isVisible());
    QCOMPARE(box.driveRoot(), QByteArray("/media/b"));
    QCOMPARE(changes.count(), 0);

    // the current volume gone: it leaves the list and the first entry is current, yet the window still
    // shows the drive that went, so picking that first entry is a change
    source.list = { drive("/"), drive("/media/c", u"Neu"_qs) };
    choose(box, 0);
    QCOMPARE(entries(box), (QStringList { u"/"_qs, u"/media/c [Neu]"_qs }));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(box.driveRoot(), QByteArray("/"));
}

void TstDriveListBox::followsTheVolumesWhileClosedAndOpen()
{
    FakeDriveSource source;
    source.list = { drive("/"), drive("/media/a") };
    DriveListBox box(&source, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.setDriveRoot("/media/a"));
    QSignalSpy changes(&box, &DriveListBox::Change);
    QSignalSpy removed(box.model(), &QAbstractItemModel::rowsRemoved);

    // a change of mounts that are no drives leaves the entries as they are
    source.volumesChanged();
    source.volumesChanged();
    QCoreApplication::processEvents();
    QCOMPARE(removed.count(), 0);

    // a burst of notices, read once
    source.list.append(drive("/media/b"));
    source.volumesChanged();
    source.volumesChanged();
    QTRY_COMPARE(entries(box), (QStringList { u"/"_qs, u"/media/a"_qs, u"/media/b"_qs }));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(box.driveRoot(), QByteArray("/media/a"));

    // mounted while the list is open: the entry joins the open list and can be taken from it; the
    // opening itself, with nothing changed, left the entries as they were
    openList(&box);
    QCOMPARE(removed.count(), 1);
    source.list.append(drive("/media/c"));
    source.volumesChanged();
    QTRY_COMPARE(box.count(), 4);
    QVERIFY(box.view()->isVisible());
    takeFromOpenList(&box, 3);
    QCOMPARE(box.driveRoot(), QByteArray("/media/c"));
    QCOMPARE(changes.count(), 1);

    // the current volume unmounted: gone from the list, the first is current, no Change
    source.list = { drive("/"), drive("/media/a"), drive("/media/b") };
    source.volumesChanged();
    QTRY_COMPARE(entries(box), (QStringList { u"/"_qs, u"/media/a"_qs, u"/media/b"_qs }));
    QCOMPARE(box.driveRoot(), QByteArray("/"));
    QCOMPARE(changes.count(), 1);
    // mounted again, it is loaded afresh when picked: the window still shows what it had before
    source.list.append(drive("/media/c"));
    source.volumesChanged();
    QTRY_COMPARE(box.count(), 4);
    QCOMPARE(box.driveRoot(), QByteArray("/"));
    choose(box, 3);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(box.driveRoot(), QByteArray("/media/c"));
}

void TstDriveListBox::aVolumeMountedLaterJoinsWithoutHoldingTheList()
{
    StallingDriveSource source;
    source.bound = 1h; // a list that waited for the new volume would not open within the test
    source.list = { drive("/a"), drive("/b") };
    const std::shared_ptr<Gate> once = source.stall("/b");
    once->open(true);
    DriveListBox box(&source, nullptr);
    QTRY_VERIFY(box.isComplete());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    source.list.append(drive("/late"));
    const std::shared_ptr<Gate> late = source.stall("/late");
    openList(&box);
    QCOMPARE(entries(box), (QStringList { u"/a"_qs, u"/b"_qs }));
    QVERIFY(!box.isComplete());
    late->open(true);
    QTRY_COMPARE(entries(box), (QStringList { u"/a"_qs, u"/b"_qs, u"/late"_qs }));
    box.hidePopup();

    // listed volumes are not asked again each time the list opens
    openList(&box);
    QVERIFY(box.isComplete());
    QCOMPARE(entries(box), (QStringList { u"/a"_qs, u"/b"_qs, u"/late"_qs }));
    QCOMPARE(once->arrived(), 1);
    QCOMPARE(late->arrived(), 1);
    box.hidePopup();
}

void TstDriveListBox::aDriveWhoseVolumeWentWhileTheListWasOpenIsNotReady()
{
    FakeDriveSource source;
    source.list = { drive("/a"), drive("/b", u"Stick"_qs) };
    DriveListBox box(&source, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy changes(&box, &DriveListBox::Change);

    // unmounted after the list opened, before the user took it; no notice came in between
    openList(&box);
    source.list = { drive("/a") };
    takeFromOpenList(&box, 1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(box.drive(), u"/b"_qs);
    QCOMPARE(box.driveRoot(), QByteArray());

    // the next opening leaves it out; the window shows no entry, so even the current one loads
    choose(box, 0);
    QCOMPARE(entries(box), QStringList { u"/a"_qs });
    QCOMPARE(changes.count(), 2);
    QCOMPARE(box.driveRoot(), QByteArray("/a"));
}

void TstDriveListBox::aVolumeRemountedWithAnotherNameShowsIt_data()
{
    QTest::addColumn<Told>("told");
    QTest::newRow("told by the mount table") << ByTheMountTable;
    QTest::newRow("seen as the list opens") << ByOpening;
}

void TstDriveListBox::aVolumeRemountedWithAnotherNameShowsIt()
{
    QFETCH(Told, told);
    FakeDriveSource source;
    source.list = { drive("/"), drive("/media/stick", u"Urlaub"_qs) };
    DriveListBox box(&source, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(entries(box), (QStringList { u"/"_qs, u"/media/stick [Urlaub]"_qs }));

    // another stick at the same point: the same mount point, another volume name
    source.list = { drive("/"), drive("/media/stick", u"Arbeit"_qs) };
    if (told == ByTheMountTable) {
        source.volumesChanged();
        QTRY_COMPARE(entries(box), (QStringList { u"/"_qs, u"/media/stick [Arbeit]"_qs }));
    } else {
        openList(&box);
        QCOMPARE(entries(box), (QStringList { u"/"_qs, u"/media/stick [Arbeit]"_qs }));
        box.hidePopup();
    }
}

namespace {

// Counts the questions asked of each volume: a probe is made for each question and for nothing else.
class CountingDriveSource : public StallingDriveSource {
public:
    mutable QHash<QByteArray, int> asked;
    ReadinessProbe readinessProbe(const Drive &drive) const override
    {
        ReadinessProbe probe = StallingDriveSource::readinessProbe(drive);
        if (probe)
            ++asked[drive.rootBytes()];
        return probe;
    }
};

} // namespace

void TstDriveListBox::openingAsksAStalledVolumeNoSecondTime()
{
    CountingDriveSource source;
    source.bound = 100ms;
    source.list = { drive("/a"), drive("/stuck") };
    source.unasked = { "/a" };
    const std::shared_ptr<Gate> stuck = source.stall("/stuck");
    DriveListBox box(&source, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTRY_VERIFY(box.isComplete());
    QCOMPARE(entries(box), QStringList { u"/a"_qs });

    // each opening, and each reading of the drives, asks again only what is not stuck already
    for (int i = 0; i < 3; ++i) {
        openList(&box);
        box.hidePopup();
        QTRY_VERIFY(box.isComplete());
        box.refresh();
        QTRY_VERIFY(box.isComplete());
    }
    QCOMPARE(source.asked.value("/stuck"), 1);
    QCOMPARE(entries(box), QStringList { u"/a"_qs });
    // its one answer, ready, still serves the next opening
    stuck->open(true);
    stuck->waitPassed(1);
    openList(&box);
    QTRY_COMPARE(entries(box), (QStringList { u"/a"_qs, u"/stuck"_qs }));
    box.hidePopup();
    QCOMPARE(source.asked.value("/stuck"), 1);
}

void TstDriveListBox::anAnswerThatCameBeforeTheListListenedIsHeard()
{
    // a volume may answer before the list has said it listens (a thread that ran at once): the answer
    // is told all the same, not left to the bound, after which the drive would join 5 s late
    const std::shared_ptr<BoundedAnswer<bool>> call = BoundedAnswer<bool>::start([] { return true; });
    QTRY_VERIFY(call->work().isFinished());
    bool heard = false;
    call->work().whenFinished(this, [&heard] { heard = true; });
    QTRY_VERIFY(heard);
    QCOMPARE(call->answer(), std::optional<bool>(true));
}

namespace {

// Drives as the drive letters list them: the listing itself is asked off the GUI thread, every drive
// is listed, ready or not, and a probe that answers has read the drive's name.
class LetterDriveSource : public CountingDriveSource {
public:
    QHash<QByteArray, QString> names; // what each probe reads, by root
    std::shared_ptr<std::atomic<int>> listings = std::make_shared<std::atomic<int>>(0);

    std::function<QList<Drive>()> listing() const override
    {
        return [list = list, listings = listings] {
            ++*listings;
            return list;
        };
    }
    bool listsDrivesNotReady() const override { return true; }
    Drive answered(const Drive &drive) const override
    {
        Drive found = drive;
        found.name = names.value(drive.rootBytes());
        return found;
    }
};

} // namespace

void TstDriveListBox::lettersNotReadyShowByTheirRootAndHoldNothing()
{
    LetterDriveSource source;
    source.bound = 1h; // no bound passes: what counts is which answers have come
    source.list = { drive("c:"), drive("e:"), drive("n:") };
    source.names = { { "c:", u"SYSTEM"_qs }, { "e:", u"STICK"_qs }, { "n:", u"ARCHIV"_qs } };
    const std::shared_ptr<Gate> stick = source.stall("e:");
    const std::shared_ptr<Gate> share = source.stall("n:");
    DriveListBox box(&source, nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy changes(&box, &DriveListBox::Change);
    QSignalSpy removed(box.model(), &QAbstractItemModel::rowsRemoved);

    // every drive is there at once; one that answered shows its name, the others their root alone
    QTRY_COMPARE(entries(box), (QStringList { u"c: [SYSTEM]"_qs, u"e:"_qs, u"n:"_qs }));
    QVERIFY(!box.isComplete());

    // picked before it answered, a drive is not ready: the window reads nothing of it
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_End);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(box.drive(), u"n:"_qs);
    QCOMPARE(box.driveRoot(), QByteArray());

    // its answer gives it its name in place
    share->open(true);
    QTRY_COMPARE(entries(box), (QStringList { u"c: [SYSTEM]"_qs, u"e:"_qs, u"n: [ARCHIV]"_qs }));
    QCOMPARE(box.driveRoot(), QByteArray("n:"));

    // opened, the list is read again off the GUI thread; the entries stay where they are, and the
    // drive still stuck in its first question is not asked again
    const int listedBefore = *source.listings;
    openList(&box);
    QTRY_VERIFY(*source.listings > listedBefore);
    QTRY_COMPARE(entries(box), (QStringList { u"c: [SYSTEM]"_qs, u"e:"_qs, u"n: [ARCHIV]"_qs }));
    QCOMPARE(source.asked.value("e:"), 1);
    takeFromOpenList(&box, 0);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(box.driveRoot(), QByteArray("c:"));
    stick->open(false);
    QTRY_VERIFY(box.isComplete());
    QCOMPARE(entries(box), (QStringList { u"c: [SYSTEM]"_qs, u"e:"_qs, u"n: [ARCHIV]"_qs }));
    // no entry left its place in all of this (a screen reader heard no list rebuilt)
    QCOMPARE(removed.count(), 0);
}

void TstDriveListBox::followsARealBindMount()
{
    if (::geteuid() != 0)
        QSKIP("a bind mount needs root");
    // beside the test, not in /tmp: a bind mount of a memory file system there is no drive
    const QString base = QCoreApplication::applicationDirPath() + u"/bind-XXXXXX"_qs;
    QTemporaryDir from(base);
    QTemporaryDir onto(base);
    QVERIFY(from.isValid() && onto.isValid());
    const QByteArray source = QFile::encodeName(from.path());
    const QByteArray point = QFile::encodeName(onto.path());

    DriveListBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(!lists(box, point));
    if (::mount(source.constData(), point.constData(), nullptr, MS_BIND, nullptr) != 0)
        QSKIP(qPrintable(u"mount --bind fails here: "_qs + QString::fromLocal8Bit(std::strerror(errno))));
    bool mounted = true;
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            ::umount2(point.constData(), MNT_DETACH);
    });
    const std::optional<QList<MountEntry>> table = MountTable().entries();
    QVERIFY(table);
    const auto entry = std::find_if(
        table->begin(), table->end(), [&](const MountEntry &e) { return e.mountPoint == point; });
    QVERIFY(entry != table->end());
    if (!StorageDriveSource::isDrive(entry->type, point))
        QSKIP(qPrintable(u"a bind mount of "_qs + QString::fromLatin1(entry->type) + u" is no drive"_qs));

    // the mount table tells of it without the list being opened
    QTRY_VERIFY(lists(box, point));
    QCOMPARE(::umount(point.constData()), 0);
    mounted = false;
    QTRY_VERIFY(!lists(box, point));
}

QTEST_MAIN(TstDriveListBox)
#include "tst_drivelistbox.moc"
