// SPDX-License-Identifier: MIT
#pragma once

#include "faultyfilesystem.h"

#include <atomic>
#include <chrono>
#include <thread>

// The real file system (with FaultyFileSystem's faults and records) whose chosen call takes its time
// and then answers: a far mount that is slow, not gone. The first call of the chosen kind waits, from
// whichever thread it is made; the others answer at once.
class SlowFileSystem : public FaultyFileSystem {
public:
    enum class Call { None, First, Next, Attributes, FileDateTime, FileLength };
    Call slowCall = Call::None;
    QByteArray slowPath; // for the queries: the one path that is slow; empty for every path
    std::chrono::milliseconds delay { 3000 };

    std::optional<DirEntry> first(const QByteArray &dirPath, int mask) override
    {
        wait(Call::First, dirPath);
        return FaultyFileSystem::first(dirPath, mask);
    }
    std::optional<DirEntry> next() override
    {
        wait(Call::Next, {});
        return FaultyFileSystem::next();
    }
    std::optional<int> attributes(const QByteArray &path, EntryType hint = EntryType::Unknown) override
    {
        wait(Call::Attributes, path);
        return FaultyFileSystem::attributes(path, hint);
    }
    std::optional<QDateTime> fileDateTime(const QByteArray &path) override
    {
        wait(Call::FileDateTime, path);
        return FaultyFileSystem::fileDateTime(path);
    }
    std::optional<qint64> fileLength(const QByteArray &path) override
    {
        wait(Call::FileLength, path);
        return FaultyFileSystem::fileLength(path);
    }

private:
    void wait(Call call, const QByteArray &path)
    {
        if (call == slowCall && (slowPath.isEmpty() || path == slowPath) && !m_waited.exchange(true))
            std::this_thread::sleep_for(delay);
    }

    std::atomic<bool> m_waited { false };
};
