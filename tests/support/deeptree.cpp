// SPDX-License-Identifier: MIT
#include "deeptree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

bool makeFile(int dir, const QByteArray &name, qint64 size)
{
    const int fd = ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool sized = ::ftruncate(fd, off_t(size)) == 0;
    return ::close(fd) == 0 && sized;
}

// Everything inside the directory open as fd, deepest first, each relative to its own directory.
void removeInside(int fd)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (::unlinkat(::dirfd(dir), name, 0) == 0)
            continue;
        const int child = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0) {
            removeInside(child);
            ::unlinkat(::dirfd(dir), name, AT_REMOVEDIR);
        }
    }
    ::closedir(dir);
}

} // namespace

DeepTree::DeepTree(const QByteArray &base, int depth, int nameLength)
    : m_base(base)
    , m_depth(depth)
    , m_nameLength(nameLength)
{
    int fd = ::open(base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 1; fd >= 0 && level <= depth; ++level) {
        const QByteArray dir = name(level);
        int child = -1;
        if (::mkdirat(fd, dir.constData(), 0755) == 0 && makeFile(fd, fileName(), fileSize(level - 1)))
            child = ::openat(fd, dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = child;
    }
    if (fd < 0)
        return;
    m_valid = makeFile(fd, fileName(), fileSize(depth)) && makeFile(fd, secondFileName(), 7);
    ::close(fd);
}

DeepTree::~DeepTree()
{
    const int fd = ::open(m_base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const int top = ::openat(fd, name(1).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (top >= 0) {
        removeInside(top);
        ::unlinkat(fd, name(1).constData(), AT_REMOVEDIR);
    }
    ::unlinkat(fd, fileName().constData(), 0);
    ::close(fd);
}

QByteArray DeepTree::name(int level) const
{
    QByteArray n = "ebene" + QByteArray::number(level);
    return n.leftJustified(m_nameLength, 'x');
}

QByteArray DeepTree::path(int level) const
{
    QByteArray p = m_base;
    for (int i = 1; i <= level; ++i)
        p += '/' + name(i);
    return p;
}
