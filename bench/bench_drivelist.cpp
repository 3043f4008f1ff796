// SPDX-License-Identifier: MIT
// How long the drive list keeps the GUI thread at start-up: on this machine's mount table, with a
// volume that never answers elsewhere, and with a start-up volume that never answers; and each time
// it follows the mounts: opened by the user, or told of a change of the mount table.
#include "drivelistbox.h"
#include "storagedrivesource.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStorageInfo>

#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A volume that never answers, until the bench ends.
struct Stall {
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
};

class StalledSource : public DriveSource {
public:
    StalledSource(QList<Drive> list, QByteArray stalled)
        : m_list(std::move(list))
        , m_stalled(std::move(stalled))
    {
    }
    ~StalledSource() override
    {
        const std::lock_guard lock(m_stall->mutex);
        m_stall->open = true;
        m_stall->released.notify_all();
    }
    QList<Drive> drives() const override { return m_list; }
    ReadinessProbe readinessProbe(const Drive &drive) const override
    {
        if (drive.rootBytes() != m_stalled)
            return [root = drive.rootBytes()] { return QDir(QFile::decodeName(root)).exists(); };
        return [stall = m_stall] {
            std::unique_lock lock(stall->mutex);
            stall->released.wait(lock, [&] { return stall->open; });
            return false;
        };
    }

private:
    QList<Drive> m_list;
    QByteArray m_stalled;
    std::shared_ptr<Stall> m_stall = std::make_shared<Stall>();
};

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Milliseconds the constructor takes, median of runs, and the entries it has at once.
void measure(const char *what, DriveSource *source, int runs)
{
    QList<double> times;
    int listed = 0;
    double complete = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        DriveListBox box(source, nullptr);
        times.append(timer.nsecsElapsed() / 1e6);
        listed = box.count();
        if (i > 0)
            continue;
        // every volume has answered or run out of its bound well before twice the bound
        while (!box.isComplete() && timer.elapsed() < 2 * source->probeBound().count())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        complete = timer.nsecsElapsed() / 1e6;
        std::printf("  %-52s entries at once %d, complete after %.1f ms with %d\n", what, listed, complete,
            box.count());
    }
    std::printf("  %-52s constructor %.2f ms (median of %d)\n", what, median(times), runs);
}

// A thousand volumes, ready as they are: what a reading of the list costs beside the mount table.
class ManySource : public DriveSource {
public:
    explicit ManySource(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QByteArray root = "/media/volume" + QByteArray::number(i);
            m_list.append({ QFile::decodeName(root), {}, root });
        }
    }
    QList<Drive> drives() const override { return m_list; }
    // asked once, like every volume: then listed without asking again
    ReadinessProbe readinessProbe(const Drive &) const override
    {
        return [] { return true; };
    }

private:
    QList<Drive> m_list;
};

// Milliseconds one opening of the list keeps the GUI thread (the reading before the popup shows),
// median of runs; and one reading of the source alone, what a notice of the mount table costs
// when no drive changed.
void measureOpening(const char *what, DriveSource *source, int runs)
{
    DriveListBox box(source, nullptr);
    QElapsedTimer settle;
    settle.start();
    while (!box.isComplete() && settle.elapsed() < 2 * source->probeBound().count())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QList<double> opening;
    QList<double> reading;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        box.refresh();
        opening.append(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const QList<Drive> drives = source->drives();
        reading.append(timer.nsecsElapsed() / 1e6);
    }
    std::printf("  %-52s opening %.2f ms, a notice without change %.2f ms (medians of %d), %d entries\n",
        what, median(opening), median(reading), runs, box.count());
}

// As root: a thread mounts `count` bind mounts one after another, then unmounts them, while the list
// follows on the GUI thread. Prints how long after the last mount (and unmount) the list had them all
// (none), how often it was read, and the longest the GUI thread went without running a 1 ms timer.
void measureMountStorm(int count)
{
    if (::geteuid() != 0) {
        std::printf("  %d bind mounts: left out, mounting needs root\n", count);
        return;
    }
    // beside the bench, not in /tmp: a bind mount of a memory file system there is no drive
    QTemporaryDir base(QCoreApplication::applicationDirPath() + QStringLiteral("/storm-XXXXXX"));
    const QByteArray from = QFile::encodeName(base.path()) + "/from";
    QList<QByteArray> points;
    bool made = ::mkdir(from.constData(), 0700) == 0;
    for (int i = 0; i < count && made; ++i) {
        points.append(QFile::encodeName(base.path()) + "/point" + QByteArray::number(i));
        made = ::mkdir(points.last().constData(), 0700) == 0;
    }
    DriveListBox box;
    QElapsedTimer settle;
    settle.start();
    while (!box.isComplete() && settle.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const int before = box.count();
    int readings = 0;
    QObject::connect(box.model(), &QAbstractItemModel::modelReset, [&] { ++readings; });
    QObject::connect(box.model(), &QAbstractItemModel::rowsRemoved, [&] { ++readings; });
    qint64 longest = 0;
    QElapsedTimer tick;
    tick.start();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, tick.restart()); });
    ticker.start(1);

    const auto storm = [&](bool mount) {
        std::atomic<bool> done = false;
        std::atomic<int> failed = 0;
        QElapsedTimer last;
        std::thread worker([&] {
            for (const QByteArray &point : std::as_const(points)) {
                const int rc = mount ? ::mount(from.constData(), point.constData(), nullptr, MS_BIND, nullptr)
                                     : ::umount2(point.constData(), MNT_DETACH);
                if (rc != 0)
                    ++failed;
            }
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worker.join();
        last.start();
        const int wanted = mount ? before + int(points.size()) - failed : before;
        while (box.count() != wanted && last.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        std::printf("  %d bind mounts %s: listed %.1f ms after the last (%d entries, %d failed)\n",
            int(points.size()), mount ? "mounted" : "unmounted", last.nsecsElapsed() / 1e6, box.count(),
            failed.load());
    };
    if (!made) {
        std::printf("  %d bind mounts: left out, cannot make the mount points\n", count);
        return;
    }
    longest = 0;
    tick.restart();
    storm(true);
    const qint64 stormStall = longest;
    ticker.stop();
    QList<double> opening;
    QList<double> reading;
    StorageDriveSource table;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer timer;
        timer.start();
        box.refresh();
        opening.append(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const QList<Drive> drives = table.drives();
        reading.append(timer.nsecsElapsed() / 1e6);
    }
    std::printf("  %-52s opening %.2f ms, a notice without change %.2f ms (medians of 10)\n",
        "with them mounted", median(opening), median(reading));
    ticker.start(1);
    tick.restart();
    storm(false);
    longest = std::max(longest, stormStall);
    std::printf(
        "  %d bind mounts: %d readings that changed the list, longest stall of the GUI thread %lld ms\n",
        int(points.size()), readings, static_cast<long long>(longest));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::printf("drive list at start-up\n");

    QList<double> old;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
        old.append(timer.nsecsElapsed() / 1e6);
    }
    std::printf("  %-52s %.2f ms (median of 20; statvfs on every volume)\n", "QStorageInfo::mountedVolumes()",
        median(old));

    StorageDriveSource real;
    measure("this machine's mount table", &real, 20);

    const QByteArray here = QFile::encodeName(QDir::currentPath());
    QList<Drive> drives = real.drives();
    drives.append({ QStringLiteral("/stalled"), {}, "/stalled" });
    StalledSource otherStalled(drives, "/stalled");
    measure("a volume other than the start-up one never answers", &otherStalled, 5);

    QList<Drive> withStart = real.drives();
    withStart.append({ QFile::decodeName(here), {}, here });
    StalledSource startStalled(withStart, here);
    const QByteArray startStalledName
        = QStringLiteral("the start-up volume never answers (bound %1 s)")
              .arg(std::chrono::duration<double>(startStalled.probeBound()).count())
              .toUtf8();
    measure(startStalledName.constData(), &startStalled, 1);

    std::printf("drive list following the mounts\n");
    measureOpening("this machine's mount table", &real, 20);
    ManySource many(1000);
    measureOpening("1000 volumes", &many, 20);
    measureMountStorm(1000);
    return 0;
}
