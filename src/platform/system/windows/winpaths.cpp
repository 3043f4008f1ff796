// SPDX-License-Identifier: MIT
#include "paths.h"

#include "winnames.h"

#include <QList>
#include <QString>

#include <windows.h>

namespace {

// Windows takes "/" wherever it takes "\".
bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The length of path's root: "C:\" 3, "C:" 2 (the drive's current directory), "\\server\share\"
// up to and with the separator after the share, "\\?\C:\" 7, "\\?\UNC\server\share\" as a share's,
// "\\?\NAME\" for a volume or a device by its name, "\" 1; 0 for a relative path.
qsizetype rootLength(const QByteArray &path)
{
    const auto sep = [&](qsizetype i) { return i < path.size() && isSeparator(path.at(i)); };
    // from i, the steps that belong to the root, each with the separator after it
    const auto steps = [&](qsizetype i, int count) {
        for (int part = 0; part < count && i < path.size(); ++part) {
            while (i < path.size() && !isSeparator(path.at(i)))
                ++i;
            if (i < path.size())
                ++i;
        }
        return i;
    };
    if (path.size() >= 2 && isLetter(path.at(0)) && path.at(1) == ':')
        return sep(2) ? 3 : 2;
    if (!sep(0))
        return 0;
    if (!sep(1))
        return 1;
    if (path.size() >= 4 && (path.at(2) == '?' || path.at(2) == '.') && sep(3)) {
        // an extended or device path: its drive, its UNC\server\share or its device is the root
        const qsizetype i = 4;
        if (path.size() >= i + 2 && isLetter(path.at(i)) && path.at(i + 1) == ':')
            return sep(i + 2) ? i + 3 : i + 2;
        if (path.mid(i, 3).toUpper() == "UNC" && (path.size() == i + 3 || sep(i + 3)))
            return steps(i, 3);
        return steps(i, 1);
    }
    // server, then share
    return steps(2, 2);
}

// A root that names a drive's current directory ("C:"), not a directory of its own: a ".." after it
// climbs from there, where no step of the path shows it.
bool isDriveRelative(const QByteArray &path, qsizetype root)
{
    return root == 2 && path.at(1) == ':';
}

// The root in its own form: separators as "\", a share's root ending in one.
QByteArray cleanRoot(const QByteArray &path, qsizetype length)
{
    QByteArray root = path.left(length);
    root.replace('/', '\\');
    if (length > 2 && root.startsWith("\\\\") && !root.endsWith('\\'))
        root += '\\';
    return root;
}

} // namespace

char pathSeparator()
{
    return '\\';
}

QByteArray joinPath(const QByteArray &dir, const QByteArray &name)
{
    // "C:" is the drive's current directory: "C:x" lies in it, "C:\x" in the drive's root
    if (dir.isEmpty() || isSeparator(dir.back()) || (dir.size() == 2 && isDriveRelative(dir, 2)))
        return dir + name;
    return dir + '\\' + name;
}

QByteArray baseName(const QByteArray &path)
{
    const qsizetype root = rootLength(path);
    qsizetype end = path.size();
    while (end > root && isSeparator(path.at(end - 1)))
        --end;
    qsizetype start = end;
    while (start > root && !isSeparator(path.at(start - 1)))
        --start;
    return path.mid(start, end - start);
}

SplitPath splitFilePath(const QByteArray &path)
{
    const qsizetype root = rootLength(path);
    qsizetype p = path.size();
    while (p > root && !isSeparator(path.at(p - 1)))
        --p;
    // p is just after the last separator, or at the end of the root
    const QByteArray file = path.mid(p);
    QByteArray directory = path.left(p);
    while (directory.size() > root && isSeparator(directory.back()))
        directory.chop(1);
    // "C:x" lies in the drive's current directory "C:", which stays as it is
    if (directory.isEmpty())
        directory = "\\"; // the root of the current drive
    return { directory, file };
}

QByteArray cleanPath(const QByteArray &path)
{
    const qsizetype root = rootLength(path);
    QList<QByteArray> steps;
    qsizetype i = root;
    while (i <= path.size()) {
        qsizetype end = i;
        while (end < path.size() && !isSeparator(path.at(end)))
            ++end;
        const QByteArray step = path.mid(i, end - i);
        if (step.isEmpty() || step == ".") {
            // nothing
        } else if (step == ".." && !steps.isEmpty() && steps.constLast() != "..") {
            steps.removeLast();
        } else if (step != ".." || root == 0 || isDriveRelative(path, root)) {
            steps.append(step);
        }
        i = end + 1;
    }
    return cleanRoot(path, root) + steps.join('\\');
}

bool pathHolds(const QByteArray &root, const QByteArray &path)
{
    // names differ in case only for the eye: the file system finds them either way
    const QString r = textFromWtf8(root);
    const QString p = textFromWtf8(path);
    if (p.compare(r, Qt::CaseInsensitive) == 0)
        return true;
    const QString prefix = r.endsWith(u'\\') ? r : r + u'\\';
    return p.startsWith(prefix, Qt::CaseInsensitive);
}

QByteArray currentDirectory()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetCurrentDirectoryW(DWORD(buffer.size()), buffer.data());
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(length); // the size asked for, its NUL included
    }
    // a long working directory comes in the extended form; the program's paths go without it
    if (buffer.rfind(L"\\\\?\\UNC\\", 0) == 0)
        buffer = L"\\\\" + buffer.substr(8);
    else if (buffer.rfind(L"\\\\?\\", 0) == 0)
        buffer = buffer.substr(4);
    return wtf8FromWide(buffer);
}
