// SPDX-License-Identifier: MIT
// What an open on a stalled file system costs the window: how long open() keeps the caller and how
// often the window's event loop ran meanwhile (a 16 ms timer stands in for painting).
#include "shellopener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <thread>

namespace {

void measure(const char *what, std::chrono::milliseconds stall)
{
    ShellOpener opener([stall](const QByteArray &, const QByteArray &, BoundedWorker &worker) {
        std::this_thread::sleep_for(stall); // the content type lookup reading a file that does not come
        return int(worker.commit() ? ShellOpener::Started : ShellOpener::TimedOut);
    });
    int ticks = 0;
    QTimer frame;
    frame.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frame, &QTimer::timeout, [&ticks] { ++ticks; });
    frame.start(16);
    QElapsedTimer timer;
    timer.start();
    const int result = opener.open("/stalled/file.txt", "/stalled");
    const double ms = timer.nsecsElapsed() / 1e6;
    frame.stop();
    std::printf(
        "  %-36s open() returned %d after %7.1f ms; event loop ticks meanwhile %d (%.0f expected at 16 ms)\n",
        what, result, ms, ticks, ms / 16);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf(
        "opening a file on a stalled file system (bound %lld ms)\n", qlonglong(fileSystemBound.count()));
    using namespace std::chrono_literals;
    measure("answers after 100 ms", 100ms);
    measure("answers after 3 s", 3s);
    measure("stalls for 6 s", 6s);
    return 0;
}
