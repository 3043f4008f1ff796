// SPDX-License-Identifier: MIT
#pragma once

#include "filesystem.h"

#include <QtGlobal>

#include <dirent.h>

// The real file system, through opendir/readdir and stat/lstat.
class PosixFileSystem : public FileSystem {
    Q_DISABLE_COPY_MOVE(PosixFileSystem)

public:
    PosixFileSystem() = default;
    ~PosixFileSystem() override;

    std::optional<DirEntry> first(const QByteArray &dirPath, int mask) override;
    std::optional<DirEntry> next() override;
    std::optional<int> attributes(const QByteArray &path, EntryType hint = EntryType::Unknown) override;
    std::optional<QDateTime> fileDateTime(const QByteArray &path) override;
    std::optional<qint64> fileLength(const QByteArray &path) override;

private:
    std::optional<DirEntry> readMatching();
    void close();

    DIR *m_dir = nullptr;
    QByteArray m_dirPath;
    int m_mask = 0;
    bool m_started = false; // first() succeeded; next() answers "" after the end until the next first()
};
