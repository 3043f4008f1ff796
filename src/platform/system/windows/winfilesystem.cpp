// SPDX-License-Identifier: MIT
#include "winfilesystem.h"

#include "filetime.h"
#include "paths.h"
#include "winnames.h"

#include <windows.h>

namespace {

// The attribute bits the browser's queries know: read-only, hidden, system, volume, directory,
// archive. The others (normal, reparse point, compressed, ...) say nothing the browser asks.
constexpr DWORD classicAttributes = 0x3F;

// A path with a NUL would name a shorter path at the call; it names nothing.
bool isUsable(const QByteArray &path)
{
    return !path.isEmpty() && !path.contains('\0');
}

quint64 ticksOf(const FILETIME &time)
{
    return (quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

qint64 sizeOf(DWORD high, DWORD low)
{
    return qint64((quint64(high) << 32) | low);
}

WinFileSystem::Details detailsOf(const WIN32_FIND_DATAW &data)
{
    return { int(data.dwFileAttributes & classicAttributes), ticksOf(data.ftLastWriteTime),
        sizeOf(data.nFileSizeHigh, data.nFileSizeLow) };
}

// 100 ns steps since 1601-01-01 UTC, in local time (or UTC).
std::optional<QDateTime> dateTimeOf(quint64 ticks)
{
    constexpr quint64 ticksPerSecond = 10'000'000;
    constexpr qint64 secondsFrom1601To1970 = 11'644'473'600;
    const qint64 seconds = qint64(ticks / ticksPerSecond) - secondsFrom1601To1970;
    const qint64 nanoseconds = qint64(ticks % ticksPerSecond) * 100;
    return fileTimeToDateTime(seconds, nanoseconds);
}

std::optional<WinFileSystem::Details> queryDetails(const QByteArray &path)
{
    if (!isUsable(path))
        return std::nullopt;
    const QuietDriveErrors quiet;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(win32Path(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return WinFileSystem::Details { int(data.dwFileAttributes & classicAttributes),
        ticksOf(data.ftLastWriteTime), sizeOf(data.nFileSizeHigh, data.nFileSizeLow) };
}

HANDLE handleOf(void *find)
{
    return find ? HANDLE(find) : INVALID_HANDLE_VALUE;
}

// Whether an entry with these attributes is given under mask: a normal file always, anything else
// when it has one of the mask's attributes.
bool matches(int attributes, int mask)
{
    constexpr int filtered = attrHidden | attrSystem | attrDirectory;
    const int special = attributes & filtered;
    return special == 0 || (special & mask) != 0;
}

} // namespace

WinFileSystem::~WinFileSystem()
{
    close();
}

void WinFileSystem::close()
{
    if (m_find)
        FindClose(handleOf(m_find));
    m_find = nullptr;
}

void WinFileSystem::listedEntry(const QByteArray &name, const Details &details)
{
    m_currentName = name;
    m_current = details;
    if (!(details.attributes & attrDirectory) && m_kept.size() < keptFiles)
        m_kept.insert(name, details);
}

const WinFileSystem::Details *WinFileSystem::listedByName(const QByteArray &name) const
{
    if (name.isEmpty())
        return nullptr;
    if (name == m_currentName)
        return &m_current;
    const auto it = m_kept.constFind(name);
    return it == m_kept.constEnd() ? nullptr : &it.value();
}

const WinFileSystem::Details *WinFileSystem::listed(const QByteArray &path) const
{
    if (m_dirPath.isEmpty())
        return nullptr;
    const QByteArray name = baseName(path);
    if (name.isEmpty() || joinPath(m_dirPath, name) != path)
        return nullptr;
    return listedByName(name);
}

std::optional<DirEntry> WinFileSystem::first(const QByteArray &dirPath, int mask)
{
    close();
    m_kept.clear();
    m_currentName.clear();
    m_started = false;
    m_dirPath = dirPath;
    m_mask = mask;
    if (!isUsable(dirPath))
        return std::nullopt;
    std::wstring pattern = win32Path(dirPath);
    if (!pattern.empty() && pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';
    const QuietDriveErrors quiet;
    WIN32_FIND_DATAW data;
    // the basic information leaves out the short 8.3 name; the large fetch asks for many entries at
    // once, which a far volume answers in one round trip
    const HANDLE find = FindFirstFileExW(
        pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    DirEntry entry;
    if (find == INVALID_HANDLE_VALUE) {
        // a directory with no entry at all (a root holds no "." and "..") is read and empty
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES)
            return std::nullopt;
        m_started = true;
        return entry;
    }
    m_find = find;
    m_started = true;
    for (;;) {
        const QByteArray name = wtf8FromUtf16(
            reinterpret_cast<const char16_t *>(data.cFileName), qsizetype(wcsnlen(data.cFileName, MAX_PATH)));
        const Details details = detailsOf(data);
        if (matches(details.attributes, m_mask)) {
            listedEntry(name, details);
            entry.name = name;
            entry.type = (details.attributes & attrDirectory) ? EntryType::Directory : EntryType::File;
            return entry;
        }
        if (!FindNextFileW(find, &data)) {
            const bool end = GetLastError() == ERROR_NO_MORE_FILES;
            close();
            if (!end)
                return std::nullopt;
            return entry; // the end
        }
    }
}

std::optional<DirEntry> WinFileSystem::next()
{
    DirEntry entry;
    if (!readNext(entry))
        return std::nullopt;
    return entry;
}

bool WinFileSystem::readNext(DirEntry &entry)
{
    if (!m_started)
        return false;
    entry.type = EntryType::Unknown;
    if (!m_find) { // exhausted
        entry.name.truncate(0);
        return true;
    }
    const HANDLE find = handleOf(m_find);
    WIN32_FIND_DATAW data;
    for (;;) {
        if (!FindNextFileW(find, &data)) {
            if (GetLastError() != ERROR_NO_MORE_FILES)
                return false;
            close(); // every later call answers the end as well
            m_currentName.clear();
            entry.name.truncate(0);
            return true;
        }
        QByteArray name = wtf8FromUtf16(
            reinterpret_cast<const char16_t *>(data.cFileName), qsizetype(wcsnlen(data.cFileName, MAX_PATH)));
        const Details details = detailsOf(data);
        if (matches(details.attributes, m_mask)) {
            listedEntry(name, details);
            entry.name = std::move(name);
            entry.type = (details.attributes & attrDirectory) ? EntryType::Directory : EntryType::File;
            return true;
        }
    }
}

std::optional<int> WinFileSystem::entryAttributes(const QByteArray &dirPath, const DirEntry &entry)
{
    // the end entry names the directory itself; an entry of another directory goes by its path
    if (dirPath == m_dirPath) {
        if (const Details *known = listedByName(entry.name))
            return known->attributes;
    }
    return FileSystem::entryAttributes(dirPath, entry);
}

FileInfo WinFileSystem::fileInfo(const QByteArray &dirPath, const QByteArray &name)
{
    if (dirPath == m_dirPath) {
        if (const Details *known = listedByName(name))
            return { dateTimeOf(known->written), known->size };
    }
    // one query gives both
    const std::optional<Details> details = queryDetails(joinPath(dirPath, name));
    if (!details)
        return {};
    return { dateTimeOf(details->written), details->size };
}

std::optional<int> WinFileSystem::attributes(const QByteArray &path, EntryType hint)
{
    Q_UNUSED(hint); // the listing's own answer is kept, which says more than a hint
    if (const Details *known = listed(path))
        return known->attributes;
    if (!isUsable(path))
        return std::nullopt;
    const QuietDriveErrors quiet;
    const DWORD attributes = GetFileAttributesW(win32Path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    return int(attributes & classicAttributes);
}

std::optional<QDateTime> WinFileSystem::fileDateTime(const QByteArray &path)
{
    if (const Details *known = listed(path))
        return dateTimeOf(known->written);
    const std::optional<Details> details = queryDetails(path);
    if (!details)
        return std::nullopt;
    return dateTimeOf(details->written);
}

std::optional<qint64> WinFileSystem::fileLength(const QByteArray &path)
{
    if (const Details *known = listed(path))
        return known->size;
    const std::optional<Details> details = queryDetails(path);
    if (!details)
        return std::nullopt;
    return details->size;
}

std::shared_ptr<FileSystem> makeSystemFileSystem()
{
    return std::make_shared<WinFileSystem>();
}
