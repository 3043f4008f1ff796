// SPDX-License-Identifier: MIT
// Closes a window as the user's desktop does and times what follows: until the window is gone
// (unmapped or destroyed) and until its process has ended (its main thread has exited; a thread left
// inside a file system call may keep the rest of it in the kernel a while longer).
//
//   desktop_closewatch WINDOW PID wm-delete        the WM_DELETE_WINDOW client message, sent
//                                                  straight to the window, as a window manager does
//   desktop_closewatch WINDOW PID run COMMAND...    COMMAND closes it (xdotool key alt+F4, wmctrl -c)
//
// Prints "window gone after N ms, process ended after M ms" (or "... not gone" past the wait of
// 30 s); the exit status is 0 when both happened.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto patience = std::chrono::seconds(30);

// Its main thread has exited: the process is a zombie (also while a stuck thread keeps the group),
// or gone.
bool hasEnded(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z'
        || line[close + 2] == 'X';
}

long msSince(Clock::time_point start)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

void sendDelete(Display *display, Window window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

bool run(char **command)
{
    pid_t child;
    if (posix_spawnp(&child, command[0], nullptr, nullptr, command, environ) != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4 || (std::strcmp(argv[3], "wm-delete") && (std::strcmp(argv[3], "run") || argc < 5))) {
        std::fprintf(stderr, "usage: desktop_closewatch WINDOW PID (wm-delete | run COMMAND...)\n");
        return 2;
    }
    const Window window = Window(std::strtoul(argv[1], nullptr, 0));
    const long pid = std::atol(argv[2]);
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "desktop_closewatch: no display\n");
        return 2;
    }
    XSelectInput(display, window, StructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    if (!std::strcmp(argv[3], "wm-delete"))
        sendDelete(display, window);
    else if (!run(argv + 4))
        std::fprintf(stderr, "desktop_closewatch: %s failed\n", argv[4]);

    std::optional<long> gone;
    while (!gone && Clock::now() - start < patience) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if ((event.type == UnmapNotify || event.type == DestroyNotify) && event.xany.window == window)
                gone = msSince(start);
        }
        if (gone)
            break;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(display), &fds);
        timeval tick { 0, 1000 };
        select(ConnectionNumber(display) + 1, &fds, nullptr, nullptr, &tick);
    }
    std::optional<long> ended;
    while (!ended && Clock::now() - start < patience) {
        if (hasEnded(pid))
            ended = msSince(start);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("window %s, process %s\n",
        gone ? ("gone after " + std::to_string(*gone) + " ms").c_str() : "not gone",
        ended ? ("ended after " + std::to_string(*ended) + " ms").c_str() : "not ended");
    XCloseDisplay(display);
    return gone && ended ? 0 : 1;
}
