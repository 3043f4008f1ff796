// SPDX-License-Identifier: MIT
#pragma once

#include "filesystem.h"
#include "gate.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// The real file system, answering the date and size of a file from several threads at once, as the
// system's own does: a far mount whose file queries each take `delay` (healthy, just slow), one of
// which may be held at a gate until the test opens it (its server gone). Counts the file queries and
// how many were under way together. Every other call goes straight to the real file system.
class ParallelFileSystem : public FileSystem {
public:
    std::chrono::milliseconds delay { 0 };
    QByteArray heldName; // the file whose query waits at gate; empty for none
    std::shared_ptr<Gate> gate = Gate::make();

    ~ParallelFileSystem() override
    {
        gate->open();
        while (m_underWay > 0)
            std::this_thread::yield();
    }

    std::optional<DirEntry> first(const QByteArray &dirPath, int mask) override { return m_real->first(dirPath, mask); }
    std::optional<DirEntry> next() override { return m_real->next(); }
    bool readNext(DirEntry &entry) override { return m_real->readNext(entry); }
    std::optional<int> attributes(const QByteArray &path, EntryType hint = EntryType::Unknown) override
    {
        return m_real->attributes(path, hint);
    }
    std::optional<int> entryAttributes(const QByteArray &dirPath, const DirEntry &entry) override
    {
        return m_real->entryAttributes(dirPath, entry);
    }
    std::optional<QDateTime> fileDateTime(const QByteArray &path) override { return m_real->fileDateTime(path); }
    std::optional<qint64> fileLength(const QByteArray &path) override { return m_real->fileLength(path); }

    FileInfo fileInfo(const QByteArray &dirPath, const QByteArray &name) override
    {
        const int together = ++m_underWay;
        for (int seen = m_mostTogether; together > seen && !m_mostTogether.compare_exchange_weak(seen, together);) { }
        ++m_fileQueries;
        if (!heldName.isEmpty() && name == heldName)
            gate->pass();
        else if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
        // the real one is asked from many threads only where it answers so; elsewhere (Windows,
        // whose file system keeps what its listing said) each query gets a file system of its own
        FileInfo info = m_real->answersInParallel() ? m_real->fileInfo(dirPath, name)
                                                    : makeSystemFileSystem()->fileInfo(dirPath, name);
        --m_underWay;
        return info;
    }
    bool answersInParallel() const override { return true; }

    int fileQueries() const { return m_fileQueries; }
    int queriesUnderWay() const { return m_underWay; }
    int mostQueriesTogether() const { return m_mostTogether; }

private:
    std::shared_ptr<FileSystem> m_real = makeSystemFileSystem();
    std::atomic<int> m_fileQueries { 0 };
    std::atomic<int> m_underWay { 0 };
    std::atomic<int> m_mostTogether { 0 };
};
