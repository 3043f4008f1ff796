// SPDX-License-Identifier: MIT
#pragma once

#include "boundedcall.h"
#include "directoryscan.h"

#include <QList>
#include <QString>

#include <memory>

class FileSystem;

namespace dorvane {

// The texts of a listed file's date and size columns; a part that cannot be read stays empty.
struct FileColumns {
    QString date;
    QString size;
};

// The directory work of one handler: the scan and the file queries, run off the GUI thread
// (BoundedCall) while the window keeps painting. A call that has not come back within the bound
// counts as failed, and so does every later call of the same handler, at once, as on a drive that
// is not ready. The thread of the stuck call is left behind; it holds the file system and its own
// part of the work, and nothing of the window.
class DirectoryWork {
public:
    DirectoryWork(std::shared_ptr<FileSystem> fs, std::chrono::milliseconds bound);

    ScanResult scan(const QByteArray &dirPath);
    // The columns of files[0] to files[count - 1], asked together where the file system answers in
    // parallel; an empty slot gets empty columns.
    QList<FileColumns> fileColumns(const QByteArray &dirPath, const QList<ScanName> &files, int count);

    bool hasStalled() const { return m_stalled; }

    // The locale's short date, always with a four-digit year, and its time with seconds.
    static QString dateTimeFormat();

private:
    std::shared_ptr<FileSystem> m_fs;
    std::chrono::milliseconds m_bound;
    bool m_stalled = false;
};

} // namespace dorvane
