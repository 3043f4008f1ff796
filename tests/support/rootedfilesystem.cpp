// SPDX-License-Identifier: MIT
#include "rootedfilesystem.h"

RootedFileSystem::RootedFileSystem(const QByteArray &base)
    : m_base(base)
{
}

std::optional<DirEntry> RootedFileSystem::first(const QByteArray &dirPath, int mask)
{
    return m_real.first(m_base + dirPath, mask);
}

std::optional<DirEntry> RootedFileSystem::next()
{
    return m_real.next();
}

std::optional<int> RootedFileSystem::attributes(const QByteArray &path, EntryType hint)
{
    return m_real.attributes(m_base + path, hint);
}

std::optional<QDateTime> RootedFileSystem::fileDateTime(const QByteArray &path)
{
    return m_real.fileDateTime(m_base + path);
}

std::optional<qint64> RootedFileSystem::fileLength(const QByteArray &path)
{
    return m_real.fileLength(m_base + path);
}
