// SPDX-License-Identifier: MIT
// The first-frame probe of the start-up benchmark for Windows, where nothing can be preloaded: a Qt
// generic plugin that the program loads when it is started with "-plugin benchprobe" (Qt's own
// option, which the program never sees), so that it runs as it is built. As soon as the application
// exists it watches for the first paint of a window; once that frame has been painted it writes one
// line to the file named by BENCH_PROBE_OUT (a program's standard output reaches no pipe under Wine)
// and ends the process:
//
//   firstframe <ms since the process was made> <width> <height> <working set KiB> <peak working set KiB>
//              <private bytes KiB>
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include <windows.h>

#include <psapi.h>

namespace {

quint64 ticksOf(const FILETIME &time)
{
    return (quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

class FirstFrameProbe : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_seen || !watched->isWidgetType())
            return false;
        QWidget *window = static_cast<QWidget *>(watched);
        if (!window->isWindow())
            return false;
        m_seen = true;
        // every widget of the frame is painted in this same pass: a queued call runs right after it
        QMetaObject::invokeMethod(
            this, [window] { report(window->size()); }, Qt::QueuedConnection);
        return false;
    }

private:
    static void report(const QSize &size)
    {
        FILETIME now, created, exited, kernel, user;
        GetSystemTimePreciseAsFileTime(&now);
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        PROCESS_MEMORY_COUNTERS_EX memory {};
        memory.cb = sizeof memory;
        GetProcessMemoryInfo(
            GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&memory), sizeof memory);
        const char *out = std::getenv("BENCH_PROBE_OUT");
        if (FILE *file = out ? std::fopen(out, "w") : nullptr) {
            std::fprintf(file, "firstframe %.3f %d %d %llu %llu %llu\n",
                (ticksOf(now) - ticksOf(created)) / 1e4, size.width(), size.height(),
                (unsigned long long)(memory.WorkingSetSize / 1024),
                (unsigned long long)(memory.PeakWorkingSetSize / 1024),
                (unsigned long long)(memory.PrivateUsage / 1024));
            std::fclose(file);
        }
        TerminateProcess(GetCurrentProcess(), 0);
    }

    bool m_seen = false;
};

} // namespace

class BenchProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "winprobe.json")

public:
    QObject *create(const QString &key, const QString &parameters) override
    {
        Q_UNUSED(key);
        Q_UNUSED(parameters);
        auto *probe = new FirstFrameProbe;
        QCoreApplication::instance()->installEventFilter(probe);
        return probe;
    }
};

#include "winprobe.moc"
