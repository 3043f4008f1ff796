// SPDX-License-Identifier: MIT
#pragma once

#include "filesystem.h"
#include "volumes.h"

#include <QtGlobal>

#include <memory>
#include <mutex>

// The real file system, through getdents64 and statx. Entries of the directory being read are asked
// relative to its descriptor; fileInfo() keeps no state and may run on several threads.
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

    bool readNext(DirEntry &entry) override;
    std::optional<int> entryAttributes(const QByteArray &dirPath, const DirEntry &entry) override;
    FileInfo fileInfo(const QByteArray &dirPath, const QByteArray &name) override;
    bool answersInParallel() const override { return true; }
    QByteArray volumeOf(const QByteArray &path) const override { return volumeRoot(path); }

private:
    enum class Read { Entry, End, Failed };
    Read readMatching(DirEntry &entry);
    Read fill();
    void close();

    struct InfoDirectory;
    std::shared_ptr<InfoDirectory> infoDirectory(const QByteArray &dirPath);
    static bool onFuse(int fd);

    int m_dirFd = -1; // the directory being read; -1 before, and after its end
    std::unique_ptr<char[]> m_buffer; // what getdents64 gave, read from m_offset up to m_filled
    size_t m_bufferSize = 0;
    size_t m_filled = 0;
    size_t m_offset = 0;
    // the directory fileInfo() asks relative to, shared by the threads that ask
    std::mutex m_infoMutex;
    std::shared_ptr<InfoDirectory> m_infoDirectory;
    QByteArray m_dirPath;
    int m_mask = 0;
    bool m_started = false; // first() succeeded; next() answers "" after the end until the next first()
};
