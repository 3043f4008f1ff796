// SPDX-License-Identifier: MIT
#pragma once

#include "filesystem.h"

#include <QByteArrayList>
#include <QSet>

#include <memory>

// The real file system, with any single call made to fail on demand; counts and records the calls so
// a test can see what was asked. Only the five plain calls are answered here; the others are made of
// them, so every query passes through these five.
class FaultyFileSystem : public FileSystem {
public:
    // The five calls, for a fake that picks one of them.
    enum class Call { None, First, Next, Attributes, FileDateTime, FileLength };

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

protected:
    // Each call arrives here first, on the thread that makes it, before it is counted or made to fail:
    // a fake that waits or holds before a call does it here. path: the directory for first(), empty
    // for next(), else the path asked about.
    virtual void arrive(Call call, const QByteArray &path);
    // ... and leaves here once it has its answer.
    virtual void leave();
    // Where the real file system is asked for path; a fake that shows another tree moves it there.
    virtual QByteArray realPath(const QByteArray &path) const { return path; }

private:
    struct Visit;

    std::shared_ptr<FileSystem> m_real = makeSystemFileSystem();
};
