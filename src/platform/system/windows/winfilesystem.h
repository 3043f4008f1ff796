// SPDX-License-Identifier: MIT
#pragma once

#include "filesystem.h"

#include <QHash>
#include <QtGlobal>

// The real file system of Windows, through FindFirstFileExW and GetFileAttributesExW. The listing
// gives each entry's attributes, time and size with its name; they are kept for the directory
// listed last, so that asking them of its entries costs no call per file.
//
// Attributes are the file system's own word, its classic bits: read-only 1, hidden 2, system 4,
// directory 16, archive 32. Names are the UTF-16 the system gives, as WTF-8 bytes.
class WinFileSystem : public FileSystem {
    Q_DISABLE_COPY_MOVE(WinFileSystem)

public:
    WinFileSystem() = default;
    ~WinFileSystem() override;

    std::optional<DirEntry> first(const QByteArray &dirPath, int mask) override;
    std::optional<DirEntry> next() override;
    std::optional<int> attributes(const QByteArray &path, EntryType hint = EntryType::Unknown) override;
    std::optional<QDateTime> fileDateTime(const QByteArray &path) override;
    std::optional<qint64> fileLength(const QByteArray &path) override;

    bool readNext(DirEntry &entry) override;
    std::optional<int> entryAttributes(const QByteArray &dirPath, const DirEntry &entry) override;
    FileInfo fileInfo(const QByteArray &dirPath, const QByteArray &name) override;

    // What the listing said of one entry; times in the system's 100 ns steps since 1601.
    struct Details {
        int attributes = 0;
        quint64 written = 0;
        qint64 size = 0;
    };

private:
    void close();
    // Details of the entry path names when it lies in the directory listed last.
    const Details *listed(const QByteArray &path) const;

    void *m_find = nullptr; // the search handle; INVALID_HANDLE_VALUE is kept as nullptr
    QByteArray m_dirPath;
    int m_mask = 0;
    bool m_started = false; // first() succeeded; next() answers "" after the end until the next first()
    QHash<QByteArray, Details> m_listed; // by name, the entries of m_dirPath listed so far
};
