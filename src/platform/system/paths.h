// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// Paths as the file system takes them: bytes, the system's separator between the parts, nothing
// decoded. On Windows the bytes are the UTF-16 of the name in a form that keeps every code unit,
// an unpaired surrogate too.

// The separator between the parts of a path: "/" on POSIX systems, "\" on Windows.
char pathSeparator();

// dir + separator + name, without doubling the separator after a directory that already ends in one.
QByteArray joinPath(const QByteArray &dir, const QByteArray &name);

// The last part of path, the separators after it ignored: "a/b/" gives "b"; "/" gives "".
QByteArray baseName(const QByteArray &path);

// A file's path split at its last separator: the directory before it (a volume's root keeps its
// separator, a path without one gets the root) and the file's name after it.
struct SplitPath {
    QByteArray directory;
    QByteArray file;
};
SplitPath splitFilePath(const QByteArray &path);

// path without empty and "." steps, ".." taking the step before it, no trailing separator but on a
// volume's root.
QByteArray cleanPath(const QByteArray &path);

// Whether path is root or lies below it; both clean.
bool pathHolds(const QByteArray &root, const QByteArray &path);

// The process's working directory; empty when it cannot be read.
QByteArray currentDirectory();
