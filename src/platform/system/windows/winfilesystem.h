// SPDX-License-Identifier: MIT
#pragma once

#include "filesystem.h"
#include "volumes.h"

#include <QHash>
#include <QtGlobal>

// The real file system of Windows, through FindFirstFileExW and GetFileAttributesExW. The listing
// gives each entry's attributes, time and size with its name. Those of the entry read last answer
// its classification, and those of the first files of the directory listed last (up to keptFiles)
// their dates and sizes, so that asking them costs no call per file; a file past them is asked on
// its own. What is kept does not grow with the directory.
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
    QByteArray volumeOf(const QByteArray &path) const override { return volumeRoot(path); }

    // What the listing said of one entry; times in the system's 100 ns steps since 1601.
    struct Details {
        int attributes = 0;
        quint64 written = 0;
        qint64 size = 0;
    };

    // A caller that lists a big directory shows its first files: the details of the first 4096 files
    // (entries that are no directory, in the order listed) are kept.
    static constexpr qsizetype keptFiles = 4096;

private:
    void close();
    // Notes what the listing said of the entry it returns.
    void listedEntry(const QByteArray &name, const Details &details);
    // Details of the entry named, of the directory listed last, where they are still kept.
    const Details *listedByName(const QByteArray &name) const;
    // The same for an entry given by its path.
    const Details *listed(const QByteArray &path) const;

    void *m_find = nullptr; // the search handle; INVALID_HANDLE_VALUE is kept as nullptr
    QByteArray m_dirPath;
    int m_mask = 0;
    bool m_started = false; // first() succeeded; next() answers "" after the end until the next first()
    QByteArray m_currentName; // the entry returned last, and its details
    Details m_current;
    QHash<QByteArray, Details> m_kept; // by name, the first files of m_dirPath listed so far
};
