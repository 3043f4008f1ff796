// SPDX-License-Identifier: MIT
#include "faultyfilesystem.h"

// One call from its arrival until it leaves with its answer.
struct FaultyFileSystem::Visit {
    Visit(FaultyFileSystem &fs, Call call, const QByteArray &path)
        : m_fs(fs)
    {
        m_fs.arrive(call, path);
    }
    ~Visit() { m_fs.leave(); }
    Q_DISABLE_COPY_MOVE(Visit)

    FaultyFileSystem &m_fs;
};

void FaultyFileSystem::arrive(Call, const QByteArray &) { }

void FaultyFileSystem::leave() { }

std::optional<DirEntry> FaultyFileSystem::first(const QByteArray &dirPath, int mask)
{
    const Visit visit(*this, Call::First, dirPath);
    ++firstCalls;
    nextCalls = 0;
    // the real enumeration starts either way, so a failed start abandons the previous one too
    std::optional<DirEntry> entry = m_real->first(realPath(dirPath), mask);
    if (failFirst)
        return std::nullopt;
    return entry;
}

std::optional<DirEntry> FaultyFileSystem::next()
{
    const Visit visit(*this, Call::Next, {});
    ++nextCalls;
    if (nextCalls == failNextCall || (failNextFrom > 0 && nextCalls >= failNextFrom))
        return std::nullopt;
    return m_real->next();
}

std::optional<int> FaultyFileSystem::attributes(const QByteArray &path, EntryType hint)
{
    const Visit visit(*this, Call::Attributes, path);
    attributePaths.append(path);
    if (failAttributesOf.contains(path))
        return std::nullopt;
    return m_real->attributes(realPath(path), hint);
}

std::optional<QDateTime> FaultyFileSystem::fileDateTime(const QByteArray &path)
{
    const Visit visit(*this, Call::FileDateTime, path);
    if (failDateTimeOf.contains(path))
        return std::nullopt;
    return m_real->fileDateTime(realPath(path));
}

std::optional<qint64> FaultyFileSystem::fileLength(const QByteArray &path)
{
    const Visit visit(*this, Call::FileLength, path);
    if (failLengthOf.contains(path))
        return std::nullopt;
    return m_real->fileLength(realPath(path));
}
