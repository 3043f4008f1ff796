// SPDX-License-Identifier: MIT
#pragma once

#include "posixfilesystem.h"

#include <QByteArrayList>
#include <QSet>

// The real file system, with any single call made to fail on demand; counts and records the calls so
// a test can see what was asked.
class FaultyFileSystem : public FileSystem {
public:
    // first() fails (the directory cannot be read).
    bool failFirst = false;
    // The n-th next() call after the last first() fails (1-based); 0 for none.
    int failNextCall = 0;
    // Every next() call from the n-th on fails, for ever; 0 for none.
    int failNextFrom = 0;
    // Exact paths whose queries fail.
    QSet<QByteArray> failAttributesOf;
    QSet<QByteArray> failDateTimeOf;
    QSet<QByteArray> failLengthOf;

    int firstCalls = 0;
    int nextCalls = 0; // since the last first()
    QByteArrayList attributePaths; // every path asked for, in order

    std::optional<DirEntry> first(const QByteArray &dirPath, int mask) override;
    std::optional<DirEntry> next() override;
    std::optional<int> attributes(const QByteArray &path, EntryType hint = EntryType::Unknown) override;
    std::optional<QDateTime> fileDateTime(const QByteArray &path) override;
    std::optional<qint64> fileLength(const QByteArray &path) override;

private:
    PosixFileSystem m_real;
};
