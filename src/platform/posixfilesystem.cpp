// SPDX-License-Identifier: MIT
#include "posixfilesystem.h"

#include <cerrno>

#include <sys/stat.h>

namespace {

QByteArray baseName(const QByteArray &path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == '/')
        --end;
    const qsizetype slash = path.lastIndexOf('/', end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

// A path with a NUL byte would name a shorter path at the system call; it names nothing.
bool isUsable(const QByteArray &path)
{
    return !path.isEmpty() && !path.contains('\0');
}

bool isHiddenName(const QByteArray &name)
{
    return name.startsWith('.') && name != "." && name != "..";
}

EntryType typeOf(unsigned char dType)
{
    switch (dType) {
    case DT_UNKNOWN:
        return EntryType::Unknown;
    case DT_DIR:
        return EntryType::Directory;
    case DT_LNK:
        return EntryType::Symlink;
    default:
        return EntryType::File;
    }
}

QDateTime modificationTime(const struct stat &st)
{
    const qint64 msecs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(msecs);
}

} // namespace

PosixFileSystem::~PosixFileSystem()
{
    close();
}

void PosixFileSystem::close()
{
    if (m_dir)
        closedir(m_dir);
    m_dir = nullptr;
}

std::optional<DirEntry> PosixFileSystem::first(const QByteArray &dirPath, int mask)
{
    close();
    m_started = false;
    m_dirPath = dirPath;
    m_mask = mask;
    m_dir = isUsable(dirPath) ? opendir(dirPath.constData()) : nullptr;
    if (!m_dir)
        return std::nullopt;
    m_started = true;
    return readMatching();
}

std::optional<DirEntry> PosixFileSystem::next()
{
    if (!m_started)
        return std::nullopt;
    if (!m_dir) // exhausted
        return DirEntry {};
    return readMatching();
}

std::optional<DirEntry> PosixFileSystem::readMatching()
{
    constexpr int filtered = attrHidden | attrSystem | attrDirectory;
    for (;;) {
        errno = 0;
        const dirent *entry = readdir(m_dir);
        if (!entry) {
            if (errno != 0)
                return std::nullopt;
            close(); // every later call answers the end as well
            return DirEntry {};
        }
        DirEntry result { QByteArray(entry->d_name), typeOf(entry->d_type) };
        if ((m_mask & filtered) == filtered)
            return result;
        // A normal entry, or one with an attribute the mask asks for; an unreadable one is left to
        // the caller's own query.
        const std::optional<int> attributes = this->attributes(joinPath(m_dirPath, result.name), result.type);
        if (!attributes)
            return result;
        const int special = *attributes & filtered;
        if (special == 0 || (special & m_mask) != 0)
            return result;
    }
}

std::optional<int> PosixFileSystem::attributes(const QByteArray &path, EntryType hint)
{
    if (!isUsable(path))
        return std::nullopt;
    const int hidden = isHiddenName(baseName(path)) ? attrHidden : 0;
    // d_type settles most entries; stat only when the file system does not say or a link must be followed
    switch (hint) {
    case EntryType::Directory:
        return attrDirectory | hidden;
    case EntryType::File:
        return attrNormal | hidden;
    case EntryType::Unknown:
    case EntryType::Symlink:
        break;
    }
    struct stat st;
    if (stat(path.constData(), &st) == 0)
        return (S_ISDIR(st.st_mode) ? attrDirectory : attrNormal) | hidden;
    // a link whose target cannot be read is the link itself
    if (lstat(path.constData(), &st) == 0)
        return (S_ISDIR(st.st_mode) ? attrDirectory : attrNormal) | hidden;
    return std::nullopt;
}

std::optional<QDateTime> PosixFileSystem::fileDateTime(const QByteArray &path)
{
    struct stat st;
    if (!isUsable(path) || stat(path.constData(), &st) != 0)
        return std::nullopt;
    return modificationTime(st);
}

std::optional<qint64> PosixFileSystem::fileLength(const QByteArray &path)
{
    struct stat st;
    if (!isUsable(path) || stat(path.constData(), &st) != 0)
        return std::nullopt;
    return qint64(st.st_size);
}
