// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "filesystem.h"
#include "namesortkey.h"

#include <algorithm>
#include <optional>

class SortedNameList;

namespace dorvane {

// One slot of a scan buffer: the label shown (upper case for directories, lower case for files, with
// visible marks for control and bidirectional characters) and the exact name bytes every file-system
// call uses. An empty slot has both empty. Where the label's sort key was made already (by a sorted
// name list, which all sort alike) it comes along, and the sort pass takes it instead of making it
// again; two names compare equal by label and name alone.
struct ScanName {
    QString label;
    QByteArray name;
    std::optional<NameSortKey> sortKey = {};

    bool isEmpty() const { return label.isEmpty(); }
    friend bool operator==(const ScanName &a, const ScanName &b)
    {
        return a.label == b.label && a.name == b.name;
    }
};

// The buffers of one directory scan. dirNames always has dirCapacity slots and fileNames
// fileCapacity; the slots after the stored names stay empty. A count counts every result of its kind,
// also those that did not fit; it stops at countLimit.
struct ScanResult {
    QList<ScanName> dirNames;
    int dirCount = 0;
    QList<ScanName> fileNames;
    int fileCount = 0;

    ScanResult();
};

// What one step of a scan asks the file system and what it answers. The call of a step writes only
// here, so a call that never comes back leaves the scan itself untouched.
struct ScanCall {
    DirEntry entry; // the entry read, or the one being classified; its buffer is reused
    bool read = false; // the enumeration call answered
    std::optional<int> attributes; // what the classification call answered
};

// Reads one directory into the two buffers and sorts them through a sorted name list (the window's
// hidden sorted list box).
//
// The enumeration's closing empty result is classified like every entry; its attribute query reads
// the directory itself, so it lands in dirNames as an empty slot and counts in dirCount. An entry
// whose attributes cannot be read counts as a directory. "." and ".." are passed over. A directory
// that cannot be read yields dirCount 1, fileCount 0 and no name.
//
// A scan is a state that moves on in steps, each making exactly one file-system call: so the calls
// can run on a thread of their own, and the scan can be finished without them when one does not
// come back (failedCall()).
class DirectoryScan {
public:
    static constexpr int dirCapacity = 151;
    static constexpr int fileCapacity = 2001;
    static constexpr int countLimit = 32767;
    // subdirectories, hidden and system entries come with the normal files (22)
    static constexpr int attributeMask = attrDirectory | attrSystem | attrHidden;

    explicit DirectoryScan(const QByteArray &dirPath);

    const QByteArray &dirPath() const { return m_dirPath; }
    bool isFinished() const { return m_step == Step::Done; }
    // Every file slot is taken: what the rest of the read finds changes none of them.
    bool fileBufferFull() const { return m_result.fileCount >= fileCapacity; }
    // The files stored so far, in the order they were read.
    QList<ScanName> storedFiles() const
    {
        return m_result.fileNames.mid(0, std::min<qsizetype>(m_result.fileCount, m_result.fileNames.size()));
    }
    // The one file-system call of the current step; writes only into call.
    void call(FileSystem &fs, ScanCall &call) const;
    // Takes the answer of the call just made and moves on to the next step.
    void apply(ScanCall &call);
    // The current step's call answered as failed, for a call that did not come back. Of the call
    // left behind only the entry it was asked about is read, never what it writes.
    ScanCall failedCall(const ScanCall &stuck) const;
    // The buffers in the order the enumeration returned the entries.
    ScanResult takeResult() { return std::move(m_result); }

    // The scan and both sort passes (directories first, then files), as every handler runs them.
    static ScanResult run(FileSystem &fs, SortedNameList &list, const QByteArray &dirPath);

    // The scan alone, all its steps on this thread: the buffers in the order the enumeration
    // returned the entries.
    static ScanResult scan(FileSystem &fs, const QByteArray &dirPath);
    // Sorts the names before the first empty slot in place; the slots from there on stay as they are.
    // Leaves these names in the list until its next pass. A name's sort key that comes along is used;
    // the sorted names leave theirs behind.
    static void sortPass(SortedNameList &list, QList<ScanName> &buffer);

private:
    enum class Step { First, Classify, Next, Done };

    QByteArray m_dirPath;
    Step m_step = Step::First;
    ScanResult m_result;
};

} // namespace dorvane
