// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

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
        NoAssociation = 31,
        Started = 42,
    };

    ShellOpener() = default;
    virtual ~ShellOpener() = default;
    Q_DISABLE_COPY_MOVE(ShellOpener)

    // Starts the default application for the file at path with the file as its one argument and
    // directory as its working directory (over the Path key of its desktop entry). A relative path is
    // taken relative to directory; an empty directory leaves the working directory as it is. The
    // application gets the file's absolute local path, byte for byte, whether its entry takes files
    // (%f, %F) or URIs (%u, %U); only an entry with X-GIO-NoFuse=true gets the file:// URI instead. The
    // path is never parsed by a shell. Applications started through D-Bus activation choose their own
    // working directory.
    virtual int open(const QByteArray &path, const QByteArray &directory);
};
