// SPDX-License-Identifier: MIT
#pragma once

#include "filesystem.h"
#include "gate.h"

#include <QHash>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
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

    std::optional<DirEntry> first(const QByteArray &dirPath, int mask) override
    {
        return m_real->first(dirPath, mask);
    }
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
    std::optional<QDateTime> fileDateTime(const QByteArray &path) override
    {
        return m_real->fileDateTime(path);
    }
    std::optional<qint64> fileLength(const QByteArray &path) override { return m_real->fileLength(path); }

    FileInfo fileInfo(const QByteArray &dirPath, const QByteArray &name) override
    {
        const int together = ++m_underWay;
        for (int seen = m_mostTogether;
             together > seen && !m_mostTogether.compare_exchange_weak(seen, together);) { }
        ++m_fileQueries;
        if (!heldName.isEmpty() && name == heldName)
            gate->pass();
        else if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
        FileInfo info
            = m_real->answersInParallel() ? m_real->fileInfo(dirPath, name) : listedInfo(dirPath, name);
        --m_underWay;
        return info;
    }
    bool answersInParallel() const override { return true; }

    int fileQueries() const { return m_fileQueries; }
    int queriesUnderWay() const { return m_underWay; }
    int mostQueriesTogether() const { return m_mostTogether; }

private:
    // The real one is asked from many threads only where it answers so. Elsewhere (Windows, whose
    // file system answers from what its listing said while its read goes on writing that) a listing
    // of this fake's own answers, read once by a file system of its own and then only looked up.
    FileInfo listedInfo(const QByteArray &dirPath, const QByteArray &name)
    {
        const std::lock_guard lock(m_listedMutex);
        if (!m_listedDir || *m_listedDir != dirPath) {
            m_listed.clear();
            const std::shared_ptr<FileSystem> own = makeSystemFileSystem();
            for (std::optional<DirEntry> entry = own->first(dirPath, attrDirectory | attrHidden | attrSystem);
                 entry && !entry->isEnd(); entry = own->next())
                m_listed.insert(entry->name, own->fileInfo(dirPath, entry->name));
            m_listedDir = dirPath;
        }
        const auto listed = m_listed.constFind(name);
        return listed != m_listed.cend() ? *listed : makeSystemFileSystem()->fileInfo(dirPath, name);
    }

    std::shared_ptr<FileSystem> m_real = makeSystemFileSystem();
    std::mutex m_listedMutex;
    std::optional<QByteArray> m_listedDir; // guarded by m_listedMutex, as m_listed
    QHash<QByteArray, FileInfo> m_listed;
    std::atomic<int> m_fileQueries { 0 };
    std::atomic<int> m_underWay { 0 };
    std::atomic<int> m_mostTogether { 0 };
};
