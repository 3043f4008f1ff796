// SPDX-License-Identifier: MIT
#include "scratchtree.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int removeEntry(const char *path, const struct stat *, int, FTW *)
{
    return ::remove(path);
}

int removeBelowTop(const char *path, const struct stat *, int, FTW *ftw)
{
    return ftw->level == 0 ? 0 : ::remove(path);
}

} // namespace

bool removeTree(const QByteArray &path, bool keepTop)
{
    return ::nftw(path.constData(), keepTop ? removeBelowTop : removeEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

ScratchTree::ScratchTree()
    : m_path(QFile::encodeName(m_dir.path()))
{
}

ScratchTree::~ScratchTree()
{
    // the top directory is left to QTemporaryDir
    if (m_dir.isValid())
        removeTree(m_path, true);
}

QByteArray ScratchTree::pathOf(const QByteArray &relative) const
{
    return m_path + '/' + relative;
}

bool ScratchTree::file(const QByteArray &relative, qint64 size)
{
    const int fd = ::open(pathOf(relative).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool sized = size == 0 || ::ftruncate(fd, off_t(size)) == 0;
    return ::close(fd) == 0 && sized;
}

bool ScratchTree::dir(const QByteArray &relative)
{
    return ::mkdir(pathOf(relative).constData(), 0755) == 0;
}

bool ScratchTree::link(const QByteArray &relative, const QByteArray &target)
{
    return ::symlink(target.constData(), pathOf(relative).constData()) == 0;
}

bool ScratchTree::files(const QByteArray &prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!file(prefix + QByteArray::number(i)))
            return false;
    }
    return true;
}

bool ScratchTree::dirs(const QByteArray &prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!dir(prefix + QByteArray::number(i)))
            return false;
    }
    return true;
}
