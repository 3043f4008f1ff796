// SPDX-License-Identifier: MIT
#pragma once

#include "boundedwait.h"

#include <QByteArray>

#include <chrono>
#include <functional>

// Opens a file with the default application of its content type, the way a desktop's "Open" does.
// Paths are raw file-system bytes, never re-encoded, so any name the file system holds can be opened.
//
// Result of open(), in the numbering callers already know from the Windows shell:
//   Started (42)         the default application was started; nobody waits for it
//   NoAssociation (31)   no application is associated with the file's content type
//   FileNotFound (2)     the file does not exist (or the application's program vanished)
//   PathNotFound (3)     the working directory or a directory on the file's path does not exist
//   AccessDenied (5)     the file cannot be examined, or the program not run, for lack of permission
//   OutOfMemory (8)      the application could not be started for lack of memory
//   BadFormat (11)       the application's program is not executable
//   AssociationInvalid (27)  the association exists but its launcher failed otherwise
//   TimedOut (28)        the file system did not answer within the bound (the shell's number for a
//                        request that timed out): the file could not be examined or the program not
//                        started in time; nothing is started later
// Everything above 32 is success, everything up to 32 a failure.
class ShellOpener {
public:
    enum Result : int {
        FileNotFound = 2,
        PathNotFound = 3,
        AccessDenied = 5,
        OutOfMemory = 8,
        BadFormat = 11,
        AssociationInvalid = 27,
        TimedOut = 28,
        NoAssociation = 31,
        Started = 42,
    };

    // Everything of an open that may wait on a file system: finding the content type reads the file,
    // the launch may start a program that lies on it. It runs on a thread of its own with copies of
    // the path and the directory, as one call of worker (the whole of it counts against the bound).
    // Right before the program is started it asks worker.commit(): false once the caller has given up
    // waiting, and the launch then starts nothing and returns TimedOut. Checking and starting are one
    // step against giving up: an open given up after the commit reports Started, the program being
    // on its way, and one that reports TimedOut never starts anything.
    using Launch
        = std::function<int(const QByteArray &path, const QByteArray &directory, BoundedWorker &worker)>;

    // Opens through the desktop's default applications, within fileSystemBound, owned by the active
    // window of the thread that calls open().
    ShellOpener();
    // Opens through launch, within bound (tests give a launch of their own).
    explicit ShellOpener(Launch launch, std::chrono::milliseconds bound = fileSystemBound);
    virtual ~ShellOpener() = default;
    Q_DISABLE_COPY_MOVE(ShellOpener)

    // Starts the default application for the file at path with the file as its one argument and
    // directory as its working directory (over the Path key of its desktop entry). A relative path is
    // taken relative to directory; an empty directory leaves the working directory as it is. The
    // application gets the file's absolute local path, byte for byte, whether its entry takes files
    // (%f, %F) or URIs (%u, %U); only an entry with X-GIO-NoFuse=true gets the file:// URI instead. The
    // path is never parsed by a shell. Applications started through D-Bus activation choose their own
    // working directory.
    //
    // The caller waits at most the bound, in a local event loop that goes on painting and holds user
    // input until the open is over (BoundedWork::wait); an open that has not come back by then is
    // TimedOut (or Started, when the program's start had begun), and its thread, when it comes back,
    // touches nothing but its own copies.
    virtual int open(const QByteArray &path, const QByteArray &directory);

    // The desktop's way: the file's content type from GIO, then its default application; on
    // Windows the shell's "open" of the file's item, the type's association looked up first. It
    // waits as long as the file system does. owner is the window the system's own dialogs of the
    // open belong to (activeWindow() of the caller's thread), 0 for none.
    static int launchWithDefaultApplication(
        const QByteArray &path, const QByteArray &directory, BoundedWorker &worker, quintptr owner = 0);

    // The calling thread's active window as the system knows it (on Windows the window the user has
    // just double-clicked in); 0 where the system has no owner to give an open.
    static quintptr activeWindow();

private:
    Launch m_launch;
    std::chrono::milliseconds m_bound;
};
