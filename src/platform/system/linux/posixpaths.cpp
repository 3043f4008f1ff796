// SPDX-License-Identifier: MIT
#include "paths.h"

#include <QList>

#include <cerrno>

#include <unistd.h>

char pathSeparator()
{
    return '/';
}

QByteArray joinPath(const QByteArray &dir, const QByteArray &name)
{
    if (dir.endsWith('/'))
        return dir + name;
    return dir + '/' + name;
}

QByteArray baseName(const QByteArray &path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == '/')
        --end;
    const qsizetype slash = path.lastIndexOf('/', end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

SplitPath splitFilePath(const QByteArray &path)
{
    const qsizetype p = path.lastIndexOf('/');
    QByteArray directory = path.left(p);
    while (directory.endsWith('/') && directory.size() > 1)
        directory.chop(1);
    if (directory.isEmpty())
        directory = "/";
    return { directory, path.mid(p + 1) };
}

QByteArray cleanPath(const QByteArray &path)
{
    QList<QByteArray> steps;
    for (const QByteArray &step : path.split('/')) {
        if (step.isEmpty() || step == ".")
            continue;
        if (step == ".." && !steps.isEmpty() && steps.constLast() != "..")
            steps.removeLast();
        else if (step != ".." || !path.startsWith('/'))
            steps.append(step);
    }
    QByteArray clean = path.startsWith('/') ? QByteArray("/") : QByteArray();
    clean += steps.join('/');
    return clean;
}

bool pathHolds(const QByteArray &root, const QByteArray &path)
{
    return path == root || path.startsWith(root.endsWith('/') ? root : root + '/');
}

QByteArray currentDirectory()
{
    QByteArray buffer(4096, '\0');
    while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
        if (errno != ERANGE || buffer.size() > (1 << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return QByteArray(buffer.constData());
}
