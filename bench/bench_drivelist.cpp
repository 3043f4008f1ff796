// SPDX-License-Identifier: MIT
// How long the drive list keeps the GUI thread at start-up: on this machine's mount table, with a
// volume that never answers elsewhere, and with a start-up volume that never answers.
#include "drivelistbox.h"
#include "storagedrivesource.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStorageInfo>

#include <algorithm>
#include <condition_variable>
#include <cstdio>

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
    return 0;
}
