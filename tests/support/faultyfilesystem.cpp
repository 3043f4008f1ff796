// SPDX-License-Identifier: MIT
#include "faultyfilesystem.h"

std::optional<DirEntry> FaultyFileSystem::first(const QByteArray &dirPath, int mask)
{
    ++firstCalls;
    nextCalls = 0;
    // the real enumeration starts either way, so a failed start abandons the previous one too
    std::optional<DirEntry> entry = m_real.first(dirPath, mask);
    if (failFirst)
        return std::nullopt;
    return entry;
}

std::optional<DirEntry> FaultyFileSystem::next()
{
    ++nextCalls;
    if (nextCalls == failNextCall || (failNextFrom > 0 && nextCalls >= failNextFrom))
        return std::nullopt;
    return m_real.next();
}

std::optional<int> FaultyFileSystem::attributes(const QByteArray &path, EntryType hint)
{
    attributePaths.append(path);
    if (failAttributesOf.contains(path))
        return std::nullopt;
    return m_real.attributes(path, hint);
}

std::optional<QDateTime> FaultyFileSystem::fileDateTime(const QByteArray &path)
{
    if (failDateTimeOf.contains(path))
        return std::nullopt;
    return m_real.fileDateTime(path);
}

std::optional<qint64> FaultyFileSystem::fileLength(const QByteArray &path)
{
    if (failLengthOf.contains(path))
        return std::nullopt;
    return m_real.fileLength(path);
}
