// SPDX-License-Identifier: MIT
// Preloaded into a program for the start-up benchmark (LD_PRELOAD), so the program runs as it is
// built and installed: as soon as the application exists it watches for the first paint of a window;
// when that frame has been painted and handed to the screen it writes one line to standard output and
// ends the process:
//
//   firstframe <CLOCK_MONOTONIC ns> <window width> <window height> <VmRSS KiB> <VmHWM KiB> <RssAnon KiB>
//
// With BENCH_SMAPS set it copies /proc/self/smaps to that file first; with BENCH_GRAB set it saves the
// window as drawn to that picture file, after the figures are taken.
// The caller notes the same clock before it starts the process, so loading, fonts and everything the
// program does before its first frame count as they do for a user.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

long statusKiB(const QByteArray &status, const char *field)
{
    const qsizetype at = status.indexOf(field);
    if (at < 0)
        return -1;
    return status.mid(at + qstrlen(field)).trimmed().split(' ').value(0).toLong();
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
        // every widget of the frame is painted in this same pass, and the pass ends with the flush:
        // a queued call runs right after it
        QMetaObject::invokeMethod(
            this, [window] { report(window); }, Qt::QueuedConnection);
        return false;
    }

private:
    static void report(QWidget *window)
    {
        const QSize size = window->size();
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        QFile file(QStringLiteral("/proc/self/status"));
        const QByteArray status = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        printf("firstframe %lld %d %d %ld %ld %ld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
            size.width(), size.height(), statusKiB(status, "VmRSS:"), statusKiB(status, "VmHWM:"),
            statusKiB(status, "RssAnon:"));
        fflush(stdout);
        // the frame as drawn, for comparing the pixels of two builds
        if (const char *grab = getenv("BENCH_GRAB"))
            window->grab().save(QString::fromLocal8Bit(grab));
        // where the memory lies, mapping by mapping, for the benchmark's breakdown
        if (const char *smaps = getenv("BENCH_SMAPS")) {
            QFile in(QStringLiteral("/proc/self/smaps"));
            QFile out(QString::fromLocal8Bit(smaps));
            if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
                out.write(in.readAll());
        }
        _exit(0);
    }

    bool m_seen = false;
};

void installProbe()
{
    auto *probe = new FirstFrameProbe;
    probe->moveToThread(QCoreApplication::instance()->thread());
    QCoreApplication::instance()->installEventFilter(probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
