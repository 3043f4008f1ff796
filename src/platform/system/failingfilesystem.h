// SPDX-License-Identifier: MIT
#pragma once

#include "filesystem.h"

// A file system whose every call fails at once, as a drive that is not ready answers. Stands in for
// a file system that stopped answering, so the rest of the work ends without waiting.
class FailingFileSystem : public FileSystem {
public:
    std::optional<DirEntry> first(const QByteArray &, int) override { return std::nullopt; }
    std::optional<DirEntry> next() override { return std::nullopt; }
    std::optional<int> attributes(const QByteArray &, EntryType) override { return std::nullopt; }
    std::optional<QDateTime> fileDateTime(const QByteArray &) override { return std::nullopt; }
    std::optional<qint64> fileLength(const QByteArray &) override { return std::nullopt; }
    bool answersInParallel() const override { return true; }
};
