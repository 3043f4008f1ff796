// SPDX-License-Identifier: MIT
#include "posixfilesystem.h"

#include "filetime.h"
#include "paths.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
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

// statx of name in the directory fd. With AT_STATX_DONT_SYNC the kernel gives the attributes it holds
// where it would otherwise ask the file system again: on FUSE with an attribute timeout of 0 the
// lookup that resolved the name has just brought them, and a plain stat asks for them a second time.
bool statAt(int fd, const char *name, int flags, unsigned mask, struct statx &st)
{
    return ::statx(fd, name, flags, mask, &st) == 0;
}

// Whether the device (major:minor) holds a FUSE mount, from the mount table: asking the volume
// itself (statfs) would be a request to it.
bool isFuseDevice(unsigned major, unsigned minor)
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray device = QByteArray::number(major) + ':' + QByteArray::number(minor);
    // "36 35 98:0 /mnt1 /mnt/parent rw master:1 - fuse.sshfs host:/ rw"
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || fields.at(2) != device)
            continue;
        const qsizetype dash = fields.indexOf("-");
        if (dash < 0 || dash + 1 >= fields.size())
            continue;
        const QByteArray &type = fields.at(dash + 1);
        return type == "fuse" || type.startsWith("fuse.") || type == "fuseblk";
    }
    return false;
}

} // namespace

PosixFileSystem::~PosixFileSystem()
{
    close();
}

void PosixFileSystem::close()
{
    if (m_dirFd >= 0)
        ::close(m_dirFd);
    m_dirFd = -1;
    // a big directory's buffer is not kept past its read
    m_buffer.reset();
    m_bufferSize = 0;
    m_filled = 0;
    m_offset = 0;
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
    // deeper than one call can name: opened piece by piece
    m_dirFd = isUsable(dirPath) ? openDirectory(dirPath, O_RDONLY | O_NONBLOCK) : -1;
    if (m_dirFd < 0)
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
    if (m_dirFd < 0) { // exhausted
        entry.name.truncate(0);
        entry.type = EntryType::Unknown;
        return true;
    }
    return readMatching(entry) != Read::Failed;
}

PosixFileSystem::Read PosixFileSystem::fill()
{
    // Each getdents call on a far file system is a request that waits its round trip, and the kernel
    // asks FUSE for as much as the buffer holds: the buffer grows with the directory, from 32 KiB
    // (a small directory's whole listing) to 128 KiB, a quarter of the requests readdir's 32 KiB make.
    constexpr size_t smallest = 32 * 1024;
    constexpr size_t largest = 128 * 1024;
    const size_t size = m_bufferSize == 0 ? smallest : std::min(largest, m_bufferSize * 2);
    if (size != m_bufferSize) {
        m_buffer.reset(new char[size]);
        m_bufferSize = size;
    }
    m_offset = 0;
    m_filled = 0;
    for (;;) {
        const ssize_t n = ::getdents64(m_dirFd, m_buffer.get(), m_bufferSize);
        if (n > 0) {
            m_filled = size_t(n);
            return Read::Entry;
        }
        if (n == 0)
            return Read::End;
        if (errno != EINTR)
            return Read::Failed;
    }
}

PosixFileSystem::Read PosixFileSystem::readMatching(DirEntry &result)
{
    constexpr int filtered = attrHidden | attrSystem | attrDirectory;
    for (;;) {
        if (m_offset >= m_filled) {
            const Read read = fill();
            if (read == Read::Failed)
                return Read::Failed;
            if (read == Read::End) {
                close(); // every later call answers the end as well
                result.name.truncate(0);
                result.type = EntryType::Unknown;
                return Read::End;
            }
        }
        const auto *entry = reinterpret_cast<const struct dirent64 *>(m_buffer.get() + m_offset);
        m_offset += entry->d_reclen;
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
    if (entry.isEnd() || m_dirFd < 0 || dirPath != m_dirPath)
        return FileSystem::entryAttributes(dirPath, entry);
    const int hidden = isHiddenName(entry.name) ? attrHidden : 0;
    // d_type settles most entries; stat only when the file system does not say or a link must be followed
    if (const std::optional<int> settled = settledAttributes(entry.type, hidden))
        return settled;
    // Relative to the open directory: no path is built and the kernel walks one name. Only the type
    // is asked, which an inode never changes: the attributes the walk found are good, on any file
    // system. A link whose target cannot be read is the link itself.
    struct statx st;
    if (statAt(m_dirFd, entry.name.constData(), AT_STATX_DONT_SYNC, STATX_TYPE, st)
        || statAt(m_dirFd, entry.name.constData(), AT_STATX_DONT_SYNC | AT_SYMLINK_NOFOLLOW, STATX_TYPE, st))
        return (S_ISDIR(st.stx_mode) ? attrDirectory : attrNormal) | hidden;
    return std::nullopt;
}

// An open descriptor of a directory whose files are asked for their date and size; it closes when
// the last thread asking through it lets go.
struct PosixFileSystem::InfoDirectory {
    QByteArray path;
    int fd = -1;
    int statFlags = AT_STATX_SYNC_AS_STAT;

    InfoDirectory() = default;
    // one owner of the descriptor: a copy would close it a second time
    Q_DISABLE_COPY_MOVE(InfoDirectory)
    ~InfoDirectory()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool PosixFileSystem::onFuse(int fd)
{
    // the device as the kernel holds it: no request to the volume; the table is read each time, as a
    // device number is given again to the next mount
    struct statx st;
    return statAt(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, 0, st)
        && isFuseDevice(st.stx_dev_major, st.stx_dev_minor);
}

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
    // FUSE refreshes a file's attributes with every lookup that resolves its name, and the kernel
    // holds them for the file system's attribute timeout; with a timeout of 0 (no cache) a stat sends
    // a second request for what the lookup just brought. Elsewhere the kernel's copy may be older than
    // the walk (NFS keeps the attributes of a file apart from its name), so those are asked as stat does.
    if (opened->fd >= 0 && onFuse(opened->fd))
        opened->statFlags = AT_STATX_DONT_SYNC;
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
    struct statx st;
    if (!statAt(dir->fd, name.constData(), dir->statFlags, STATX_MTIME | STATX_SIZE, st))
        return {};
    // in UTC: turning it into local time takes the C library's time-zone lock, which threads would
    // queue for; whoever shows the date converts it
    FileInfo info;
    if (st.stx_mask & STATX_MTIME)
        info.modified
            = fileTimeToDateTime(qint64(st.stx_mtime.tv_sec), qint64(st.stx_mtime.tv_nsec), Qt::UTC);
    if (st.stx_mask & STATX_SIZE)
        info.size = qint64(st.stx_size);
    return info;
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
