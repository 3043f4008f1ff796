// SPDX-License-Identifier: MIT
#include "posixfilesystem.h"

#include "filetime.h"
#include "paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A path with a NUL byte would name a shorter path at the system call; it names nothing.
bool isUsable(const QByteArray &path)
{
    return !path.isEmpty() && !path.contains('\0');
}

bool isHiddenName(const QByteArray &name)
{
    return name.startsWith('.') && name != "." && name != "..";
}

// The attributes d_type gives without a stat: a directory or a plain file; a link or an unknown
// type must be asked.
std::optional<int> settledAttributes(EntryType type, int hidden)
{
    switch (type) {
    case EntryType::Directory:
        return attrDirectory | hidden;
    case EntryType::File:
        return attrNormal | hidden;
    case EntryType::Unknown:
    case EntryType::Symlink:
        break;
    }
    return std::nullopt;
}

// The attributes stat gives: a directory or not.
int statAttributes(const struct stat &st, int hidden)
{
    return (S_ISDIR(st.st_mode) ? attrDirectory : attrNormal) | hidden;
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

// A path longer than PATH_MAX cannot be handed to one call (ENAMETOOLONG). It is opened piece by
// piece instead, each piece relative to the directory the one before opened and short enough for the
// kernel, so depth is limited only by the file system. Links are followed as an open of the whole path
// would. -1 with errno set when a piece cannot be opened. The descriptor's flags: O_DIRECTORY,
// O_CLOEXEC and openFlags (O_PATH for a descriptor that only asks, O_RDONLY for one that reads).
int openDeepDirectory(const QByteArray &path, int openFlags)
{
    // room below PATH_MAX (4096 with its NUL) for a piece
    constexpr qsizetype pieceLimit = 4000;
    int fd = path.startsWith('/') ? ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                                  : ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    qsizetype start = 0;
    while (fd >= 0) {
        while (start < path.size() && path.at(start) == '/')
            ++start;
        if (start >= path.size()) {
            // the last piece was opened for asking only; reopen it as the caller wants it
            const int wanted = ::openat(fd, ".", openFlags | O_DIRECTORY | O_CLOEXEC);
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return wanted;
        }
        qsizetype end = path.size();
        if (end - start > pieceLimit) {
            end = path.lastIndexOf('/', start + pieceLimit);
            if (end <= start) { // one name longer than any file system allows
                ::close(fd);
                errno = ENAMETOOLONG;
                return -1;
            }
        }
        const QByteArray piece = path.mid(start, end - start);
        const int nextFd = ::openat(fd, piece.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int saved = errno;
        ::close(fd);
        errno = saved;
        fd = nextFd;
        start = end;
    }
    return -1;
}

// open(path, O_DIRECTORY | O_CLOEXEC | openFlags): one call for an ordinary path, piece by piece for a
// longer one.
int openDirectory(const QByteArray &path, int openFlags)
{
    const int fd = ::open(path.constData(), openFlags | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 || errno != ENAMETOOLONG)
        return fd;
    return openDeepDirectory(path, openFlags);
}

// stat (follow) or lstat of path; a path too long for one call is asked relative to its directory.
bool statPath(const QByteArray &path, struct stat &st, bool follow)
{
    if ((follow ? ::stat(path.constData(), &st) : ::lstat(path.constData(), &st)) == 0)
        return true;
    if (errno != ENAMETOOLONG)
        return false;
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == '/')
        --end;
    const qsizetype slash = path.lastIndexOf('/', end - 1);
    const QByteArray name = path.mid(slash + 1, end - slash - 1);
    if (end < path.size() || name.isEmpty() || name == "." || name == "..") {
        // a path ending in "/" names the directory itself
        const int fd = openDeepDirectory(path, O_PATH);
        if (fd < 0)
            return false;
        const bool done = ::fstat(fd, &st) == 0;
        ::close(fd);
        return done;
    }
    const int dir = openDeepDirectory(slash <= 0 ? path.left(slash + 1) : path.left(slash), O_PATH);
    if (dir < 0)
        return false;
    const bool done = ::fstatat(dir, name.constData(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
    ::close(dir);
    return done;
}

// tmpfs stores times QDateTime cannot hold (2^62 s and more): those give no date, and nothing overflows
std::optional<QDateTime> modificationTime(const struct stat &st, Qt::TimeSpec timeSpec = Qt::LocalTime)
{
    return fileTimeToDateTime(qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec), timeSpec);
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
    {
        // a new read: the directory may have been made anew under the same path since
        const std::lock_guard<std::mutex> lock(m_infoMutex);
        m_infoDirectory.reset();
    }
    m_started = false;
    m_dirPath = dirPath;
    m_mask = mask;
    m_dir = isUsable(dirPath) ? opendir(dirPath.constData()) : nullptr;
    if (!m_dir && isUsable(dirPath) && errno == ENAMETOOLONG) {
        // deeper than one call can name: opened piece by piece
        const int fd = openDeepDirectory(dirPath, O_RDONLY);
        if (fd >= 0 && !(m_dir = fdopendir(fd)))
            ::close(fd);
    }
    if (!m_dir)
        return std::nullopt;
    m_started = true;
    DirEntry entry;
    if (readMatching(entry) == Read::Failed)
        return std::nullopt;
    return entry;
}

std::optional<DirEntry> PosixFileSystem::next()
{
    DirEntry entry;
    if (!readNext(entry))
        return std::nullopt;
    return entry;
}

bool PosixFileSystem::readNext(DirEntry &entry)
{
    if (!m_started)
        return false;
    if (!m_dir) { // exhausted
        entry.name.truncate(0);
        entry.type = EntryType::Unknown;
        return true;
    }
    return readMatching(entry) != Read::Failed;
}

PosixFileSystem::Read PosixFileSystem::readMatching(DirEntry &result)
{
    constexpr int filtered = attrHidden | attrSystem | attrDirectory;
    for (;;) {
        errno = 0;
        const dirent *entry = readdir(m_dir);
        if (!entry) {
            if (errno != 0)
                return Read::Failed;
            close(); // every later call answers the end as well
            result.name.truncate(0);
            result.type = EntryType::Unknown;
            return Read::End;
        }
        // into the buffer the caller keeps: no allocation once it is large enough
        const qsizetype length = qsizetype(std::strlen(entry->d_name));
        result.name.resize(length);
        std::memcpy(result.name.data(), entry->d_name, size_t(length));
        result.type = typeOf(entry->d_type);
        if ((m_mask & filtered) == filtered)
            return Read::Entry;
        // A normal entry, or one with an attribute the mask asks for; an unreadable one is left to
        // the caller's own query.
        const std::optional<int> attributes = this->attributes(joinPath(m_dirPath, result.name), result.type);
        if (!attributes)
            return Read::Entry;
        const int special = *attributes & filtered;
        if (special == 0 || (special & m_mask) != 0)
            return Read::Entry;
    }
}

std::optional<int> PosixFileSystem::entryAttributes(const QByteArray &dirPath, const DirEntry &entry)
{
    // the end entry names the directory itself; an entry of another directory goes by its path
    if (entry.isEnd() || !m_dir || dirPath != m_dirPath)
        return FileSystem::entryAttributes(dirPath, entry);
    const int hidden = isHiddenName(entry.name) ? attrHidden : 0;
    // d_type settles most entries; stat only when the file system does not say or a link must be followed
    if (const std::optional<int> settled = settledAttributes(entry.type, hidden))
        return settled;
    // relative to the open directory: no path is built and the kernel walks one name
    const int fd = dirfd(m_dir);
    struct stat st;
    if (fstatat(fd, entry.name.constData(), &st, 0) == 0
        || fstatat(fd, entry.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return statAttributes(st, hidden);
    return std::nullopt;
}

// An open descriptor of a directory whose files are asked for their date and size; it closes when
// the last thread asking through it lets go.
struct PosixFileSystem::InfoDirectory {
    QByteArray path;
    int fd = -1;

    InfoDirectory() = default;
    // one owner of the descriptor: a copy would close it a second time
    Q_DISABLE_COPY_MOVE(InfoDirectory)
    ~InfoDirectory()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::shared_ptr<PosixFileSystem::InfoDirectory> PosixFileSystem::infoDirectory(const QByteArray &dirPath)
{
    {
        const std::lock_guard<std::mutex> lock(m_infoMutex);
        if (m_infoDirectory && m_infoDirectory->path == dirPath)
            return m_infoDirectory;
    }
    // opened outside the lock: a directory on a far file system may take its time
    auto opened = std::make_shared<InfoDirectory>();
    opened->path = dirPath;
    opened->fd = isUsable(dirPath) ? openDirectory(dirPath, O_PATH) : -1;
    const std::lock_guard<std::mutex> lock(m_infoMutex);
    m_infoDirectory = opened;
    return opened;
}

FileInfo PosixFileSystem::fileInfo(const QByteArray &dirPath, const QByteArray &name)
{
    // One stat gives both, relative to the directory: the kernel walks one name, not the whole path.
    if (name.isEmpty() || name.contains('\0') || name.contains('/'))
        return FileSystem::fileInfo(dirPath, name);
    const std::shared_ptr<InfoDirectory> dir = infoDirectory(dirPath);
    if (dir->fd < 0)
        return FileSystem::fileInfo(dirPath, name);
    struct stat st;
    if (fstatat(dir->fd, name.constData(), &st, 0) != 0)
        return {};
    // in UTC: turning it into local time takes the C library's time-zone lock, which threads would
    // queue for; whoever shows the date converts it
    return { modificationTime(st, Qt::UTC), qint64(st.st_size) };
}

std::optional<int> PosixFileSystem::attributes(const QByteArray &path, EntryType hint)
{
    if (!isUsable(path))
        return std::nullopt;
    const int hidden = isHiddenName(baseName(path)) ? attrHidden : 0;
    if (const std::optional<int> settled = settledAttributes(hint, hidden))
        return settled;
    struct stat st;
    // a link whose target cannot be read is the link itself
    if (statPath(path, st, true) || statPath(path, st, false))
        return statAttributes(st, hidden);
    return std::nullopt;
}

std::optional<QDateTime> PosixFileSystem::fileDateTime(const QByteArray &path)
{
    struct stat st;
    if (!isUsable(path) || !statPath(path, st, true))
        return std::nullopt;
    return modificationTime(st);
}

std::optional<qint64> PosixFileSystem::fileLength(const QByteArray &path)
{
    struct stat st;
    if (!isUsable(path) || !statPath(path, st, true))
        return std::nullopt;
    return qint64(st.st_size);
}

std::shared_ptr<FileSystem> makeSystemFileSystem()
{
    return std::make_shared<PosixFileSystem>();
}
