// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <memory>
#include <optional>

// What readdir's d_type says about an entry, before anyone asked stat.
enum class EntryType {
    Unknown, // the file system did not say (DT_UNKNOWN)
    Directory,
    File, // regular files and every other non-directory, non-link kind
    Symlink, // the target decides; it has to be asked
};

// One result of a directory enumeration. An empty name is the end of the entries.
struct DirEntry {
    QByteArray name; // exactly the bytes the file system returned
    EntryType type = EntryType::Unknown;

    bool isEnd() const { return name.isEmpty(); }
};

// Date and size of one file, read by one query. Each part is missing on its own when it cannot be read.
struct FileInfo {
    std::optional<QDateTime> modified; // last modification, in local time or in UTC
    std::optional<qint64> size; // in bytes
};

// Attribute bits of a path, as the browser's queries know them. On Windows they are the file system's
// own attribute word (read-only 1 and archive 32 beside these); POSIX systems make them up.
enum FileAttribute : int {
    attrNormal = 0,
    attrHidden = 2, // POSIX: the name begins with "." (not "." or ".." themselves)
    attrSystem = 4, // POSIX: never set
    attrDirectory = 16,
};

// The file-system queries the browser relies on. Every call reports its own failure (std::nullopt),
// so a caller can tell a failed call from an empty answer, and a test can make any single call fail.
// Paths and names are raw bytes; nothing is decoded on the way.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Starts an enumeration of dirPath (with or without a trailing "/"), abandoning the previous one.
    // Returns the first entry that is a normal file or has one of the mask's attributes, an end entry
    // (empty name) when there is none, std::nullopt when the directory cannot be read.
    virtual std::optional<DirEntry> first(const QByteArray &dirPath, int mask) = 0;
    // The following entry of the same enumeration; an end entry once the entries are exhausted, and on
    // every call after that. std::nullopt when reading fails or no enumeration was started.
    virtual std::optional<DirEntry> next() = 0;

    // Attribute bits (FileAttribute) of path. A path ending in "/" names the directory itself. The hint
    // from the enumeration spares a stat where it settles the question. std::nullopt when the path
    // cannot be read at all.
    virtual std::optional<int> attributes(const QByteArray &path, EntryType hint = EntryType::Unknown) = 0;
    // Last modification, in local time.
    virtual std::optional<QDateTime> fileDateTime(const QByteArray &path) = 0;
    // Size in bytes.
    virtual std::optional<qint64> fileLength(const QByteArray &path) = 0;

    // The calls below serve a caller that reads many entries and keeps few. Each has a plain default
    // made of the calls above, so a file system that overrides nothing behaves the same.

    // next(), written into entry: its name buffer is reused, so an entry costs no allocation. false
    // where next() gives std::nullopt.
    virtual bool readNext(DirEntry &entry);
    // attributes() of an entry in dirPath, the directory being enumerated; the end entry (empty name)
    // names dirPath itself. Spares the caller building a path for every entry.
    virtual std::optional<int> entryAttributes(const QByteArray &dirPath, const DirEntry &entry);
    // fileDateTime() and fileLength() of the file name in dirPath, from one query where the file
    // system can.
    virtual FileInfo fileInfo(const QByteArray &dirPath, const QByteArray &name);
    // Whether fileInfo() may run on several threads at once, so that the calls to a far file system
    // wait together, also while another thread reads the same directory (its dates and sizes are
    // asked as soon as the files to list are known). Every other call is made by one thread at a time.
    virtual bool answersInParallel() const { return false; }
    // The volume path lies on, as a key (volumeRoot()), found without asking the file system. One
    // that knows no volumes takes each path for a volume of its own.
    virtual QByteArray volumeOf(const QByteArray &path) const { return path; }
};

// The real file system of this system, for one reader at a time: POSIX calls on Linux, Win32 on Windows.
std::shared_ptr<FileSystem> makeSystemFileSystem();
