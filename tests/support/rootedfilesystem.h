// SPDX-License-Identifier: MIT
#pragma once

#include "posixfilesystem.h"

// A directory shown as if it were mounted at "/": every path is taken below base.
class RootedFileSystem : public FileSystem {
public:
    explicit RootedFileSystem(const QByteArray &base);

    std::optional<DirEntry> first(const QByteArray &dirPath, int mask) override;
    std::optional<DirEntry> next() override;
    std::optional<int> attributes(const QByteArray &path, EntryType hint = EntryType::Unknown) override;
    std::optional<QDateTime> fileDateTime(const QByteArray &path) override;
    std::optional<qint64> fileLength(const QByteArray &path) override;

private:
    QByteArray m_base;
    PosixFileSystem m_real;
};
