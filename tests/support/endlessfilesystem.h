// SPDX-License-Identifier: MIT
#pragma once

#include "faultyfilesystem.h"
#include "paths.h"

#include <atomic>

// The real file system (with FaultyFileSystem's faults and records), where one directory's listing
// never ends: a broken or hostile file system that answers every read at once with one more file.
class EndlessFileSystem : public FaultyFileSystem {
public:
    explicit EndlessFileSystem(const QByteArray &endless)
        : m_endless(endless)
    {
    }

    std::optional<DirEntry> first(const QByteArray &dirPath, int mask) override
    {
        m_reading = dirPath == m_endless;
        if (!m_reading)
            return FaultyFileSystem::first(dirPath, mask);
        m_count = 0;
        return nextName();
    }
    std::optional<DirEntry> next() override { return m_reading ? nextName() : FaultyFileSystem::next(); }
    std::optional<int> attributes(const QByteArray &path, EntryType hint = EntryType::Unknown) override
    {
        // the directory itself is one; every name in it a file
        const QByteArray below = m_endless + pathSeparator();
        if (path == m_endless || path == below)
            return attrDirectory;
        if (path.startsWith(below))
            return attrNormal;
        return FaultyFileSystem::attributes(path, hint);
    }

    // names handed out by the endless listing so far
    qint64 namesListed() const { return m_listed; }

private:
    std::optional<DirEntry> nextName()
    {
        ++m_listed;
        return DirEntry { "file" + QByteArray::number(m_count++), EntryType::File };
    }

    QByteArray m_endless;
    bool m_reading = false;
    qint64 m_count = 0;
    std::atomic<qint64> m_listed { 0 };
};
